/*
 * Turns the JSON `context` argument of a send into a Context. The object form and the array form
 * are both reduced to four value pointers in the order of kKeys, so one reader applies the same
 * checks and wording to either. The first field that fails ends the reading, and its message is
 * the result.
 */
#include "history/context.h"

#include <array>
#include <string_view>

namespace history {
namespace {

using tolvane::Result;

// The order ties the object lookups to the members of Context: swapping two keys would put each
// one's value into the other's member and misname the errors of the array form.
constexpr std::array<std::string_view, 4> kKeys{"collectionId", "requestId", "name",
                                                "environmentId"};

tolvane::Error type_error(std::string_view key, std::string_view expected) {
  return tolvane::fail("invalid type for `" + std::string(key) + "`: expected " +
                       std::string(expected));
}

Result<std::string> required_text(const json::Value* value, std::string_view key) {
  if (value == nullptr) return tolvane::fail("missing field `" + std::string(key) + "`");
  if (!value->is_string()) return type_error(key, "a string");
  return value->as_string();
}

// An empty string stays a present value; it is not turned into none.
Result<std::optional<std::string>> optional_text(const json::Value* value, std::string_view key) {
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return type_error(key, "a string or null");
  return std::optional<std::string>(value->as_string());
}

// Reads the four fields from their values in declaration order; a null pointer is an absent one.
Result<Context> read_fields(const std::array<const json::Value*, 4>& fields) {
  auto collection = required_text(fields[0], kKeys[0]);
  if (!collection) return tolvane::Error{collection.error()};
  auto request = required_text(fields[1], kKeys[1]);
  if (!request) return tolvane::Error{request.error()};
  auto name = required_text(fields[2], kKeys[2]);
  if (!name) return tolvane::Error{name.error()};
  auto environment = optional_text(fields[3], kKeys[3]);
  if (!environment) return tolvane::Error{environment.error()};
  return Context{std::move(*collection), std::move(*request), std::move(*name),
                 std::move(*environment)};
}

}  // namespace

tolvane::Result<Context> read_context(const json::Value& value) {
  if (value.is_object()) {
    const auto& object = value.as_object();
    return read_fields({object.find(kKeys[0]), object.find(kKeys[1]), object.find(kKeys[2]),
                        object.find(kKeys[3])});
  }
  if (value.is_array()) {
    const auto& items = value.as_array();
    // The size is settled before four elements are indexed below. An array without an environment
    // must still hold null as its fourth element, since three elements are refused.
    if (items.size() != kKeys.size()) {
      return tolvane::fail("invalid length " + std::to_string(items.size()) +
                           ", expected struct Context with 4 elements");
    }
    return read_fields({&items[0], &items[1], &items[2], &items[3]});
  }
  return tolvane::fail("invalid type: expected struct Context");
}

}  // namespace history
