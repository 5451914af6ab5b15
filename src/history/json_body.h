// Bodies that carry one JSON document, bare or behind what servers put around JSON to keep other
// sites from reading it: a UTF-8 byte order mark, an XSSI guard (")]}'", "for(;;);",
// "while(1);") or a JSONP call "name(...)". Such a body is JSON all the same: it is redacted as a
// document and stored with its wrapping as received.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace history {

struct JsonBody {
  std::string prefix;  // everything before the document, as received (empty for a bare one)
  json::Value document;
  std::string suffix;  // everything after it: a JSONP call's ")" and ";", as received
};

// The document of `body` when it is exactly one JSON document with white space around it, or one
// behind a byte order mark and/or a guard (then white space), or the single argument of a JSONP
// call `name(...)` that may end in ";" (white space allowed around each part).
std::optional<JsonBody> read_json_body(std::string_view body);

// prefix, the document in the pretty form, suffix.
std::string write_json_body(const JsonBody& body);

// Whether text that does not read as a JSON body begins like one: after Unicode white space, a
// byte order mark and a guard, it opens with '"', '[' or '{'. A call `name(...)` whose argument
// does not parse is a script or plain text, not JSON, however its argument begins.
bool looks_like_json(std::string_view body);

}  // namespace history
