/*
 * Stores checked flow reports as rows of flow_runs and reads them back for one flow. Both save
 * functions run the check before the database is opened, then share one path that writes the row
 * and trims the table inside a single transaction. Listing parses each stored payload back into
 * JSON.
 */
#include "history/flow_reports.h"

#include "history/clock.h"
#include "history/database.h"
#include "history/flow_summary_check.h"
#include "json/reader.h"
#include "json/writer.h"

namespace history {
namespace {

// Saving an id again drops its old row, so the report's place in the order follows the new
// created_at.
constexpr const char* kReplace =
    "INSERT OR REPLACE INTO flow_runs(id,created_at,flow_id,payload) VALUES(?1,?2,?3,?4)";
// The limit spans all flows, so a 51st report can push out the oldest one of another flow. A row
// stamped older than 50 others is itself removed by the save that wrote it, and that save still
// succeeds.
constexpr const char* kPrune =
    "DELETE FROM flow_runs WHERE id NOT IN (SELECT id FROM flow_runs ORDER BY created_at DESC,id "
    "DESC LIMIT 50)";
constexpr const char* kList =
    "SELECT payload FROM flow_runs WHERE flow_id=?1 ORDER BY created_at DESC,id DESC LIMIT 50";
static_assert(kFlowReportLimit == 50, "kPrune and kList keep kFlowReportLimit rows");

// Only for reports that passed check_flow_summary: the lookup is dereferenced untested, and the
// check is what guarantees that id and flowId are strings. The view points into the report.
std::string_view member_text(const json::Value& report, std::string_view name) {
  return report.as_object().find(name)->as_string();
}

tolvane::Result<void> replace(sql::Connection& db, std::int64_t created_at,
                              const json::Value& report) {
  auto statement = sql::Statement::prepare(db, kReplace);
  if (!statement) return tolvane::Error{statement.error()};
  const std::string payload = json::write_compact(report);
  // All four binds run while the list is built; the loop then returns the first failure in
  // parameter order.
  for (auto bound : {statement->bind(1, member_text(report, "id")), statement->bind(2, created_at),
                     statement->bind(3, member_text(report, "flowId")),
                     statement->bind(4, std::string_view(payload))}) {
    if (!bound) return bound;
  }
  return statement->run();
}

tolvane::Result<void> store(const std::filesystem::path& path, std::int64_t created_at,
                            const json::Value& report) {
  auto db = open(path);
  if (!db) return tolvane::Error{db.error()};
  // Declared after db, so it is destroyed first, while the connection is still open.
  auto transaction = sql::Transaction::begin(*db);
  if (!transaction) return tolvane::Error{transaction.error()};
  if (auto replaced = replace(*db, created_at, report); !replaced) return replaced;
  // Runs after the insert so that the new row counts towards the 50.
  if (auto pruned = db->execute(kPrune); !pruned) return pruned;
  return transaction->commit();
}

}  // namespace

tolvane::Result<void> save_flow_summary_at(const std::filesystem::path& path,
                                           std::int64_t created_at, const json::Value& report) {
  if (auto checked = check_flow_summary(report); !checked) return checked;
  return store(path, created_at, report);
}

tolvane::Result<void> save_flow_summary(const std::filesystem::path& path,
                                        const json::Value& report) {
  // Checked before the clock is read, so an invalid report gets the check's text even when the
  // clock would fail too.
  if (auto checked = check_flow_summary(report); !checked) return checked;
  auto created_at = now_ms();
  if (!created_at) return tolvane::Error{created_at.error()};
  return store(path, *created_at, report);
}

tolvane::Result<json::Array> list_flow_summaries(const std::filesystem::path& path,
                                                 std::string_view flow_id) {
  auto db = open(path);
  if (!db) return tolvane::Error{db.error()};
  auto statement = sql::Statement::prepare(*db, kList);
  if (!statement) return tolvane::Error{statement.error()};
  if (auto bound = statement->bind(1, flow_id); !bound) return tolvane::Error{bound.error()};
  json::Array reports;
  for (;;) {
    auto row = statement->step();
    if (!row) return tolvane::Error{row.error()};
    if (!*row) return reports;
    // One payload that does not parse fails the whole list; the reports read so far are discarded.
    auto report = json::parse(statement->text(0));
    if (!report) return tolvane::Error{report.error()};
    reports.push_back(std::move(*report));
  }
}

}  // namespace history
