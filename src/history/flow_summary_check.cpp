/*
 * Decides whether a flow report may be stored, working from the outside in: the report's keys and
 * size, its own fields, the step list, then each step with its tests. The first broken rule ends
 * the check with a fixed text for that group of rules. Objects are closed, so one unknown key
 * refuses the whole report. Code that stores a report relies on this check for the presence and
 * type of the fields it reads.
 */
#include "history/flow_summary_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string_view>

#include "json/writer.h"

namespace history {
namespace {

using Keys = std::span<const std::string_view>;

constexpr std::array<std::string_view, 7> kReportKeys{"id",     "flow",      "steps",     "flowId",
                                                      "status", "startedAt", "durationMs"};
constexpr std::array<std::string_view, 8> kStepKeys{
    "step", "stepId", "name", "status", "httpStatus", "durationMs", "tests", "warningCount"};
constexpr std::array<std::string_view, 4> kTestKeys{"id", "name", "passed", "message"};

// Rejects extra keys only; a missing key is left to the field checks.
bool only_keys(const json::Object& object, Keys allowed) {
  for (const auto& member : object) {
    if (std::find(allowed.begin(), allowed.end(), member.first) == allowed.end()) return false;
  }
  return true;
}

// The limit counts bytes, not characters: in UTF-8 a letter such as ş takes two, so 400 of them
// fill a limit of 800.
bool text_within(const json::Value* value, std::size_t max_bytes) {
  return value != nullptr && value->is_string() && value->as_string().size() <= max_bytes;
}

// Absent means the key is not there. An explicit null is a value that is not a string, so it is
// refused.
bool absent_or_text_within(const json::Value* value, std::size_t max_bytes) {
  return value == nullptr || text_within(value, max_bytes);
}

// The decimal exponent of a number's first significant digit (1.5e3 → 3, 0.02 → -2); used to
// tell an overflow (not finite) from an underflow (finite, near zero) of a double.
long magnitude(std::string_view text) {
  std::size_t e = text.find_first_of("eE");
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = text.substr(e + 1);
    // std::from_chars takes no leading plus; left in place, it would make the parse fail and even
    // a small exponent count as 100000.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc()) {
      // An exponent too long for a long keeps only its direction: 1e99999999999999999999 counts as
      // 100000.
      exponent = digits.starts_with('-') ? -100000 : 100000;
    }
  }
  std::string_view mantissa = text.substr(0, e);
  std::size_t point = mantissa.find('.');
  std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return -100000;  // zero
  // Without a point the whole part ends with the mantissa: 120e400 has point 3 and first 0, which
  // gives 400 + 2 = 402. For 0.02, point 1 and first 3 give -2.
  if (point == std::string_view::npos) point = mantissa.size();
  return exponent +
         (first < point ? static_cast<long>(point - first - 1) : -static_cast<long>(first - point));
}

// A JSON number that a double holds as a finite value not below zero (-0 included).
bool finite_non_negative(const json::Value* value) {
  if (value == nullptr || !value->is_number()) return false;
  std::string_view text = value->as_number().text;
  double number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The error code is the same for both directions and number is left unset, so the text decides:
  // 1e400 has magnitude 400 and is refused, 1e-400 has -400 and passes as zero, as does -1e-400.
  if (ec == std::errc::result_out_of_range) {
    if (magnitude(text) >= 0) return false;  // too large for a double: not finite
    number = 0;                              // too small: rounds to zero
  } else if (ec != std::errc() || !std::isfinite(number)) {
    return false;
  }
  return !(number < 0);
}

bool absent_or_finite_non_negative(const json::Value* value) {
  return value == nullptr || finite_non_negative(value);
}

tolvane::Result<void> check_report_fields(const json::Object& report) {
  // A missing key fails here as well, which the dereference of status after the loop depends on.
  for (std::string_view key : {"id", "flowId", "flow", "status"}) {
    if (!text_within(report.find(key), 800)) return tolvane::fail(kInvalidSummaryField);
  }
  const std::string& status = report.find("status")->as_string();
  // Compared exactly, case included. A step's status is looser: any text of at most 100 bytes
  // passes.
  bool known_status = status == "completed" || status == "failed" || status == "cancelled";
  if (!known_status || !absent_or_text_within(report.find("startedAt"), 200) ||
      !absent_or_finite_non_negative(report.find("durationMs"))) {
    return tolvane::fail(kInvalidReportStatus);
  }
  return {};
}

// The message is required even when there is nothing to say: an empty string passes, a missing key
// does not.
bool valid_test(const json::Value& test) {
  if (!test.is_object() || !only_keys(test.as_object(), kTestKeys)) return false;
  const auto& object = test.as_object();
  const json::Value* passed = object.find("passed");
  return passed != nullptr && passed->is_bool() && absent_or_text_within(object.find("id"), 800) &&
         text_within(object.find("name"), 800) && text_within(object.find("message"), 8000);
}

// The step number and warningCount must be present, while httpStatus and durationMs may be left
// out. Fractions pass in all four, since only finiteness and sign are tested.
bool valid_step_fields(const json::Object& step) {
  return absent_or_text_within(step.find("stepId"), 800) && text_within(step.find("name"), 800) &&
         text_within(step.find("status"), 100) && finite_non_negative(step.find("step")) &&
         finite_non_negative(step.find("warningCount")) &&
         absent_or_finite_non_negative(step.find("httpStatus")) &&
         absent_or_finite_non_negative(step.find("durationMs"));
}

bool valid_tests(const json::Value* tests) {
  // An empty list passes, a missing one does not; the 51st test refuses the report.
  if (tests == nullptr || !tests->is_array() || tests->as_array().size() > 50) return false;
  for (const auto& test : tests->as_array()) {
    if (!valid_test(test)) return false;
  }
  return true;
}

tolvane::Result<void> check_step(const json::Value& step) {
  // Keys come before fields, so a step with both an unknown key and a bad value is answered with
  // kStepNotAllowed.
  if (!step.is_object() || !only_keys(step.as_object(), kStepKeys)) {
    return tolvane::fail(kStepNotAllowed);
  }
  if (!valid_step_fields(step.as_object())) return tolvane::fail(kInvalidStepField);
  if (!valid_tests(step.as_object().find("tests"))) return tolvane::fail(kInvalidTestSummary);
  return {};
}

}  // namespace

tolvane::Result<void> check_flow_summary(const json::Value& report) {
  // The object test must stay first, because as_object follows it. Size is measured on the compact
  // form, the same form the store writes, so the spacing of the incoming text does not count.
  if (!report.is_object() || !only_keys(report.as_object(), kReportKeys) ||
      json::write_compact(report).size() > kMaxReportBytes) {
    return tolvane::fail(kInvalidSummary);
  }
  const auto& object = report.as_object();
  if (auto fields = check_report_fields(object); !fields) return fields;
  const json::Value* steps = object.find("steps");
  if (steps == nullptr || !steps->is_array() || steps->as_array().size() > 100) {
    return tolvane::fail(kInvalidStepList);
  }
  for (const auto& step : steps->as_array()) {
    if (auto checked = check_step(step); !checked) return checked;
  }
  return {};
}

}  // namespace history
