// Writing a document tree as JSON text. Members come out in the tree's (ascending) name order;
// strings are escaped only for the quotation mark, the reverse solidus and control characters,
// so every other character, non-ASCII included, is written as itself.
#pragma once

#include <string>
#include <string_view>

#include "json/events.h"
#include "json/value.h"
#include "support/result.h"

namespace json {

// No whitespace at all.
std::string write_compact(const Value& value);

// Two spaces of indentation per level, one member or element per line, ": " after each name,
// empty containers as [] and {}, no newline at the end.
std::string write_pretty(const Value& value);

// The value whose first event was `first`, written as write_compact writes its tree but without
// building one: members sorted, the last of equal names kept. Costs little more than the value's
// own text, and a few words for each member of an object whose members come out of order. Fails
// with the events' message.
tolvane::Result<std::string> compact_text(Events& events, Event first);

// Appends `text` as a JSON string literal, quotes included.
void append_quoted(std::string& out, std::string_view text);

}  // namespace json
