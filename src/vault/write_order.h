// Which of a reference's items holds its latest write. Every write stamps its item with an order
// stamp: the milliseconds since the Unix epoch at the write, raised to one more than the highest
// stamp the reference's items already carry, so that a later write always has the higher stamp
// even when the clock went back. Items written before stamps existed have only the store's
// modification time, kept in whole seconds.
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

struct Written {
  std::optional<std::uint64_t> stamp;  // none on an item written without one
  std::uint64_t modified = 0;          // the store's modification time, in seconds
};

// The stamp an attribute's text holds; none unless it is 1 to 19 ASCII digits.
std::optional<std::uint64_t> parse_stamp(std::string_view text);

// The stamp for a write made at `now_ms` after the writes that left `items`.
std::uint64_t next_stamp(std::span<const Written> items, std::uint64_t now_ms);

// The positions in `items` of the latest write: one, or several that nothing tells apart; none
// for no items. Stamped items are ordered by stamp (then modification time), unstamped ones by
// modification time. An unstamped item is later than the latest stamped one only when the store
// modified it in a later second: stamps came after unstamped writes, so within one second the
// stamped item is the later.
std::vector<std::size_t> latest(std::span<const Written> items);

}  // namespace vault::detail
