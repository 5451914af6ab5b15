/*
 * Checks how flow reports are validated, stored, listed and trimmed, using a real SQLite file in a
 * temporary directory. Tests start from one valid report, change single fields through references
 * into it, save it and read it back by flow id. Where order or trimming matters, the save takes an
 * explicit time so that the result does not depend on the clock. The refusal table pairs each
 * broken report with the exact message expected, and the test of the limits is its counterpart on
 * the accepted side.
 */
#include "history/flow_reports.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "history/commands.h"
#include "history/flow_summary_check.h"
#include "history_fixture.h"
#include "json/writer.h"

namespace {

using history_test::parse;
using history_test::query_number;
using history_test::TempDir;

// A report as the interface's writer produces it: one step with one test.
json::Value valid_report(const std::string& id = "run-1", const std::string& flow_id = "f1") {
  // The two empty ids are filled from the arguments below; the other values are the same in each
  // report.
  json::Value report = parse(R"({
    "id": "", "flowId": "", "flow": "Login flow", "status": "failed",
    "startedAt": "2024-05-01T10:00:00.000Z", "durationMs": 1532,
    "steps": [{"step": 1, "stepId": "s1", "name": "Giriş", "status": "failed",
               "httpStatus": 401, "durationMs": 88, "warningCount": 0,
               "tests": [{"id": "t1", "name": "status is 200", "passed": false,
                          "message": "expected 200, got 401"}]}]
  })");
  report.as_object().set("id", id);
  report.as_object().set("flowId", flow_id);
  return report;
}

// Gives a reference into the report, so edits change the report itself. It relies on "steps" being
// present with at least one entry, and the reference must not be used after the steps are
// replaced.
json::Object& step_of(json::Value& report) {
  return report.as_object().find("steps")->as_array()[0].as_object();
}

// Reaches the test through the first step, so that step must still have its "tests" with at least
// one entry.
json::Object& test_of(json::Value& report) {
  return step_of(report).find("tests")->as_array()[0].as_object();
}

std::vector<std::string> listed_ids(const std::filesystem::path& db, const std::string& flow) {
  auto listed = history::list_flow_reports(db, flow);
  // ASSERT cannot be used in a function that returns a value, so a failure is noted here and the
  // early return below keeps the missing list from being read.
  EXPECT_TRUE(listed.ok()) << listed.error();
  std::vector<std::string> ids;
  if (!listed.ok()) return ids;
  for (const auto& r : listed->as_array()) ids.push_back(r.as_object().find("id")->as_string());
  return ids;
}

TEST(FlowReports, StoresCompactSortedAndListsItBack) {
  TempDir dir;
  auto saved = history::save_flow_report(dir.db(), valid_report());
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(saved->is_null());
  auto listed = history::list_flow_reports(dir.db(), "f1");
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_EQ(listed->as_array().size(), 1u);
  // Compares the whole value, so a field lost or altered between saving and listing fails the
  // test.
  EXPECT_EQ(listed->as_array()[0], valid_report());
  EXPECT_TRUE(history::list_flow_reports(dir.db(), "other")->as_array().empty());
}

TEST(FlowReports, SavingAnIdAgainReplacesItsRowAndMovesItFirst) {
  TempDir dir;
  ASSERT_TRUE(history::save_flow_summary_at(dir.db(), 100, valid_report("run-1")).ok());
  ASSERT_TRUE(history::save_flow_summary_at(dir.db(), 200, valid_report("run-2")).ok());
  auto again = valid_report("run-1");
  again.as_object().set("status", "cancelled");
  ASSERT_TRUE(history::save_flow_summary_at(dir.db(), 300, again).ok());
  // run-1 was saved last, at 300, so it comes before run-2 from 200. Two ids after three saves
  // show that the old row was replaced and not kept beside the new one.
  EXPECT_EQ(listed_ids(dir.db(), "f1"), (std::vector<std::string>{"run-1", "run-2"}));
  EXPECT_EQ(history::list_flow_reports(dir.db(), "f1")->as_array()[0], again);
}

