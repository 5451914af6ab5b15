// Writing a document tree as JSON text. Members come out in the tree's (ascending) name order;
// strings are escaped only for the quotation mark, the reverse solidus and control characters,
// so every other character, non-ASCII included, is written as itself.
#pragma once

#include <string>
#include <string_view>

#include "json/value.h"

namespace json {

// No whitespace at all.
std::string write_compact(const Value& value);

// Two spaces of indentation per level, one member or element per line, ": " after each name,
// empty containers as [] and {}, no newline at the end.
std::string write_pretty(const Value& value);

// Appends `text` as a JSON string literal, quotes included.
void append_quoted(std::string& out, std::string_view text);

}  // namespace json
