// The percent-encode sets and percent-decoding.
#include "url/percent_encode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using url::EncodeSet;

// Every printable ASCII code point that some set encodes, plus a space, a
// control, DEL and a non-ASCII letter, so each row shows exactly its set.
const std::string kProbe = " \"#<>?`{}'/:;=@[\\]^|$%&+,!()~*-._az09\x01\x7F\xC3\xA9";

struct EncodeCase {
  EncodeSet set;
  std::string expected;
};

TEST(PercentEncode, EachSetEncodesExactlyItsCodePoints) {
  const std::vector<EncodeCase> cases = {
      {EncodeSet::c0_control, " \"#<>?`{}'/:;=@[\\]^|$%&+,!()~*-._az09%01%7F%C3%A9"},
      {EncodeSet::fragment, "%20%22#%3C%3E?%60{}'/:;=@[\\]^|$%&+,!()~*-._az09%01%7F%C3%A9"},
      {EncodeSet::query, "%20%22%23%3C%3E?`{}'/:;=@[\\]^|$%&+,!()~*-._az09%01%7F%C3%A9"},
      {EncodeSet::special_query, "%20%22%23%3C%3E?`{}%27/:;=@[\\]^|$%&+,!()~*-._az09%01%7F%C3%A9"},
      {EncodeSet::path, "%20%22%23%3C%3E%3F%60%7B%7D'/:;=@[\\]%5E|$%&+,!()~*-._az09%01%7F%C3%A9"},
      {EncodeSet::userinfo,
       "%20%22%23%3C%3E%3F%60%7B%7D'%2F%3A%3B%3D%40%5B%5C%5D%5E%7C$%&+,!()~*-._az09%01%7F%C3%A9"},
      {EncodeSet::component,
       "%20%22%23%3C%3E%3F%60%7B%7D'%2F%3A%3B%3D%40%5B%5C%5D%5E%7C%24%25%26%2B%2C!()~*-._az09%01%"
       "7F%C3%A9"},
      {EncodeSet::form_urlencoded,
       "%20%22%23%3C%3E%3F%60%7B%7D%27%2F%3A%3B%3D%40%5B%5C%5D%5E%7C%24%25%26%2B%2C%21%28%29%7E*-."
       "_az09%01%7F%C3%A9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(url::percent_encode(kProbe, c.set), c.expected) << "set #" << static_cast<int>(c.set);
  }
}

TEST(PercentEncode, SpaceAsPlus) {
  EXPECT_EQ(url::percent_encode("a b+c", EncodeSet::form_urlencoded, true), "a+b%2Bc");
  EXPECT_EQ(url::percent_encode("a b", EncodeSet::form_urlencoded), "a%20b");
}

struct DecodeCase {
  std::string input;
  std::string expected;
};

TEST(PercentDecode, DecodesValidEscapesAndKeepsTheRest) {
  const std::vector<DecodeCase> cases = {
      {"", ""},
      {"plain", "plain"},
      {"%41%62", "Ab"},
      {"%c3%A9", "\xC3\xA9"},
      {"%00", std::string(1, '\0')},
      {"%", "%"},
      {"%4", "%4"},
      {"%zz%4g", "%zz%4g"},
      {"%%41", "%A"},
      {"%2541", "%41"},  // decoded once only
      {"a+b", "a+b"},    // "+" means space only in form data
      {"%FF", "\xFF"},   // bytes, not necessarily UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(url::percent_decode(c.input), c.expected) << c.input;
}

}  // namespace