TEST(FlowReports, KeepsFiftyOverAllFlowsAndOrdersSameMillisecondById) {
  TempDir dir;
  // Reports a0 to a49 at times 1000 to 1049 fill the limit of 50 exactly, so nothing is dropped
  // yet.
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(
        history::save_flow_summary_at(dir.db(), 1000 + i, valid_report("a" + std::to_string(i)))
            .ok());
  }
  // This is the 51st report and belongs to another flow. The limit counts all flows together, so
  // a0 goes and f1 is left with 49.
  ASSERT_TRUE(history::save_flow_summary_at(dir.db(), 5000, valid_report("b0", "f2")).ok());
  auto flow_a = listed_ids(dir.db(), "f1");
  ASSERT_EQ(flow_a.size(), 49u);
  EXPECT_EQ(flow_a.front(), "a49");
  EXPECT_EQ(flow_a.back(), "a1");  // a0, the oldest of all, was pushed out by flow f2
  EXPECT_EQ(query_number(dir.db(), "SELECT count(*) FROM flow_runs"), 50);

  TempDir same;
  // All three share time 7 and are saved in the order b, c, a. The expected c, b, a is descending
  // by id and matches neither the saving order nor its reverse.
  for (const char* id : {"r-b", "r-c", "r-a"}) {
    ASSERT_TRUE(history::save_flow_summary_at(same.db(), 7, valid_report(id)).ok());
  }
  EXPECT_EQ(listed_ids(same.db(), "f1"), (std::vector<std::string>{"r-c", "r-b", "r-a"}));
}

// One row of the refusal table: `change` breaks a valid report in place, `text` is the exact error
// expected and `label` names the row when a check fails.
struct RefusalCase {
  const char* label;
  std::function<void(json::Value&)> change;
  const char* text;
};

TEST(FlowReports, RefusesInvalidReportsWithTheFirstFailingCheckAndStoresNothing) {
  using history::kInvalidReportStatus, history::kInvalidStepField, history::kInvalidStepList,
      history::kInvalidSummary, history::kInvalidSummaryField, history::kInvalidTestSummary,
      history::kStepNotAllowed;
  // 8000 bytes is the longest message accepted; the case that uses this adds one more "m" to go
  // over it.
  const std::string long_message(8000, 'm');
  // The messages alone come to 500 × 100 × 50 = 2,500,000 bytes, so the total size is the only
  // limit broken.
  const std::string medium_message(500, 'm');  // 100 × 50 of these pass every field limit
  const std::vector<RefusalCase> cases = {
      {"not an object", [](json::Value& r) { r = json::Array{}; }, kInvalidSummary},
      {"unknown key", [](json::Value& r) { r.as_object().set("body", "x"); }, kInvalidSummary},
      {"over 2,000,000 bytes",
       [&](json::Value& r) {
         json::Array steps;
         for (int s = 0; s < 100; ++s) {
           // Copies the step, so the report stays whole while the new list is built from it.
           json::Value step = json::Value(step_of(r));
           json::Array tests;
           for (int t = 0; t < 50; ++t) {
             json::Value test = json::Value(test_of(r));
             test.as_object().set("message", medium_message);
             tests.push_back(std::move(test));
           }
           step.as_object().set("tests", std::move(tests));
           steps.push_back(std::move(step));
         }
         // Set only after the loops, because step_of and test_of read the old steps on each pass.
         r.as_object().set("steps", std::move(steps));
       },
       kInvalidSummary},
      {"id of 801 bytes", [](json::Value& r) { r.as_object().set("id", std::string(801, 'i')); },
       kInvalidSummaryField},
      {"flow missing", [](json::Value& r) { r.as_object().erase("flow"); }, kInvalidSummaryField},
      {"unknown status", [](json::Value& r) { r.as_object().set("status", "done"); },
       kInvalidReportStatus},
      {"startedAt of 201 bytes",
       [](json::Value& r) { r.as_object().set("startedAt", std::string(201, '2')); },
       kInvalidReportStatus},
      {"negative duration",
       [](json::Value& r) { r.as_object().set("durationMs", json::Number{"-1"}); },
       kInvalidReportStatus},
      {"duration beyond a double",
       [](json::Value& r) { r.as_object().set("durationMs", json::Number{"1e400"}); },
       kInvalidReportStatus},
      {"duration as text", [](json::Value& r) { r.as_object().set("durationMs", "5"); },
       kInvalidReportStatus},
      {"steps missing", [](json::Value& r) { r.as_object().erase("steps"); }, kInvalidStepList},
      {"101 steps",
       [](json::Value& r) {
         // 101 copies of the one valid step, so only their number is wrong.
         r.as_object().set("steps", json::Array(101, json::Value(step_of(r))));
       },
       kInvalidStepList},
      {"step not an object",
       [](json::Value& r) { r.as_object().find("steps")->as_array()[0] = "x"; }, kStepNotAllowed},
      {"step with an extra key", [](json::Value& r) { step_of(r).set("body", "x"); },
       kStepNotAllowed},
      {"warningCount missing", [](json::Value& r) { step_of(r).erase("warningCount"); },
       kInvalidStepField},
      {"step status of 101 bytes",
       [](json::Value& r) { step_of(r).set("status", std::string(101, 's')); }, kInvalidStepField},
      {"stepId null", [](json::Value& r) { step_of(r).set("stepId", nullptr); }, kInvalidStepField},
      {"51 tests",
       [](json::Value& r) { step_of(r).set("tests", json::Array(51, json::Value(test_of(r)))); },
       kInvalidTestSummary},
      {"passed missing", [](json::Value& r) { test_of(r).erase("passed"); }, kInvalidTestSummary},
      {"message of 8,001 bytes",
       [&](json::Value& r) { test_of(r).set("message", long_message + "m"); }, kInvalidTestSummary},
      {"status checked before steps",
       [](json::Value& r) {
         // The report has two faults at once. Getting the status message shows that the report's
         // status is checked before the keys of its steps.
         r.as_object().set("status", "done");
         step_of(r).set("body", "x");
       },
       kInvalidReportStatus},
  };
  // All cases share one directory, so the file check at the end covers every refusal in the table.
  TempDir dir;
  for (const auto& c : cases) {
    // Built anew for each case; otherwise the faults would pile up and an earlier one could decide
    // the message.
    json::Value report = valid_report();
    c.change(report);
    auto refused = history::save_flow_report(dir.db(), report);
    // An accepted report stops the test here, since there would be no error to compare. A wrong
    // message only marks a failure, and the next cases still run.
    ASSERT_FALSE(refused.ok()) << c.label;
    EXPECT_EQ(refused.error(), c.text) << c.label;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.db())) << "a refused report opens nothing";
}

