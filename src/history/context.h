// Where a send comes from: the `context` argument of a send. A send without one is not recorded.
#pragma once

#include <optional>
#include <string>

#include "json/value.h"
#include "support/result.h"

namespace history {

struct Context {
  std::string collection_id;                  // collectionId
  std::string request_id;                     // requestId
  std::string name;                           // the entry's display name
  std::optional<std::string> environment_id;  // environmentId; absent and null both mean none
};

// Reads the object form (unknown keys ignored; collectionId, requestId and name required strings;
// environmentId a string, null or absent) or the array form of exactly four elements in that
// order. The refusal names the member or the record.
tolvane::Result<Context> read_context(const json::Value& value);

}  // namespace history
