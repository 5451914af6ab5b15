/*
 * Checks how raw response data becomes text fit to show: whether a body counts as binary, how
 * header values and bodies are made readable, and which phrase goes with a status. Bad bytes are
 * handled differently in each place: the judgement flags the body, a header value is replaced
 * whole, and body text changes only the damaged spots.
 */
#include "engine/response_text.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(BinaryJudgement, FollowsMediaTypeThenBytes) {
  struct Case {
    const char* content_type;
    std::string bytes;
    bool binary;
  };
  // A character cut off at the very end is tolerated, since a body stopped at a byte limit can end
  // that way. F0 9F 98, three bytes of four, passes for this reason, while E2 82 followed by {}
  // does not.
  const Case cases[] = {
      {"", "plain", false},
      {"", "a\0b"s, true},  // no content type and a NUL byte
      {"text/html; charset=utf-8", "<p>\xC3\xA7</p>", false},
      {"  Application/JSON ; charset=utf-8", "{}", false},
      {"application/problem+json", "{}", false},
      {"application/xhtml+xml", "<a/>", false},
      {"application/x-www-form-urlencoded", "a=b", false},
      {"application/javascript", "x()", false},
      {"application/octet-stream", "plain text", true},  // the type decides, whatever the bytes
      {"image/png", "", true},
      {"application/json", "{\"a\":\"\xE2\x82", false},  // cut inside a character at the end
      {"application/json", "\xE2\x82{}", true},          // the same cut elsewhere
      {"text/plain", "\xC0\xAF", true},                  // overlong
      {"text/plain", "\xED\xA0\x80", true},              // surrogate
      {"text/plain", "\xF4\x90\x80\x80", true},          // beyond U+10FFFF
      {"text/plain", "\xF0\x9F\x98", false},             // incomplete four-byte tail
      {"text/plain", "\xFF", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::is_binary_response(c.content_type, c.bytes), c.binary)
        << c.content_type << " / " << testing::PrintToString(c.bytes);
  }
}

TEST(ResponseTexts, HeaderValuesAndContentType) {
  EXPECT_EQ(engine::header_value_text("a\tb ~"), "a\tb ~");
  // Valid UTF-8 is replaced too, because the value is not plain ASCII.
  EXPECT_EQ(engine::header_value_text("caf\xC3\xA9"), "[binary]");
  EXPECT_EQ(engine::header_value_text("a\x7F"), "[binary]");
  EXPECT_EQ(engine::content_type_text("text/plain; charset=utf-8"), "text/plain; charset=utf-8");
  EXPECT_EQ(engine::content_type_text("text/pl\xC3\xA1in"), "");
}

TEST(ResponseTexts, BodyTextReplacesInvalidSequences) {
  EXPECT_EQ(engine::body_text("ok \xC3\xA7"), "ok \xC3\xA7");
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  EXPECT_EQ(engine::body_text("a\xFF"
                              "b"),
            "a\xEF\xBF\xBD"
            "b");
  // Both leftover bytes together become one replacement character, not one each.
  EXPECT_EQ(engine::body_text("cut \xE2\x82"), "cut \xEF\xBF\xBD");
}

TEST(ResponseTexts, ReasonPhrases) {
  EXPECT_EQ(engine::reason_phrase(200), "OK");
  EXPECT_EQ(engine::reason_phrase(404), "Not Found");
  EXPECT_EQ(engine::reason_phrase(308), "Permanent Redirect");
  EXPECT_EQ(engine::reason_phrase(299), "");
  EXPECT_EQ(engine::reason_phrase(0), "");
}

}  // namespace
