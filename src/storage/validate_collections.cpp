// The collection part of the workspace check: the collection list, each collection's own keys,
// its environments, its folders and its request list (the requests themselves are checked in
// validate_requests.cpp). Collection, environment and folder identities are not compared.
#include "storage/validate.h"
#include "storage/validate_fields.h"

namespace storage::checks {
namespace {

// The table is required here: an absent key fails, whereas validate() lets the document's own
// variables be absent.
bool has_valid_variables(const Fields& record) {
  const json::Value* variables = record.find("variables");
  return variables != nullptr && validate::rows(*variables);
}

// No length limit is passed, so id and name may be of any length, even empty. An absent auth
// passes because find() then returns null, which validate::auth accepts.
bool collection_head_is_valid(const Fields& collection) {
  return collection.is_string("id") && collection.is_string("name") &&
         has_valid_variables(collection) && validate::auth(collection.find("auth"));
}

bool environment_is_valid(const Fields& environment) {
  return environment.is_string("id") && environment.is_string("name") &&
         has_valid_variables(environment);
}

// A folder is identified by its path and needs neither an id nor a name.
bool folder_is_valid(const Fields& folder) {
  return folder.is_string("path") && has_valid_variables(folder) &&
         validate::auth(folder.find("auth"));
}

// An empty list passes and a missing one fails. Requests are checked in list order, and the first
// failure is handed back with its own message.
tolvane::Result<void> check_requests(const Fields& collection) {
  const json::Value* requests = collection.find("requests");
  if (requests == nullptr || !requests->is_array()) return tolvane::fail("İstek listesi bozuk.");
  for (const json::Value& request : requests->as_array()) {
    if (auto checked = check_request(request); !checked.ok()) return checked;
  }
  return {};
}

// The order decides which message appears when several parts are broken: head, environments,
// folders, then requests. Environments and folders may be absent, but the request list may not.
tolvane::Result<void> check_collection(const Fields& collection) {
  if (!collection_head_is_valid(collection)) return tolvane::fail("Koleksiyon bilgileri bozuk.");
  if (auto environments = check_optional_list(collection, "environments", environment_is_valid,
                                              "Ortam tablosu bozuk.", "Ortam verileri bozuk.");
      !environments.ok()) {
    return environments;
  }
  if (auto folders = check_optional_list(collection, "folders", folder_is_valid,
                                         "Klasör tablosu bozuk.", "Klasör verileri bozuk.");
      !folders.ok()) {
    return folders;
  }
  return check_requests(collection);
}

}  // namespace

// An empty array passes, so a workspace may have no collections, but the key itself must exist.
tolvane::Result<void> check_collections(const json::Value* collections) {
  if (collections == nullptr || !collections->is_array()) {
    return tolvane::fail("Koleksiyon verisi eksik.");
  }
  for (const json::Value& collection : collections->as_array()) {
    // An element that is not an object gives a view without keys and so fails the head check; it
    // needs no type test here.
    if (auto checked = check_collection(Fields(collection)); !checked.ok()) return checked;
  }
  return {};
}

}  // namespace storage::checks
