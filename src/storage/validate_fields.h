// Internal to the workspace check: a read-only view of one record's keys, and the checks of the
// document's parts, each returning the message of its first failure.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "json/value.h"
#include "support/result.h"

namespace storage::checks {

inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The keys of a record. A value that is not an object has no keys, so every check of a required
// key fails on it. Present means the key exists, whatever its value (null included).
class Fields {
 public:
  explicit Fields(const json::Value& value)
      : object_(value.is_object() ? &value.as_object() : nullptr) {}

  const json::Value* find(std::string_view key) const;
  // The key's text when it holds a string, else null.
  const std::string* string(std::string_view key) const;
  // A string of at most `max_chars` characters.
  bool is_string(std::string_view key, std::size_t max_chars = kNoLimit) const;
  // A string equal to one of `choices`.
  bool is_one_of(std::string_view key, std::initializer_list<std::string_view> choices) const;
  bool is_bool(std::string_view key) const;
  bool is_array(std::string_view key) const;
  bool is_absent_or_string(std::string_view key) const;
  bool is_absent_or_array(std::string_view key) const;

 private:
  const json::Object* object_;
};

// An array of at most `limit` elements; false for null (an absent key).
bool is_list_of_at_most(const json::Value* value, std::size_t limit);

// The optional list under `key`: absent passes, anything but an array fails with
// `list_message`, and the first element that fails `element_is_valid` with `element_message`.
template <class Check>
tolvane::Result<void> check_optional_list(const Fields& record, std::string_view key,
                                          Check element_is_valid, const char* list_message,
                                          const char* element_message) {
  if (!record.is_absent_or_array(key)) return tolvane::fail(list_message);
  const json::Value* list = record.find(key);
  if (list == nullptr) return {};
  for (const json::Value& element : list->as_array()) {
    if (!element_is_valid(Fields(element))) return tolvane::fail(element_message);
  }
  return {};
}

// The parts of the document, in the order the check runs them. `flows` is null when the key is
// absent; a collection check covers its environments, folders and requests.
tolvane::Result<void> check_flows(const json::Value* flows);
tolvane::Result<void> check_assertions(const json::Value& step);
tolvane::Result<void> check_collections(const json::Value* collections);
tolvane::Result<void> check_request(const json::Value& request);

}  // namespace storage::checks
