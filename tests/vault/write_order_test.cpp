// Which item holds a reference's latest write, and the stamp a new write gets.
#include "vault/write_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vault::detail::latest;
using vault::detail::next_stamp;
using vault::detail::parse_stamp;
using vault::detail::Written;

Written stamped(std::uint64_t stamp, std::uint64_t modified) {
  return {stamp, modified};
}
Written unstamped(std::uint64_t modified) {
  return {std::nullopt, modified};
}

TEST(WriteOrder, LatestWrite) {
  struct Case {
    std::string name;
    std::vector<Written> items;
    std::vector<std::size_t> latest;
  };
  const Case cases[] = {
      {"no items", {}, {}},
      {"unstamped: the last modified", {unstamped(100), unstamped(101)}, {1}},
      {"unstamped, one second: all", {unstamped(100), unstamped(100)}, {0, 1}},
      {"stamped: the highest stamp, within one second",
       {stamped(100'900, 100), stamped(100'100, 100)},
       {0}},
      {"stamped: the highest stamp, though the clock went back",
       {stamped(100'000, 100), stamped(100'001, 90)},
       {1}},
      {"stamped, one stamp: the last modified", {stamped(7, 100), stamped(7, 101)}, {1}},
      {"stamped in the second of an unstamped one: the stamped",
       {unstamped(100), stamped(100'500, 100)},
       {1}},
      {"stamped after an unstamped one", {unstamped(99), stamped(100'500, 100)}, {1}},
      {"unstamped in a later second than every stamped one",
       {stamped(100'500, 100), unstamped(101), stamped(100'400, 100)},
       {1}},
      {"the latest of each kind is compared",
       {unstamped(100), unstamped(102), stamped(101'000, 101), stamped(99'000, 99)},
       {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(latest(c.items), c.latest) << c.name;
}

TEST(WriteOrder, NextStampFollowsTheClockAndPassesEveryStampSeen) {
  EXPECT_EQ(next_stamp({}, 5'000), 5'000u);
  EXPECT_EQ(next_stamp(std::vector{stamped(4'999, 4), unstamped(9)}, 5'000), 5'000u);
  // The clock went back, or stood still within one millisecond: one past the highest stamp.
  EXPECT_EQ(next_stamp(std::vector{stamped(7'000, 7), stamped(6'000, 6)}, 5'000), 7'001u);
  EXPECT_EQ(next_stamp(std::vector{stamped(5'000, 5)}, 5'000), 5'001u);
}

TEST(WriteOrder, OnlyDecimalDigitsAreAStamp) {
  EXPECT_EQ(parse_stamp("1797530095123"), 1797530095123u);
  EXPECT_EQ(parse_stamp("9999999999999999999"), 9999999999999999999u);
  for (const char* text : {"", "12a", "+1", "-1", " 1", "1 ", "1.5", "99999999999999999999"}) {
    EXPECT_EQ(parse_stamp(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