TEST(FlowReports, AcceptsTheLimitsAndOptionalFields) {
  TempDir dir;
  // Together with the refused cases this pins the limits from both sides: an id of 800 bytes
  // passes and 801 fails, a step status of 100 passes and 101 fails, a message of 8000 passes and
  // 8001 fails.
  json::Value at_limits = valid_report(std::string(800, 'i'));
  at_limits.as_object().erase("startedAt");
  // Negative zero equals zero as a number, so it passes where "-1" is refused; a check for a
  // leading minus sign would get this wrong.
  at_limits.as_object().set("durationMs", json::Number{"-0"});
  // Leaving stepId out is allowed, whereas the refusal table shows that setting it to null is not.
  step_of(at_limits).erase("stepId");
  step_of(at_limits).erase("httpStatus");
  step_of(at_limits).set("status", std::string(100, 's'));
  test_of(at_limits).erase("id");
  test_of(at_limits).set("message", std::string(8000, 'm'));
  auto saved = history::save_flow_report(dir.db(), at_limits);
  EXPECT_TRUE(saved.ok()) << saved.error();
}

TEST(FlowReports, AnUnreadableStoredReportFailsThatFlowsListingOnly) {
  TempDir dir;
  ASSERT_TRUE(history::save_flow_report(dir.db(), valid_report("ok", "f2")).ok());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.db().c_str(), &db), SQLITE_OK);
  // Plain SQL bypasses the validation in the save, which would refuse such a payload. The row is
  // placed in f1, away from the good report in f2.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO flow_runs(id,created_at,flow_id,payload) "
                         "VALUES('bad',1,'f1','[oops')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_FALSE(history::list_flow_reports(dir.db(), "f1").ok());
  // The good report must still be listed, so a broken row may only affect its own flow.
  EXPECT_EQ(listed_ids(dir.db(), "f2"), std::vector<std::string>{"ok"});
}

}  // namespace
