// Base64 with the standard alphabet (RFC 4648 section 4) and "=" padding.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace base64 {

// Encodes bytes, always padded to a multiple of four characters.
std::string encode(std::string_view bytes);

// Decodes strictly: only the standard alphabet, length a multiple of four, padding only at the
// end and required, and the unused low bits of the last group zero. No whitespace is skipped.
tolvane::Result<std::string> decode(std::string_view text);

}  // namespace base64
