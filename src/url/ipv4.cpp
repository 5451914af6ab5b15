// IPv4 address parsing and serialization.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "url/host.h"
#include "url/ip_address.h"

namespace url {
namespace {

// Larger than any valid part; parsing saturates here instead of overflowing.
constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 40;

// The parts are views into `input`, so they last only as long as its characters do. The result is
// never empty: "" gives one empty part and "1.2." gives "1", "2" and "", which is why callers may
// use back() without a check.
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t dot = input.find('.'); dot != std::string_view::npos;
       dot = input.find('.', start)) {
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
  parts.push_back(input.substr(start));
  return parts;
}

std::optional<int> digit_value(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (value < 0 || value >= radix) return std::nullopt;
  return value;
}

// The IPv4 number parser: "0x"/"0X" prefix means hex, a leading "0" octal.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  // The size test keeps a lone "0" out of both prefixes, so it is decimal zero. "0x" with nothing
  // after it passes with no digits left and counts as 0.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : input) {
    const auto digit = digit_value(c, radix);
    if (!digit) return std::nullopt;
    // Below the cap, 2^40 * 16 + 15 still fits in 64 bits, so the product cannot wrap. The loop
    // goes on after saturating, so a bad digit late in a long part is still refused.
    value = value >= kTooLarge ? kTooLarge : value * radix + *digit;
  }
  return value;
}

bool all_ascii_digits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Drops the single empty label a trailing dot leaves, as both the checker and
// the parser do.
void drop_trailing_empty(std::vector<std::string_view>& parts) {
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
  auto parts = split_on_dots(domain);
  if (parts.back().empty() && parts.size() == 1) return false;
  drop_trailing_empty(parts);
  const std::string_view last = parts.back();
  // Catches parts such as "09", which the number parser refuses as octal. They still count as
  // numeric, so the domain goes to parse_ipv4 and fails there instead of passing as a name.
  if (!last.empty() && all_ascii_digits(last)) return true;
  return parse_ipv4_number(last).has_value();
}

tolvane::Result<Ipv4Address> parse_ipv4(std::string_view input) {
  auto parts = split_on_dots(input);
  drop_trailing_empty(parts);
  if (parts.size() > 4) return tolvane::fail("IPv4 address has more than four parts");
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return tolvane::fail("IPv4 address part is not a number");
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return tolvane::fail("IPv4 address part is out of range");
  }
  // There is at least one number here, so the shift stays between 8 and 32: four numbers leave the
  // last one byte (below 256), one number leaves it all four (below 2^32).
  const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return tolvane::fail("IPv4 address is out of range");
  std::uint64_t address = numbers.back();
  // "1.2.3" gives 3 + (1 << 24) + (2 << 16) = 0x01020003. The range checks above keep the fields
  // from overlapping, so adding never carries.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return Ipv4Address{static_cast<std::uint32_t>(address)};
}

std::string serialize_ipv4(Ipv4Address address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address.value >> shift) & 0xFF);
    if (shift != 0) out += '.';
  }
  return out;
}

}  // namespace url
