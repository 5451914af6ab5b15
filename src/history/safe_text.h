// The stored form of a body text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "history/json_body.h"
#include "history/redaction.h"

namespace history {

// The most bytes of one stored body text.
inline constexpr std::size_t kBodyLimit = 131072;

struct SafeText {
  std::string text;
  bool cut = false;  // the stored text was longer than kBodyLimit and was cut
};

// A body that reads as JSON (json_body.h: bare, or behind a byte order mark, a guard or a JSONP
// call) is stored as safe_json_body stores it. Text that does not, but looks like JSON, is stored
// as the marker alone. Any other text is stored with its secret values replaced and then masked.
// The result is then cut to at most kBodyLimit bytes, on a character boundary.
SafeText safe_text(std::string_view body, const Redaction& redaction);

// The same for a body already read as JSON: its document redacted (redact_json) and masked
// (mask_json), in the pretty form between its masked prefix and suffix, cut. When a secret form
// still stands in that text outside a number or literal, it spans the document's structure (a
// value holding quotes and a colon, say): then the marker alone is stored, never broken JSON.
SafeText safe_json_body(JsonBody body, const Redaction& redaction);

}  // namespace history
