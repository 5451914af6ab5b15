/*
 * Orders a reference's items by the writes that left them, working on plain values without
 * touching the store. parse_stamp reads a stamp from its text and next_stamp picks one for a new
 * write. rank and holds_older compare shown items through the same key, so they agree on what is
 * older. A hidden item is never compared by key: rank may list it as unknown, and holds_older
 * answers true for it only when a stamp settles the matter.
 */
#include "vault/write_order.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <tuple>

namespace vault::detail {
namespace {

// The order of an item whose order is shown: stamped after unstamped, then by stamp, then by
// modification time.
std::tuple<bool, std::uint64_t, std::uint64_t> key(const Written& item) {
  return {item.stamp.has_value(), item.stamp.value_or(0), item.modified};
}

}  // namespace

std::optional<std::uint64_t> parse_stamp(std::string_view text) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits. A larger 20-digit text passes
  // here and fails in from_chars.
  if (text.empty() || text.size() > 20) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t stamp = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), stamp);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return stamp;
}

std::uint64_t next_stamp(std::span<const Written> items, std::uint64_t now_ms) {
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t stamp = now_ms;
  for (const Written& item : items) {
    // With now_ms 1000 and stamps 1500 and 1200, the result becomes 1501 and stays there.
    if (item.stamp && *item.stamp >= stamp)
      stamp = *item.stamp == kLargest ? kLargest : *item.stamp + 1;
  }
  return stamp;
}

Ranking rank(std::span<const Written> items) {
  Ranking ranking;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].shown != Shown::all) continue;
    // The entries of `latest` have equal keys, so comparing with the front is enough; a tie passes
    // both tests and is appended.
    if (!ranking.latest.empty() && key(items[i]) < key(items[ranking.latest.front()])) continue;
    if (!ranking.latest.empty() && key(items[ranking.latest.front()]) < key(items[i])) {
      ranking.latest.clear();
    }
    ranking.latest.push_back(i);
  }
  const bool stamped_shown =
      !ranking.latest.empty() && items[ranking.latest.front()].stamp.has_value();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A hidden item without a stamp is older than any stamped one.
    const bool may_be_later = items[i].shown == Shown::no_stamp_known ||
                              (items[i].shown == Shown::no_time_known && !stamped_shown);
    if (may_be_later) ranking.unknown.push_back(i);
  }
  return ranking;
}

bool holds_older(const Written& earlier, const Written& later) {
  if (later.shown != Shown::all) return false;
  switch (earlier.shown) {
    case Shown::all:
      return key(earlier) < key(later);
    case Shown::no_time_known:
      // Against an unstamped `later` the hidden time would decide, so the answer is no.
      return later.stamp.has_value();
    case Shown::no_stamp_known:
      return false;
  }
  return false;
}

}  // namespace vault::detail
