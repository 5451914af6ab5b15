// The stored form of a body text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "history/redaction.h"
#include "json/value.h"

namespace history {

// The most bytes of one stored body text.
inline constexpr std::size_t kBodyLimit = 131072;

struct SafeText {
  std::string text;
  bool cut = false;  // the stored text was longer than kBodyLimit and was cut
};

// A body that parses as one JSON document is stored redacted (redact_json) in the pretty form.
// Text that does not parse but, after leading Unicode white space, begins with '"', '[' or '{' is
// stored as the marker alone. Any other text is stored with its secret values replaced. The result
// is then cut to at most kBodyLimit bytes, on a character boundary.
SafeText safe_text(std::string_view body, Secrets secrets);

// The same for a body already read as a document: redacted, in the pretty form, cut.
SafeText safe_document(json::Value document, Secrets secrets);

}  // namespace history
