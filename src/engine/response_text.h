// How captured response bytes and header values become the texts of a ResponseOutput.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Binary judgement of a captured body: a media type that is not textual makes it binary; a
// textual one (empty, text/*, anything with "json" or "xml", form-urlencoded, javascript) is
// binary only when the bytes hold a NUL or invalid UTF-8 other than a sequence cut off at the end.
bool is_binary_response(std::string_view content_type, std::string_view bytes);

// A response header value as text: itself when every byte is tab or 0x20 to 0x7E, else "[binary]".
std::string header_value_text(std::string_view value);

// The first Content-Type value when it is visible ASCII and tab only, else "".
std::string content_type_text(std::string_view value);

// The body as UTF-8 text, every invalid sequence (a cut-off one at the end too) made U+FFFD.
std::string body_text(std::string_view bytes);

// The registered reason phrase of a status code, or "" for a code without one.
std::string_view reason_phrase(std::uint16_t status);

}  // namespace engine
