// Reading a workspace file as one document that keeps everything its text holds. The JSON reader
// keeps the last of two members with the same name; a file that names a member twice would lose
// the others at the next save (and so would its backup), so such a file is refused like one that
// is not JSON at all.
#pragma once

#include <string_view>

#include "json/value.h"
#include "support/result.h"

namespace storage {

// The document of `text`; fails with the reader's message when `text` is not one JSON document,
// or with a message of its own when an object of it names a member more than once.
tolvane::Result<json::Value> read_whole_document(std::string_view text);

}  // namespace storage
