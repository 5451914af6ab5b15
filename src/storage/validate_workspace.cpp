/*
 * Runs the workspace check and answers JSON null on success, the check's error on failure.
 */
#include "storage/commands.h"
#include "storage/validate.h"

namespace storage {

tolvane::Result<json::Value> validate_workspace(const json::Value& workspace) {
  if (auto valid = validate(workspace); !valid.ok()) return tolvane::fail(valid.error());
  return json::Value(nullptr);
}

}  // namespace storage
