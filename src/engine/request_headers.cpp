#include "engine/request_headers.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/messages.h"

namespace engine {

bool is_token(std::string_view text) {
  static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           kSpecials.find(c) != std::string_view::npos;
  });
}

bool is_valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t') || c == 0x7F;
  });
}

HeaderList group_by_name(HeaderList pairs) {
  // Each pair's group is the index of its name's first occurrence; a stable sort by group then
  // keeps the arrival order inside each group, in linear time for the lookups.
  std::unordered_map<std::string_view, std::size_t> first_place;
  first_place.reserve(pairs.size());
  std::vector<std::pair<std::size_t, std::size_t>> order;  // (group, position)
  order.reserve(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto [found, added] = first_place.try_emplace(pairs[i].first, first_place.size());
    order.emplace_back(found->second, i);
  }
  if (first_place.size() == pairs.size()) return pairs;  // no name repeats
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  HeaderList grouped;
  grouped.reserve(pairs.size());
  for (const auto& [group, position] : order) grouped.push_back(std::move(pairs[position]));
  return grouped;
}

tolvane::Result<HeaderList> prepare_headers(const HeaderList& headers) {
  HeaderList lowered;
  lowered.reserve(headers.size());
  for (const auto& [name, value] : headers) {
    if (!is_token(name)) return fail(Failure::InvalidHeaderName, name);
    if (!is_valid_header_value(value)) return fail(Failure::InvalidHeaderValue, name);
    std::string lower(name);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    lowered.emplace_back(std::move(lower), value);
  }
  return group_by_name(std::move(lowered));
}

}  // namespace engine
