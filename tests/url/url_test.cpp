// The URL parser against the web-platform-tests URL data (urltestdata.json),
// plus cases that data does not cover.
#include "url/url.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "json/reader.h"
#include "json/value.h"

namespace {

const std::string kDataDir = std::string(TOLVANE_TEST_DATA) + "/url/";

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<unsigned> hex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

bool is_high_surrogate(std::optional<unsigned> u) {
  return u && *u >= 0xD800 && *u <= 0xDBFF;
}
bool is_low_surrogate(std::optional<unsigned> u) {
  return u && *u >= 0xDC00 && *u <= 0xDFFF;
}

// The escape "\uXXXX" at `at`, if there is one.
std::optional<unsigned> escape_at(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  return hex4(text, at + 2);
}

// Rewrites every lone surrogate escape to \uFFFD, as a browser's conversion
// to a USVString does before its URL parser sees the string. Pairs stay.
std::string replace_lone_surrogates(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size();) {
    if (json[i] != '\\') {
      out += json[i++];
      continue;
    }
    const auto unit = escape_at(json, i);
    if (!unit) {  // another escape: copy it whole so "\\u" is not misread
      out.append(json.substr(i, 2));
      i += 2;
    } else if (is_high_surrogate(unit) && is_low_surrogate(escape_at(json, i + 6))) {
      out.append(json.substr(i, 12));
      i += 12;
    } else {
      out.append(is_high_surrogate(unit) || is_low_surrogate(unit) ? "\\uFFFD" : json.substr(i, 6));
      i += 6;
    }
  }
  return out;
}

json::Value load_json(const std::string& name) {
  const auto text = read_file(kDataDir + name);
  if (!text) {
    ADD_FAILURE() << "cannot read " << kDataDir + name;
    return {};
  }
  auto parsed = json::parse(replace_lone_surrogates(*text));
  if (!parsed.ok()) {
    ADD_FAILURE() << name << " is not valid JSON: " << parsed.error();
    return {};
  }
  return std::move(*parsed);
}

