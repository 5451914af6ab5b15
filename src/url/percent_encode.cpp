/*
 * Decides byte by byte what must be percent-encoded, and converts text to and from that form. The
 * larger sets are built from small helpers and from one another, so a byte added to a helper
 * spreads to each set that uses it. Encoding appends to a caller's string, with a wrapper that
 * returns a new one; decoding is independent of the sets.
 */
#include "url/percent_encode.h"

#include <optional>

namespace url {
namespace {

bool in_query_extra(unsigned char b) {
  return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
}

bool in_path_extra(unsigned char b) {
  return b == '?' || b == '^' || b == '`' || b == '{' || b == '}';
}

bool in_userinfo_extra(unsigned char b) {
  return b == '/' || b == ':' || b == ';' || b == '=' || b == '@' || (b >= '[' && b <= '^') ||
         b == '|';
}

bool in_component_extra(unsigned char b) {
  return (b >= '$' && b <= '&') || b == '+' || b == ',';
}

bool in_form_extra(unsigned char b) {
  return b == '!' || (b >= '\'' && b <= ')') || b == '~';
}

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

}  // namespace

bool in_encode_set(unsigned char b, EncodeSet set) {
  // Controls, U+007F and bytes of non-ASCII characters are settled here for every set, so the
  // cases below deal only with printable ASCII.
  if (b < 0x20 || b > 0x7E) return true;
  switch (set) {
    case EncodeSet::c0_control:
      return false;
    case EncodeSet::fragment:
      return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
    case EncodeSet::query:
      return in_query_extra(b);
    case EncodeSet::special_query:
      return in_query_extra(b) || b == '\'';
    case EncodeSet::path:
      return in_query_extra(b) || in_path_extra(b);
    case EncodeSet::userinfo:
      return in_query_extra(b) || in_path_extra(b) || in_userinfo_extra(b);
    case EncodeSet::component:
      // Reusing the smaller set keeps this one a superset of it, and "%" is first added here:
      // component encoding turns "%41" into "%2541", while the path set leaves it alone.
      return in_encode_set(b, EncodeSet::userinfo) || in_component_extra(b);
    case EncodeSet::form_urlencoded:
      return in_encode_set(b, EncodeSet::component) || in_form_extra(b);
  }
  return true;
}

void percent_encode_append(std::string& out, std::string_view text, EncodeSet set,
                           bool space_as_plus) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Tested before the set, which may contain the space and would give "%20". The component and
    // form sets write a literal "+" as "%2B", which keeps the two apart.
    if (space_as_plus && b == ' ') {
      out += '+';
    } else if (in_encode_set(b, set)) {
      out += '%';
      // The high four bits come first: 0xE9 gives "E", then "9".
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    } else {
      out += c;
    }
  }
}

std::string percent_encode(std::string_view text, EncodeSet set, bool space_as_plus) {
  std::string out;
  out.reserve(text.size());
  percent_encode_append(out, text, set, space_as_plus);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Both digits must lie inside the input, so a trailing "%2" is copied as is.
    if (input[i] == '%' && i + 2 < input.size()) {
      const auto high = hex_value(input[i + 1]);
      const auto low = hex_value(input[i + 2]);
      if (high && low) {
        out += static_cast<char>(*high * 16 + *low);
        // Skipping the digits keeps decoded output from being decoded again: "%2541" yields "%41",
        // not "A".
        i += 2;
        continue;
      }
    }
    out += input[i];
  }
  return out;
}

}  // namespace url
