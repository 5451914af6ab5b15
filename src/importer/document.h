// What an import download answers with: the document's text and a file name for it, and the
// checks that tell a usable document from an error page, a binary file or nothing at all.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"
#include "url/url.h"

namespace importer {

struct ImportDocument {
  std::string text;      // exactly as received
  std::string filename;  // from the address the document came from
};

inline constexpr std::string_view kDefaultFileName = "remote.json";

// The last path segment of `address` as it is written there (escapes kept), or "remote.json"
// when that segment is missing or empty.
std::string import_file_name(const url::Url& address);

// The downloaded bytes as the document's text, unchanged; fails when they are not UTF-8, are
// blank, or are an HTML page.
tolvane::Result<std::string> document_text(std::string bytes);

// {"text":…,"filename":…}, in this order, without white space.
std::string write_compact(const ImportDocument& document);

}  // namespace importer
