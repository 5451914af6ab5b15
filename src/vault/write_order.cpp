#include "vault/write_order.h"

#include <algorithm>
#include <charconv>

namespace vault::detail {
namespace {

// The positions of the items `counts` admits whose key `key_of` gives the highest key.
template <class Counts, class Key>
std::vector<std::size_t> highest(std::span<const Written> items, Counts counts, Key key_of) {
  std::vector<std::size_t> best;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!counts(items[i])) continue;
    if (!best.empty() && key_of(items[i]) < key_of(items[best.front()])) continue;
    if (!best.empty() && key_of(items[best.front()]) < key_of(items[i])) best.clear();
    best.push_back(i);
  }
  return best;
}

}  // namespace

std::optional<std::uint64_t> parse_stamp(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t stamp = 0;
  std::from_chars(text.data(), text.data() + text.size(), stamp);  // 19 digits always fit
  return stamp;
}

std::uint64_t next_stamp(std::span<const Written> items, std::uint64_t now_ms) {
  std::uint64_t stamp = now_ms;
  for (const Written& item : items) {
    if (item.stamp && *item.stamp >= stamp) stamp = *item.stamp + 1;
  }
  return stamp;
}

std::vector<std::size_t> latest(std::span<const Written> items) {
  const auto stamped = highest(
      items, [](const Written& item) { return item.stamp.has_value(); },
      [](const Written& item) { return std::pair(*item.stamp, item.modified); });
  const auto unstamped = highest(
      items, [](const Written& item) { return !item.stamp; },
      [](const Written& item) { return item.modified; });
  if (stamped.empty()) return unstamped;
  if (unstamped.empty()) return stamped;
  return items[unstamped.front()].modified > items[stamped.front()].modified ? unstamped : stamped;
}

}  // namespace vault::detail
