// Punycode (RFC 3492) for IDNA labels, internal to the url module.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url::punycode {

// Encodes code points to the ASCII Punycode form (without the "xn--" prefix).
// Null if the result would overflow.
std::optional<std::string> encode(std::u32string_view input);

// Decodes ASCII Punycode (without the "xn--" prefix). Null when the input is
// not well-formed Punycode or decodes to a non-scalar value.
std::optional<std::u32string> decode(std::string_view input);

}  // namespace url::punycode
