// The assertion part of the workspace check: each step's assertion list, the target of every
// assertion, then its fields and an operator its target accepts. Assertion identifiers are
// unique within their step.
#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_set>

#include "storage/validate_fields.h"

namespace storage::checks {
namespace {

constexpr std::size_t kMaxAssertions = 50;
constexpr std::size_t kMaxNameChars = 200;
constexpr std::size_t kMaxPathChars = 1'024;
constexpr std::size_t kMaxExpectedChars = 65'536;

// The operators a target accepts; empty for a text that names no target.
std::span<const std::string_view> operators_for(std::string_view target) {
  // Static storage keeps these tables alive after the return, since the span handed back only
  // points at them.
  static constexpr std::string_view kStatus[] = {"equals", "notEquals"};
  static constexpr std::string_view kDuration[] = {"equals", "lessThan", "greaterThan"};
  static constexpr std::string_view kHeader[] = {"exists", "notExists", "equals", "notEquals",
                                                 "contains"};
  static constexpr std::string_view kJson[] = {"exists",   "notExists", "equals",   "notEquals",
                                               "contains", "type",      "lessThan", "greaterThan"};
  static constexpr std::string_view kBody[] = {"equals", "notEquals", "contains"};
  if (target == "status") return kStatus;
  if (target == "duration") return kDuration;
  if (target == "header") return kHeader;
  if (target == "json") return kJson;
  if (target == "body") return kBody;
  return {};
}

bool accepts(std::span<const std::string_view> operators, const std::string* name) {
  // The name is null when the operator key is absent or holds something other than a string.
  if (name == nullptr) return false;
  for (std::string_view accepted : operators) {
    if (*name == accepted) return true;
  }
  return false;
}

// The order of this chain matters: is_string("id") must pass before string("id") is dereferenced,
// because string() returns null for an absent or non-string key. The insert reports false for an
// id already in the set, so a second "a1" in one step fails. The operator is compared with the
// list its target chose: "lessThan" passes for "duration" but fails for "status".
bool rule_is_valid(const Fields& assertion, std::span<const std::string_view> operators,
                   std::unordered_set<std::string_view>& seen_ids) {
  return assertion.is_string("id", kMaxNameChars) &&
         seen_ids.insert(*assertion.string("id")).second &&
         assertion.is_string("name", kMaxNameChars) && assertion.is_string("path", kMaxPathChars) &&
         assertion.is_string("expected", kMaxExpectedChars) && assertion.is_bool("enabled") &&
         accepts(operators, assertion.string("operator"));
}

}  // namespace

tolvane::Result<void> check_assertions(const json::Value& step) {
  const json::Value* assertions = Fields(step).find("assertions");
  // The list is required: an absent key or a null fails in the same way as a list of 51. An empty
  // list passes.
  if (!is_list_of_at_most(assertions, kMaxAssertions)) return tolvane::fail("Akış testleri bozuk.");
  // The set stores views of the id strings inside the step, so the document must stay unchanged
  // while it is in use. It is created anew for each call, which lets two steps use the same id.
  std::unordered_set<std::string_view> seen_ids;
  for (const json::Value& element : assertions->as_array()) {
    const Fields assertion(element);
    const std::string* target = assertion.string("target");
    // A missing or non-string target becomes a default view that equals none of the five names, so
    // the single empty() test below covers it together with an unknown target.
    const auto operators = operators_for(target == nullptr ? std::string_view() : *target);
    // The target is settled before the other fields, so an assertion with both a bad target and a
    // bad id reports the target.
    if (operators.empty()) return tolvane::fail("Akış test hedefi bozuk.");
    if (!rule_is_valid(assertion, operators, seen_ids)) {
      return tolvane::fail("Akış test kuralı bozuk.");
    }
  }
  return {};
}

}  // namespace storage::checks
