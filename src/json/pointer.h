// JSON Pointers (RFC 6901) over the document tree.
#pragma once

#include <string_view>

#include "json/value.h"

namespace json {

// The value `pointer` refers to, or null when it names nothing. "" is the whole document; every
// other pointer begins with "/". In a reference token "~1" stands for "/" and "~0" for "~";
// an array index is a decimal number without leading zeros ("-" names no element).
const Value* find_pointer(const Value& root, std::string_view pointer);
Value* find_pointer(Value& root, std::string_view pointer);

// Replaces the value `pointer` refers to; false (and nothing changed) when it names nothing.
bool replace_pointer(Value& root, std::string_view pointer, Value value);

}  // namespace json
