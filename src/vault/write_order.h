// Which of a reference's items holds its latest write. Every write stamps its item with an order
// stamp: the milliseconds since the Unix epoch at the write, raised to one more than the highest
// stamp the reference's items already carry, so that a later write always has the higher stamp
// even when the clock went back. Items written before stamps existed have only the store's
// modification time, kept in whole seconds; since only later writes carry a stamp, every stamped
// item holds a later write than every unstamped one, whatever the clock said when either was made.
//
// A store may hide a locked item's attributes and times (gnome-keyring does, for a collection it
// loaded while locked): such an item's order cannot be read until it is unlocked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vault::detail {

// The item attribute that holds the stamp, in decimal digits.
inline constexpr const char* kStampAttribute = "written";

// How much of an item's order the store shows.
enum class Shown {
  all,             // its stamp, when it has one, and its modification time
  no_stamp_known,  // the store hides its attributes: it may carry a stamp of any value
  no_time_known,   // the store hides its attributes but shows that it carries no stamp
};

struct Written {
  std::optional<std::uint64_t> stamp;  // none on an item written without one (or hidden)
  std::uint64_t modified = 0;          // the store's modification time, in seconds
  Shown shown = Shown::all;
};

// The stamp an attribute's text holds; none unless it is 1 to 20 ASCII digits within 64 bits.
std::optional<std::uint64_t> parse_stamp(std::string_view text);

// The stamp for a write made at `now_ms` after the writes that left `items`: above every stamp
// shown, but never past the largest stamp parse_stamp takes (a write after an item of that stamp
// gets the same one, and the order falls to the modification time).
std::uint64_t next_stamp(std::span<const Written> items, std::uint64_t now_ms);

struct Ranking {
  // The positions of the latest write among the items whose order is shown: one, or several that
  // nothing tells apart; none when no item's order is shown.
  std::vector<std::size_t> latest;
  // The positions of hidden items that may hold a write later than `latest`: only unlocking them
  // tells.
  std::vector<std::size_t> unknown;
};

// Stamped items are ordered by stamp (then modification time), unstamped ones by modification
// time, and any stamped item comes after any unstamped one.
Ranking rank(std::span<const Written> items);

// Whether `earlier` certainly holds an older write than `later`.
bool holds_older(const Written& earlier, const Written& later);

}  // namespace vault::detail
