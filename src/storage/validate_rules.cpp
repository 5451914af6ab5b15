// The two shared rules of the workspace check: key-value row lists and authentication settings.
#include "storage/validate.h"
#include "storage/validate_fields.h"

namespace storage {
namespace {

bool is_row(const json::Value& row) {
  const checks::Fields fields(row);
  // A row may leave out `secretRef`, but the other four fields must be there with the right type.
  return fields.is_string("id") && fields.is_string("key") && fields.is_string("value") &&
         fields.is_bool("enabled") && fields.is_absent_or_string("secretRef");
}

}  // namespace

// An empty array passes, and one bad row refuses the entire list.
bool validate::rows(const json::Value& value) {
  if (!value.is_array()) return false;
  for (const json::Value& row : value.as_array()) {
    if (!is_row(row)) return false;
  }
  return true;
}

bool validate::auth(const json::Value* setting) {
  if (setting == nullptr) return true;
  const checks::Fields fields(*setting);
  // Only `type` is required here. The fields below are checked alike for each type, so {"type":
  // "basic"} passes without a username, while a numeric `token` fails even under "none".
  if (!fields.is_one_of("type", {"none", "basic", "bearer", "apikey", "inherit"})) return false;
  for (const char* key : {"username", "password", "token", "key", "value", "credentialRef"}) {
    if (!fields.is_absent_or_string(key)) return false;
  }
  return true;
}

}  // namespace storage
