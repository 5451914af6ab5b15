// Reading JSON text into a document tree.
#pragma once

#include <cstddef>
#include <string_view>

#include "json/value.h"
#include "support/result.h"

namespace json {

// Containers nested deeper than this are refused, so hostile input cannot exhaust the stack of
// any code that walks a tree recursively.
inline constexpr std::size_t kMaxDepth = 512;

// Parses `text` as exactly one JSON value with nothing but whitespace around it. Refuses invalid
// UTF-8, a byte order mark, lone surrogate escapes and nesting beyond kMaxDepth; the message names
// what failed and the byte offset where it was found.
tolvane::Result<Value> parse(std::string_view text);

}  // namespace json
