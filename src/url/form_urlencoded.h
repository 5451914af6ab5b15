// application/x-www-form-urlencoded as the WHATWG URL Standard defines it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace url::form_urlencoded {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The parser: split on "&", skip empty sequences, split each at its first "="
// (a sequence without one has an empty value), turn "+" into space,
// percent-decode, and decode as UTF-8 with U+FFFD for invalid bytes.
Pairs parse(std::string_view bytes);

// The serializer: names and values UTF-8 percent-encoded with the
// application/x-www-form-urlencoded set (only ASCII alphanumerics and "*-._"
// stay), space written as "+", pairs joined as "name=value&name=value".
std::string serialize(const Pairs& pairs);

}  // namespace url::form_urlencoded
