// UTF-8 helpers for the url module: the parser works on bytes, and these turn
// untrusted input into well-formed UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace url::utf8 {

// The input with every ill-formed sequence replaced by U+FFFD (the WHATWG
// "UTF-8 decode without BOM" replacement behaviour, re-encoded as UTF-8).
std::string sanitize(std::string_view bytes);

// Appends the UTF-8 encoding of a scalar value.
void append(std::string& out, char32_t code_point);

}  // namespace url::utf8
