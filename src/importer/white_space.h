// Trimming Unicode white space (the White_Space property) from UTF-8 text.
#pragma once

#include <string_view>

namespace importer {

bool is_white_space(char32_t c);

// Bytes that do not form a valid UTF-8 sequence count as text, never as white space.
std::string_view trim_start(std::string_view text);
std::string_view trim(std::string_view text);

}  // namespace importer
