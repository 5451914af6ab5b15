// Scrubbing the backup: the previous document becomes the backup only after every value that the
// new document keeps in the keychain is removed from it, so a secret the user moved into the
// keychain never survives in plain text in the backup.
//
// `protect_backup(previous, next)` does the whole scrub; `protect_backup::collect` and
// `protect_backup::apply` are its two walks (the class only groups them, as `stat` does in POSIX).
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "json/value.h"

namespace storage {

// A folder of the new document whose authentication is held in the keychain.
struct ProtectedFolder {
  std::optional<json::Value> path;  // nothing when the folder has no `path`
  json::Value auth;
};

// What the new document keeps in the keychain for one identifier.
struct ProtectedEntry {
  std::optional<json::Value> secret_ref;  // the record's `secretRef`, whatever its type
  std::optional<json::Value> auth;        // the record's `auth` when it has a `credentialRef`
  // The record's folders whose `auth` has a `credentialRef`; kept even when none has, as long
  // as the record has a `folders` list.
  std::optional<std::vector<ProtectedFolder>> folders;

  bool empty() const { return !secret_ref && !auth && !folders; }
};

// Identifier text to what the new document protects under it.
using ProtectedMap = std::unordered_map<std::string, ProtectedEntry>;

struct protect_backup {
  protect_backup() = delete;

  // Walks `next` depth first: every object with a string `id` contributes its entry (a later
  // object with the same id replaces an earlier entry). Presence of `secretRef` and
  // `credentialRef` is what counts, not their type.
  static ProtectedMap collect(const json::Value& next);

  // Walks `previous` depth first: an object whose `id` is in `map` gets an empty `value` and the
  // entry's `secretRef`, the entry's `auth`, and for each of its folders whose `path` equals an
  // entry folder's path (the first such; absent equals absent only) that folder's `auth`.
  static void apply(json::Value& previous, const ProtectedMap& map);
};

// Scrubs `previous` (changing it) with what `next` keeps in the keychain.
void protect_backup(json::Value& previous, const json::Value& next);

}  // namespace storage
