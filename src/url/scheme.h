// The special schemes of the WHATWG URL Standard and their default ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace url {

// True for "ftp", "file", "http", "https", "ws" and "wss" (scheme already lowercase).
bool is_special_scheme(std::string_view scheme);

// The default port of a special scheme: ftp 21, http 80, https 443, ws 80,
// wss 443. Null for "file" and every other scheme.
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace url
