// application/x-www-form-urlencoded parsing and serializing.
#include "url/form_urlencoded.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using url::form_urlencoded::Pairs;

struct ParseCase {
  std::string input;
  Pairs expected;
};

TEST(FormUrlencoded, Parse) {
  const std::vector<ParseCase> cases = {
      {"", {}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"a+b=c+d", {{"a b", "c d"}}},
      {"a=%20%2B+", {{"a", " + "}}},
      {"flag", {{"flag", ""}}},
      {"=value", {{"", "value"}}},
      {"a=1=2", {{"a", "1=2"}}},
      {"&&a=1&&&b=2&", {{"a", "1"}, {"b", "2"}}},
      {"a=%zz&b=%4&c=%", {{"a", "%zz"}, {"b", "%4"}, {"c", "%"}}},
      {"name=%E2%9F%AAgizlendi%E2%9F%AB", {{"name", "⟪gizlendi⟫"}}},
      {"k=\xC3\xA9t\xC3\xA9", {{"k", "été"}}},
      {"k=%FF", {{"k", "\xEF\xBF\xBD"}}},          // invalid UTF-8 becomes U+FFFD
      {"%EF%BB%BFk=v", {{"\xEF\xBB\xBFk", "v"}}},  // a BOM is kept, not stripped
      {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(url::form_urlencoded::parse(c.input), c.expected) << "input: " << c.input;
  }
}

struct SerializeCase {
  Pairs pairs;
  std::string expected;
};

TEST(FormUrlencoded, Serialize) {
  const std::vector<SerializeCase> cases = {
      {{}, ""},
      {{{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
      {{{"a b", "c d"}}, "a+b=c+d"},
      {{{"plus", "1+1"}}, "plus=1%2B1"},
      {{{"flag", ""}}, "flag="},
      {{{"", ""}}, "="},
      {{{"keep", "*-._"}}, "keep=*-._"},
      {{{"q", "!'()~&=%/?#"}}, "q=%21%27%28%29%7E%26%3D%25%2F%3F%23"},
      {{{"name", "⟪gizlendi⟫"}}, "name=%E2%9F%AAgizlendi%E2%9F%AB"},
      {{{"k", "été"}}, "k=%C3%A9t%C3%A9"},
      {{{"newline", "a\r\nb"}}, "newline=a%0D%0Ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(url::form_urlencoded::serialize(c.pairs), c.expected) << "expected: " << c.expected;
  }
}

TEST(FormUrlencoded, SerializeThenParseGivesThePairsBack) {
  const Pairs pairs = {{"a b+c", "d&e=f"}, {"%41", "⟪gizlendi⟫"}, {"", "x"}};
  EXPECT_EQ(url::form_urlencoded::parse(url::form_urlencoded::serialize(pairs)), pairs);
}

}  // namespace
