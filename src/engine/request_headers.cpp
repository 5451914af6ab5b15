#include "engine/request_headers.h"

#include <algorithm>
#include <cstring>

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

HeaderList group_by_name(const HeaderList& pairs) {
  HeaderList grouped;
  grouped.reserve(pairs.size());
  for (const auto& pair : pairs) {
    // After the last pair already holding this name, or at the end for a new name.
    auto last = std::find_if(grouped.rbegin(), grouped.rend(),
                             [&pair](const auto& held) { return held.first == pair.first; });
    grouped.insert(last == grouped.rend() ? grouped.end() : last.base(), pair);
  }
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
  return group_by_name(lowered);
}

}  // namespace engine
