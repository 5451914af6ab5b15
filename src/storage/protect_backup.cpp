/*
 * Carries credential references from a newer document into an older one in two recursive walks
 * joined by a map. collect_into() records, under each string id, copies of what the object refers
 * to; apply_to() looks up the ids of the older document and overwrites the matching members.
 * Position plays no part in the match, so an object that moved to another place in the tree is
 * still found.
 */
#include "storage/protect_backup.h"

#include <utility>

namespace storage {
namespace {

bool has_credential_ref(const json::Value* auth) {
  return auth != nullptr && auth->is_object() && auth->as_object().find("credentialRef");
}

std::optional<json::Value> member(const json::Object& object, std::string_view key) {
  const json::Value* value = object.find(key);
  return value != nullptr ? std::optional<json::Value>(*value) : std::nullopt;
}

std::vector<ProtectedFolder> protected_folders(const json::Array& folders) {
  std::vector<ProtectedFolder> kept;
  for (const json::Value& folder : folders) {
    if (!folder.is_object()) continue;
    const json::Value* auth = folder.as_object().find("auth");
    // A folder without a path is kept as well, with an empty optional, so that it can later match
    // an older folder that has none.
    if (has_credential_ref(auth)) kept.push_back({member(folder.as_object(), "path"), *auth});
  }
  return kept;
}

ProtectedEntry entry_for(const json::Object& record) {
  ProtectedEntry entry;
  entry.secret_ref = member(record, "secretRef");
  if (const json::Value* auth = record.find("auth"); has_credential_ref(auth)) entry.auth = *auth;
  if (const json::Value* folders = record.find("folders"); folders && folders->is_array()) {
    entry.folders = protected_folders(folders->as_array());
  }
  return entry;
}

void collect_into(const json::Value& value, ProtectedMap& map) {
  if (value.is_array()) {
    for (const json::Value& element : value.as_array()) collect_into(element, map);
    return;
  }
  if (!value.is_object()) return;
  const json::Object& object = value.as_object();
  if (const json::Value* id = object.find("id"); id != nullptr && id->is_string()) {
    // An entry with nothing to protect is not stored, so an object without references leaves an
    // earlier entry for the same id in place.
    if (ProtectedEntry entry = entry_for(object); !entry.empty()) {
      map.insert_or_assign(id->as_string(), std::move(entry));
    }
  }
  // Members are walked even when the object itself gave an entry, because records nest. A nested
  // object with the same id comes later, so its entry wins.
  for (const auto& [name, member_value] : object) collect_into(member_value, map);
}

const ProtectedFolder* matching_folder(const json::Value& folder,
                                       const std::vector<ProtectedFolder>& protected_list) {
  const std::optional<json::Value> path =
      folder.is_object() ? member(folder.as_object(), "path") : std::nullopt;
  for (const ProtectedFolder& candidate : protected_list) {
    // Optional equality covers the absent case: two empty paths are equal, while an empty one
    // differs from any held value, a JSON null included.
    if (candidate.path == path) return &candidate;
  }
  return nullptr;
}

void protect_folders(json::Object& record, const std::vector<ProtectedFolder>& protected_list) {
  json::Value* folders = record.find("folders");
  if (folders == nullptr || !folders->is_array()) return;
  for (json::Value& folder : folders->as_array()) {
    if (!folder.is_object()) continue;
    if (const ProtectedFolder* match = matching_folder(folder, protected_list)) {
      // The whole auth is replaced rather than merged, so fields of the older setting do not stay
      // behind next to the reference.
      folder.as_object().set("auth", match->auth);
    }
  }
}

void protect_record(json::Object& record, const ProtectedEntry& entry) {
  // The older record needs no secretRef of its own: with an entry whose secretRef is "k", a record
  // holding value "x" ends with an empty value and secretRef "k".
  if (entry.secret_ref) {
    record.set("value", json::Value(""));
    record.set("secretRef", *entry.secret_ref);
  }
  if (entry.auth) record.set("auth", *entry.auth);
  if (entry.folders) protect_folders(record, *entry.folders);
}

void apply_to(json::Value& value, const ProtectedMap& map) {
  if (value.is_array()) {
    for (json::Value& element : value.as_array()) apply_to(element, map);
    return;
  }
  if (!value.is_object()) return;
  json::Object& object = value.as_object();
  if (const json::Value* id = object.find("id"); id != nullptr && id->is_string()) {
    if (auto found = map.find(id->as_string()); found != map.end()) {
      protect_record(object, found->second);
    }
  }
  // The record's own members are set before this loop starts, so adding a key cannot disturb the
  // iteration; deeper calls change only the values below it.
  for (auto& [name, member_value] : object) apply_to(member_value, map);
}

}  // namespace

ProtectedMap protect_backup::collect(const json::Value& next) {
  ProtectedMap map;
  collect_into(next, map);
  return map;
}

void protect_backup::apply(json::Value& previous, const ProtectedMap& map) {
  if (!map.empty()) apply_to(previous, map);
}

void protect_backup(json::Value& previous, const json::Value& next) {
  // A name before :: is looked up as a class or namespace, so this reaches the struct although the
  // function shares its name.
  protect_backup::apply(previous, protect_backup::collect(next));
}

}  // namespace storage