std::optional<std::string> string_member(const json::Object& object, std::string_view key) {
  const json::Value* value = object.find(key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->as_string();
}

// One urltestdata entry, identified by its input and base.
struct Entry {
  const json::Object* fields;
  std::string input;
  std::optional<std::string> base;  // null base
  bool expects_failure;
};

std::string describe(const Entry& entry) {
  return "input \"" + entry.input + "\" base " +
         (entry.base ? "\"" + *entry.base + "\"" : std::string("null"));
}

using Getter = std::string (*)(const url::Url&);

const std::vector<std::pair<std::string_view, Getter>> kGetters = {
    {"href", [](const url::Url& u) { return url::href(u); }},
    {"protocol", url::protocol},
    {"username", url::username},
    {"password", url::password},
    {"host", url::host},
    {"hostname", url::hostname},
    {"port", url::port},
    {"pathname", url::pathname},
    {"search", url::search},
    {"hash", url::hash},
    {"origin", url::origin},
};

// Everything about the parse of `entry` that differs from its expectations.
std::vector<std::string> mismatches(const Entry& entry) {
  std::optional<url::Url> base;
  if (entry.base) {
    auto parsed_base = url::parse(*entry.base);
    if (!parsed_base.ok()) {
      if (entry.expects_failure) return {};
      return {"base does not parse: " + parsed_base.error()};
    }
    base = std::move(*parsed_base);
  }
  const auto parsed = url::parse(entry.input, base ? &*base : nullptr);
  if (entry.expects_failure) {
    if (!parsed.ok()) return {};
    return {"expected failure, got href \"" + url::href(*parsed) + "\""};
  }
  if (!parsed.ok()) return {"expected success, got failure: " + parsed.error()};
  std::vector<std::string> found;
  for (const auto& [name, getter] : kGetters) {
    const auto expected = string_member(*entry.fields, name);
    if (!expected) continue;  // "origin" is absent for some entries
    const std::string actual = getter(*parsed);
    if (actual != *expected) {
      found.push_back(std::string(name) + ": expected \"" + *expected + "\", got \"" + actual +
                      "\"");
    }
  }
  return found;
}

std::optional<std::string> base_of(const json::Object& object) {
  return string_member(object, "base");
}

std::vector<Entry> entries_of(const json::Value& data) {
  std::vector<Entry> entries;
  if (!data.is_array()) return entries;
  for (const auto& item : data.as_array()) {
    if (item.is_string()) continue;  // comments between the entries
    if (!item.is_object()) {
      ADD_FAILURE() << "urltestdata entry that is neither a comment nor an object";
      continue;
    }
    const auto& object = item.as_object();
    const json::Value* failure = object.find("failure");
    entries.push_back({&object, string_member(object, "input").value_or(""), base_of(object),
                       failure != nullptr && failure->is_bool() && failure->as_bool()});
  }
  return entries;
}

using Key = std::pair<std::string, std::optional<std::string>>;

// known_differences.json: entries whose expectations this parser knowingly
// does not meet, keyed by input and base.
std::set<Key> known_differences(const json::Value& data) {
  std::set<Key> keys;
  if (!data.is_array()) {
    ADD_FAILURE() << "known_differences.json must be an array";
    return keys;
  }
  for (const auto& item : data.as_array()) {
    const auto& object = item.as_object();
    const auto reason = string_member(object, "reason");
    EXPECT_TRUE(reason && !reason->empty()) << "a known difference needs a reason";
    keys.insert({string_member(object, "input").value_or(""), base_of(object)});
  }
  return keys;
}

TEST(UrlTestData, EveryEntryParsesAsExpected) {
  const json::Value data = load_json("urltestdata.json");
  const std::vector<Entry> entries = entries_of(data);
  ASSERT_FALSE(entries.empty()) << "no test cases found in urltestdata.json";
  std::set<Key> known = known_differences(load_json("known_differences.json"));

  int passed = 0;
  for (const Entry& entry : entries) {
    SCOPED_TRACE(describe(entry));
    const auto problems = mismatches(entry);
    if (known.erase({entry.input, entry.base}) == 1) {
      EXPECT_FALSE(problems.empty()) << "now passes: remove it from known_differences.json";
      continue;
    }
    for (const auto& problem : problems) ADD_FAILURE() << problem;
    passed += problems.empty() ? 1 : 0;
  }
  for (const auto& [input, base] : known) {
    ADD_FAILURE() << "known difference matches no entry: \"" << input << "\"";
  }
  std::cout << "[ urltestdata ] " << passed << " of " << entries.size() << " entries passed\n";
}

url::Url parse_or_fail(std::string_view text) {
  auto parsed = url::parse(text);
  EXPECT_TRUE(parsed.ok()) << text << ": " << (parsed.ok() ? "" : parsed.error());
  return parsed.ok() ? std::move(*parsed) : url::Url{};
}

struct Utf8Case {
  std::string input;
  std::optional<std::string> href;  // null for failure
};

TEST(UrlParse, InvalidUtf8ReadsAsReplacementCharacter) {
  const std::vector<Utf8Case> cases = {
      {"http://example.com/\xFF?\xFF#\xFF", "http://example.com/%EF%BF%BD?%EF%BF%BD#%EF%BF%BD"},
      {"http://example.com/\xE2\x98", "http://example.com/%EF%BF%BD"},  // truncated sequence
      {"http://example.com/\xC0\xAF", "http://example.com/%EF%BF%BD%EF%BF%BD"},  // overlong "/"
      {"http://example.com/\xED\xA0\x80",  // encoded surrogate
       "http://example.com/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
      {"http://u\xFF@example.com/", "http://u%EF%BF%BD@example.com/"},
      {"http://\xFF/", std::nullopt},
      {"\xFF:x", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = url::parse(c.input);
    if (!c.href) {
      EXPECT_FALSE(parsed.ok()) << c.input;
    } else {
      ASSERT_TRUE(parsed.ok()) << c.input << ": " << parsed.error();
      EXPECT_EQ(url::href(*parsed), *c.href);
    }
  }
}

struct EditCase {
  std::string input;
  void (*edit)(url::Url&);
  std::string href;
};

TEST(UrlRecord, EditedFieldsSerialize) {
  const std::vector<EditCase> cases = {
      {"https://user:pw@example.com/p?q=1#f",
       [](url::Url& u) {
         u.username.clear();
         u.password.clear();
       },
       "https://example.com/p?q=1#f"},
      {"https://user:pw@example.com/p?q=1#f", [](url::Url& u) { u.password.clear(); },
       "https://user@example.com/p?q=1#f"},
      {"https://example.com/p?q=1#f", [](url::Url& u) { u.query = "a=b%20c&d"; },
       "https://example.com/p?a=b%20c&d#f"},
      {"https://example.com/p?q=1#f", [](url::Url& u) { u.query.reset(); },
       "https://example.com/p#f"},
      {"https://example.com/p", [](url::Url& u) { u.query = ""; }, "https://example.com/p?"},
      {"https://example.com/p#f", [](url::Url& u) { u.fragment.reset(); }, "https://example.com/p"},
      {"https://example.com/p", [](url::Url& u) { u.port = 8443; }, "https://example.com:8443/p"},
  };
  for (const auto& c : cases) {
    url::Url parsed = parse_or_fail(c.input);
    c.edit(parsed);
    EXPECT_EQ(url::href(parsed), c.href) << c.input;
    EXPECT_EQ(url::href(parse_or_fail(url::href(parsed))), c.href) << "reparse of " << c.href;
  }
}

TEST(UrlRecord, HrefCanLeaveOutTheFragment) {
  EXPECT_EQ(url::href(parse_or_fail("https://example.com/p?q#frag"), true),
            "https://example.com/p?q");
}

}  // namespace
