// The request part of the workspace check: each request's fields, then its response bindings,
// then its multipart parts. Request identifiers are not compared, and the values of `method`
// and `bodyType` are not judged.
#include <string_view>

#include "storage/validate.h"
#include "storage/validate_fields.h"

namespace storage::checks {
namespace {

bool fields_are_valid(const Fields& request) {
  for (std::string_view key : {"id", "name", "method", "url", "body", "bodyType", "folder"}) {
    if (!request.is_string(key)) return false;
  }
  for (std::string_view key : {"headers", "query"}) {
    const json::Value* rows = request.find(key);
    if (rows == nullptr || !validate::rows(*rows)) return false;
  }
  const json::Value* timeout = request.find("timeout");
  return timeout != nullptr && timeout->is_number() && validate::auth(request.find("auth"));
}

bool binding_is_valid(const Fields& binding) {
  return binding.is_string("id") && binding.is_string("pointer") && binding.is_string("variable") &&
         binding.is_bool("enabled");
}

bool part_is_valid(const Fields& part) {
  return part.is_string("id") && part.is_string("key") && part.is_string("value") &&
         part.is_bool("enabled") && part.is_one_of("type", {"file", "text"});
}

}  // namespace

tolvane::Result<void> check_request(const json::Value& request) {
  const Fields fields(request);
  if (!fields_are_valid(fields)) {
    return tolvane::fail("İstek alanları bozuk; mevcut dosya korunuyor.");
  }
  if (auto bindings = check_optional_list(fields, "responseBindings", binding_is_valid,
                                          "Atama kuralları bozuk.", "Atama kuralı bozuk.");
      !bindings.ok()) {
    return bindings;
  }
  return check_optional_list(fields, "multipart", part_is_valid, "Multipart alanları bozuk.",
                             "Multipart alanı bozuk.");
}

}  // namespace storage::checks
