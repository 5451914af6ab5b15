// Downloading a document to import from a web address: one GET of a plain http or https address
// without credentials, by a client of its own (no cookies, no authentication, the system's proxy
// settings and trusted roots), through at most four redirects that never fall back from https to
// http, refused with one message for each usual mistake.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "importer/document.h"
#include "support/result.h"

namespace importer {

// The size limit of an import: decimal megabytes.
inline constexpr std::size_t kImportLimit = 20'000'000;

// The download client's time limits.
struct ClientSettings {
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(10)};
  std::chrono::milliseconds request_timeout{std::chrono::seconds(30)};  // redirects included
};

// Downloads `address` (white space around it ignored) and answers with the document's text and
// a file name taken from the address it finally came from, or with the message of what failed.
// Blocks the calling thread until it ends. A body above `limit` bytes (after decoding) is never
// held: a declared length above it is refused before any of the body is read.
tolvane::Result<ImportDocument> download_import(std::string_view address, std::size_t limit,
                                                const ClientSettings& settings = {});

}  // namespace importer
