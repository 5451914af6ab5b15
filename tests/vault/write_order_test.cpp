// Which item holds a reference's latest write, and the stamp a new write gets.
#include "vault/write_order.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using vault::detail::holds_older;
using vault::detail::next_stamp;
using vault::detail::parse_stamp;
using vault::detail::rank;
using vault::detail::Shown;
using vault::detail::Written;

// The top of the stamp range, where adding one would wrap round to 0.
constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

// An item whose stamp and time are both shown. In the cases with realistic numbers, stamps are in
// milliseconds and modification times in seconds: 100'900 falls within second 100.
Written stamped(std::uint64_t stamp, std::uint64_t modified) {
  return {stamp, modified, Shown::all};
}
// The store shows all of this item, so the absent stamp is a known fact and not a gap.
Written unstamped(std::uint64_t modified) {
  return {std::nullopt, modified, Shown::all};
}
// Locked items whose attributes the store hides; it shows a modification time of 0 for them.
Written hidden_stamp() {
  // Here the absent stamp means only that it is not known: the item may carry one, even the
  // highest. The time of 0 is no evidence of age.
  return {std::nullopt, 0, Shown::no_stamp_known};
}
Written hidden_unstamped() {
  // This item is known to carry no stamp, but its time is not known, so 0 must not be compared
  // with real times.
  return {std::nullopt, 0, Shown::no_time_known};
}

