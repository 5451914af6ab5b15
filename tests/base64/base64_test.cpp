#include "base64/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64, EncodesAndDecodesTheRfc4648Vectors) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xff\xfe\x3e\x3f", 5), "AP/+Pj8="},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(base64::encode(bytes), text);
    auto decoded = base64::decode(text);
    ASSERT_TRUE(decoded.ok()) << text << ": " << decoded.error();
    EXPECT_EQ(*decoded, bytes) << text;
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  for (std::size_t n = 0; n <= all.size(); n += 37) {
    auto decoded = base64::decode(base64::encode(all.substr(0, n)));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, all.substr(0, n));
  }
}

TEST(Base64, RefusesAnythingButTheStrictForm) {
  const char* refused[] = {
      "Zg",        // padding required
      "Zg=",       // length not a multiple of four
      "Zh==",      // stray bits in the unused part of the last group
      "Zm9=",      // the same with one padding character
      "Zg==Zg==",  // padding in the middle
      "Z===",      // too much padding
      "====",
      "Zm9v\n",  // no whitespace
      "Zm-v",    // URL-safe alphabet is not this alphabet
      "Zm_v",     "Zm9v YmFy", "=Zm9",
  };
  for (const char* text : refused) {
    EXPECT_FALSE(base64::decode(text).ok()) << text;
  }
}

}  // namespace
