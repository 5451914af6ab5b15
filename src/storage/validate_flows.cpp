// The flow part of the workspace check: the flow list, each flow's head, scope, environment
// choices and steps. Flow identifiers are unique across the document, step identifiers within
// their flow.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "storage/validate_fields.h"

namespace storage::checks {
namespace {

constexpr std::size_t kMaxFlows = 100;
constexpr std::size_t kMaxSteps = 100;
constexpr std::size_t kMaxNameChars = 200;
constexpr std::size_t kMaxDescriptionChars = 10'000;
constexpr std::size_t kMaxEnvironmentBytes = 200;
constexpr std::uint64_t kMaxDelayMs = 300'000;

using SeenIds = std::unordered_set<std::string_view>;

// Called once `id` is known to hold a string; false when the text was seen before.
bool is_new_id(const Fields& record, SeenIds& seen) {
  return seen.insert(*record.string("id")).second;
}

bool flow_head_is_valid(const Fields& flow, SeenIds& flow_ids) {
  return flow.is_string("id", kMaxNameChars) && is_new_id(flow, flow_ids) &&
         flow.is_string("name", kMaxNameChars) &&
         flow.is_string("description", kMaxDescriptionChars) &&
         flow.is_one_of("failurePolicy", {"continue", "stop"});
}

bool scope_is_valid(const Fields& flow) {
  return flow.find("variableScope") == nullptr ||
         flow.is_one_of("variableScope", {"persist", "run"});
}

// Environment choices: names and values are counted in UTF-8 bytes.
bool environments_are_valid(const Fields& flow) {
  const json::Value* environments = flow.find("environments");
  if (environments == nullptr) return true;
  if (!environments->is_object()) return false;
  for (const auto& [name, value] : environments->as_object()) {
    if (name.size() > kMaxEnvironmentBytes || !value.is_string() ||
        value.as_string().size() > kMaxEnvironmentBytes) {
      return false;
    }
  }
  return true;
}

bool delay_is_valid(const Fields& step) {
  const json::Value* delay = step.find("delayMs");
  if (delay == nullptr || !delay->is_number()) return false;
  const auto milliseconds = delay->as_u64();  // judged on the text: no sign, fraction, exponent
  return milliseconds.has_value() && *milliseconds <= kMaxDelayMs;
}

bool step_is_valid(const Fields& step, SeenIds& step_ids) {
  for (std::string_view key : {"id", "collectionId", "requestId", "name"}) {
    if (!step.is_string(key, kMaxNameChars)) return false;
  }
  return is_new_id(step, step_ids) && step.is_bool("enabled") && step.is_bool("breakpoint") &&
         delay_is_valid(step);
}

tolvane::Result<void> check_steps(const Fields& flow) {
  const json::Value* steps = flow.find("steps");
  if (!is_list_of_at_most(steps, kMaxSteps)) return tolvane::fail("Akış adımları bozuk.");
  SeenIds step_ids;
  for (const json::Value& step : steps->as_array()) {
    if (!step_is_valid(Fields(step), step_ids)) return tolvane::fail("Akış adımı bozuk.");
    if (auto assertions = check_assertions(step); !assertions.ok()) return assertions;
  }
  return {};
}

tolvane::Result<void> check_flow(const Fields& flow, SeenIds& flow_ids) {
  if (!flow_head_is_valid(flow, flow_ids)) return tolvane::fail("Akış bilgileri bozuk.");
  if (!scope_is_valid(flow)) return tolvane::fail("Akış kapsamı bozuk.");
  if (!environments_are_valid(flow)) return tolvane::fail("Akış ortamı bozuk.");
  return check_steps(flow);
}

}  // namespace

tolvane::Result<void> check_flows(const json::Value* flows) {
  if (flows == nullptr) return {};
  if (!is_list_of_at_most(flows, kMaxFlows)) return tolvane::fail("Akış listesi bozuk.");
  SeenIds flow_ids;
  for (const json::Value& flow : flows->as_array()) {
    if (auto checked = check_flow(Fields(flow), flow_ids); !checked.ok()) return checked;
  }
  return {};
}

}  // namespace storage::checks
