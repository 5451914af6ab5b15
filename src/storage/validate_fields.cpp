/*
 * Answers questions about a JSON record's keys through nullable pointers, so callers need no type
 * tests before asking. Every lookup goes through find(), and string() narrows its result to text
 * for the string checks. The pointers lead into the document itself, which must outlive the view
 * and stay unchanged while they are used.
 */
#include "storage/validate_fields.h"

#include "storage/text.h"

namespace storage::checks {

const json::Value* Fields::find(std::string_view key) const {
  return object_ == nullptr ? nullptr : object_->find(key);
}

const std::string* Fields::string(std::string_view key) const {
  const json::Value* value = find(key);
  return value != nullptr && value->is_string() ? &value->as_string() : nullptr;
}

bool Fields::is_string(std::string_view key, std::size_t max_chars) const {
  const std::string* text = string(key);
  // With the default kNoLimit the size test in chars_at_most() succeeds at once and no characters
  // are counted.
  return text != nullptr && chars_at_most(*text, max_chars);
}

bool Fields::is_one_of(std::string_view key,
                       std::initializer_list<std::string_view> choices) const {
  const std::string* text = string(key);
  if (text == nullptr) return false;
  for (std::string_view choice : choices) {
    if (*text == choice) return true;
  }
  return false;
}

bool Fields::is_bool(std::string_view key) const {
  const json::Value* value = find(key);
  return value != nullptr && value->is_bool();
}

bool Fields::is_array(std::string_view key) const {
  const json::Value* value = find(key);
  return value != nullptr && value->is_array();
}

bool Fields::is_absent_or_string(std::string_view key) const {
  const json::Value* value = find(key);
  // A key that holds null is present but no string, so it fails where a missing key passes.
  return value == nullptr || value->is_string();
}

bool Fields::is_absent_or_array(std::string_view key) const {
  const json::Value* value = find(key);
  return value == nullptr || value->is_array();
}

bool is_list_of_at_most(const json::Value* value, std::size_t limit) {
  // The array test must come before as_array(), and the limit is inclusive.
  return value != nullptr && value->is_array() && value->as_array().size() <= limit;
}

}  // namespace storage::checks