TEST(WriteOrder, Ranking) {
  struct Case {
    std::string name;
    std::vector<Written> items;
    // Positions in `items`, more than one when the shown items cannot be told apart.
    std::vector<std::size_t> latest;
    // Positions of hidden items that might hold a later write than those in `latest`.
    std::vector<std::size_t> unknown;
  };
  const Case cases[] = {
      {"no items", {}, {}, {}},
      {"unstamped: the last modified", {unstamped(100), unstamped(101)}, {1}, {}},
      {"unstamped, one second: all", {unstamped(100), unstamped(100)}, {0, 1}, {}},
      {"stamped: the highest stamp, within one second",
       {stamped(100'900, 100), stamped(100'100, 100)},
       {0},
       {}},
      {"stamped: the highest stamp, though the clock went back",
       {stamped(100'000, 100), stamped(100'001, 90)},
       {1},
       {}},
      {"stamped, one stamp: the last modified", {stamped(7, 100), stamped(7, 101)}, {1}, {}},
      {"stamped in the second of an unstamped one",
       {unstamped(100), stamped(100'500, 100)},
       {1},
       {}},
      // The clock was ahead when the unstamped item was written, and has been put right since.
      {"stamped, though an unstamped one was modified in a later second",
       {stamped(100'500, 100), unstamped(5'000), stamped(100'400, 100)},
       {0},
       {}},
      {"a hidden item may hold a later write than any shown",
       {stamped(100'500, 100), hidden_stamp()},
       {0},
       {1}},
      {"a hidden unstamped item is older than a stamped one",
       {hidden_unstamped(), stamped(100'500, 100)},
       {1},
       {}},
      {"a hidden unstamped item may be later than a shown unstamped one",
       {unstamped(100), hidden_unstamped()},
       {0},
       {1}},
      {"nothing shown", {hidden_stamp(), hidden_unstamped()}, {}, {0, 1}},
  };
  for (const Case& c : cases) {
    const auto ranking = rank(c.items);
    // Vectors compare element by element, so the order of the positions counts too: a tie gives
    // {0, 1}, not {1, 0}.
    EXPECT_EQ(ranking.latest, c.latest) << c.name;
    EXPECT_EQ(ranking.unknown, c.unknown) << c.name;
  }
}

TEST(WriteOrder, HoldsOlder) {
  struct Case {
    std::string name;
    Written earlier;
    Written later;
    // True only when `earlier` is surely the older one. False covers both a newer item and a pair
    // that cannot be told apart.
    bool older;
  };
  // Stamps decide first: 5 is older than 6 although it was modified at 9 and the other at 1. The
  // time matters only between equal stamps or between two items without one. A hidden item that
  // may be stamped is never called older, even against the largest stamp.
  const Case cases[] = {
      {"lower stamp", stamped(5, 9), stamped(6, 1), true},
      {"same stamp, earlier second", stamped(6, 1), stamped(6, 2), true},
      {"same stamp and second: not told apart", stamped(6, 1), stamped(6, 1), false},
      {"higher stamp", stamped(7, 1), stamped(6, 9), false},
      {"unstamped, modified later still", unstamped(9'999), stamped(6, 1), true},
      {"a stamped one is not older than an unstamped one", stamped(6, 1), unstamped(9'999), false},
      {"unstamped, earlier second", unstamped(1), unstamped(2), true},
      {"hidden without a stamp", hidden_unstamped(), stamped(6, 1), true},
      {"hidden without a stamp, against an unstamped one", hidden_unstamped(), unstamped(2), false},
      {"hidden, perhaps stamped", hidden_stamp(), stamped(kLargest, 1), false},
      {"against a hidden one", unstamped(1), hidden_stamp(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(holds_older(c.earlier, c.later), c.older) << c.name;
}

TEST(WriteOrder, NextStampFollowsTheClockAndPassesEveryStampSeen) {
  EXPECT_EQ(next_stamp({}, 5'000), 5'000u);
  // The highest stamp, 4'999, is below the clock, so the clock is used. The unstamped item's time
  // of 9 seconds would be 9'000 milliseconds, but it does not raise the stamp.
  EXPECT_EQ(next_stamp(std::vector{stamped(4'999, 4), unstamped(9)}, 5'000), 5'000u);
  // The clock went back, or stood still within one millisecond: one past the highest stamp.
  EXPECT_EQ(next_stamp(std::vector{stamped(7'000, 7), stamped(6'000, 6)}, 5'000), 7'001u);
  // A stamp equal to the clock must be passed as well, or two writes would share 5'000 and only
  // their modification times could order them.
  EXPECT_EQ(next_stamp(std::vector{stamped(5'000, 5)}, 5'000), 5'001u);
}

// Whatever stamps the items carry, a write's stamp is one its own reader takes, and never below
// any of them.
TEST(WriteOrder, AWriteAlwaysGetsAStampItsReaderTakes) {
  // The first value has 19 digits and the number after it has 20, so a reader that stopped at 19
  // digits would refuse the new stamp. The other two lie at the top of the range, where counting
  // on could wrap round.
  for (const std::uint64_t highest :
       {std::uint64_t{9'999'999'999'999'999'999u}, kLargest - 1, kLargest}) {
    const std::uint64_t stamp = next_stamp(std::vector{stamped(highest, 1)}, 1'797'530'095'123);
    EXPECT_EQ(parse_stamp(std::to_string(stamp)), stamp) << highest;
    // Not strictly greater, because nothing in 64 bits is above `kLargest`.
    EXPECT_GE(stamp, highest);
  }
}

TEST(WriteOrder, OnlyDecimalDigitsWithinSixtyFourBitsAreAStamp) {
  EXPECT_EQ(parse_stamp("1797530095123"), 1797530095123u);
  EXPECT_EQ(parse_stamp("9999999999999999999"), 9999999999999999999u);
  EXPECT_EQ(parse_stamp("10000000000000000000"), 10000000000000000000u);
  EXPECT_EQ(parse_stamp("18446744073709551615"), kLargest);
  // The first of the two long numbers is one above the largest 64-bit value. The last text is
  // refused although its value, 1, would fit: it is 21 characters long, and the largest stamp has
  // 20 digits.
  for (const char* text : {"", "12a", "+1", "-1", " 1", "1 ", "1.5", "18446744073709551616",
                           "99999999999999999999", "000000000000000000001"}) {
    EXPECT_EQ(parse_stamp(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
