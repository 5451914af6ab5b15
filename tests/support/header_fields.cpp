/*
 * Looks up headers by scanning the whole list and folding A-Z alone, so the locale plays no part.
 * has_token() splits what values_of() collects, one value at a time.
 */
#include "support/header_fields.h"

#include <algorithm>

namespace loopback::detail {

namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trim_blanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // The last non-blank exists because the first does: for " ab " they sit at 1 and 2, giving
  // length 2.
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> values_of(const Headers& headers, std::string_view name) {
  std::vector<std::string> values;
  for (const auto& [header, value] : headers) {
    if (equals_ignoring_case(header, name)) values.push_back(value);
  }
  return values;
}

bool has_header(const Headers& headers, std::string_view name) {
  return std::ranges::any_of(
      headers, [&](const auto& header) { return equals_ignoring_case(header.first, name); });
}

bool has_token(const Headers& headers, std::string_view name, std::string_view token) {
  for (const auto& value : values_of(headers, name)) {
    std::string_view rest = value;
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      // With no comma left, substr(0, npos) takes all of rest. "keep-alive, close" gives
      // "keep-alive", then " close", which matches "close" once trimmed.
      if (equals_ignoring_case(trim_blanks(rest.substr(0, comma)), token)) return true;
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  return false;
}

}  // namespace loopback::detail
