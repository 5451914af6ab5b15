#include "support/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, WellFormedOnly) {
  for (const char* valid : {"", "plain", "\xC5\x9F", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                            "\xEF\xBF\xBD", "\xF4\x8F\xBF\xBF"}) {
    EXPECT_TRUE(tolvane::is_utf8(valid)) << valid;
  }
  const char* invalid[] = {
      "\x80",              // stray continuation byte
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF0\x9F\x98",      // cut short
      "a\xC5",             // cut short at the end
      "\xE2\x28\xA1",      // second byte not a continuation
      "\xFF",
  };
  for (const char* bytes : invalid) EXPECT_FALSE(tolvane::is_utf8(bytes)) << bytes;
}

TEST(Utf8, ACutTailIsAcceptedOnlyWhenAsked) {
  for (const char* cut : {"a\xC5", "\xF0\x9F\x98", "\xE2\x82"}) {
    EXPECT_FALSE(tolvane::is_utf8(cut)) << cut;
    EXPECT_TRUE(tolvane::is_utf8(cut, tolvane::CutTail::Allowed)) << cut;
  }
  // Only a sequence valid so far counts as cut: a bad second byte stays invalid.
  EXPECT_FALSE(tolvane::is_utf8("\xE0\x80", tolvane::CutTail::Allowed));
  EXPECT_FALSE(tolvane::is_utf8("\xED\xA0", tolvane::CutTail::Allowed));
}

}  // namespace
