// Text measures used by the workspace check and the workspace load.
#pragma once

#include <cstddef>
#include <string_view>

namespace storage {

// True when `text` is at most `limit` characters (Unicode scalar values) long. The text is
// expected to be UTF-8; every byte that does not continue a sequence counts as one character.
bool chars_at_most(std::string_view text, std::size_t limit);

}  // namespace storage
