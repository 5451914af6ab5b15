// The order of the workspace check: the document's head, its global variables, its flows, then
// its collections. Each part's own checks live in the validate_*.cpp files.
#include "storage/validate.h"

#include "storage/validate_fields.h"

namespace storage {
namespace {

bool head_is_supported(const checks::Fields& document) {
  const json::Value* version = document.find("version");
  return version != nullptr && version->is_number() && version->as_u64() == 1u &&
         document.is_string("activeId");
}

}  // namespace

tolvane::Result<void> validate(const json::Value& document) {
  const checks::Fields fields(document);
  if (!head_is_supported(fields)) {
    return tolvane::fail("Proje sürümü veya etkin istek alanı desteklenmiyor.");
  }
  if (const json::Value* variables = fields.find("variables");
      variables != nullptr && !validate::rows(*variables)) {
    return tolvane::fail("Genel değişken tablosu bozuk.");
  }
  if (auto flows = checks::check_flows(fields.find("flows")); !flows.ok()) return flows;
  return checks::check_collections(fields.find("collections"));
}

}  // namespace storage
