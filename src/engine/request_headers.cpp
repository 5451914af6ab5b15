#include "engine/request_headers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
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
  // Positions sorted by name (stably, so each name's positions stay ascending) give one run per
  // name; the runs, taken in the order of their first positions, are the grouped order. Indices
  // and runs cost a few bytes per pair, and the pairs move in place: a long list is grouped
  // without a second copy of it.
  const auto count = static_cast<std::uint32_t>(pairs.size());
  std::vector<std::uint32_t> by_name(count);
  std::iota(by_name.begin(), by_name.end(), 0u);
  std::stable_sort(by_name.begin(), by_name.end(), [&pairs](std::uint32_t a, std::uint32_t b) {
    return pairs[a].first < pairs[b].first;
  });
  struct Run {
    std::uint32_t start;  // in by_name
    std::uint32_t length;
  };
  std::vector<Run> runs;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i == 0 || pairs[by_name[i]].first != pairs[by_name[i - 1]].first) runs.push_back({i, 0});
    ++runs.back().length;
  }
  if (runs.size() == pairs.size()) return pairs;  // no name repeats
  std::sort(runs.begin(), runs.end(),
            [&by_name](const Run& a, const Run& b) { return by_name[a.start] < by_name[b.start]; });
  // source[k]: the position whose pair goes to position k.
  std::vector<std::uint32_t> source;
  source.reserve(count);
  for (const Run& run : runs) {
    source.insert(source.end(), by_name.begin() + run.start,
                  by_name.begin() + run.start + run.length);
  }
  std::vector<std::uint32_t>().swap(by_name);
  // Follows each cycle of the permutation once, marking the positions it filled.
  for (std::uint32_t start = 0; start < count; ++start) {
    if (source[start] == start || source[start] == count) continue;
    auto held = std::move(pairs[start]);
    std::uint32_t at = start;
    while (source[at] != start) {
      pairs[at] = std::move(pairs[source[at]]);
      std::uint32_t next = source[at];
      source[at] = count;
      at = next;
    }
    pairs[at] = std::move(held);
    source[at] = count;
  }
  return pairs;
}

tolvane::Result<HeaderList> prepare_headers(HeaderList headers) {
  for (auto& [name, value] : headers) {
    if (!is_token(name)) return fail(Failure::InvalidHeaderName, name);
    if (!is_valid_header_value(value)) return fail(Failure::InvalidHeaderValue, name);
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return group_by_name(std::move(headers));
}

}  // namespace engine
