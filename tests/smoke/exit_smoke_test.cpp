// The end of the desktop application with work in flight: quitting in the same turn as a report
// save and a burst of report listings (the interface does so when a flow run's report settles at
// a close) ends the process with status 0, and every report it was given is stored; a send still
// waiting on its server is cancelled, not waited for.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "display_suite.h"
#include "history/database.h"
#include "history/sqlite.h"
#include "json/reader.h"
#include "support/loopback_server.h"

namespace {

using smoke::data_dir;
using smoke::Desktop;
using smoke::milliseconds;

// Each round is a start and an exit; a fault that shows in a few exits of a hundred needs many.
// Run the case with --gtest_repeat for more.
constexpr int kRounds = 8;

// The first column of every row `query` gives, read as any reader of the history database would.
std::vector<std::string> stored(const std::filesystem::path& home, const char* query) {
  std::vector<std::string> values;
  auto connection = history::open(history::db_path(data_dir(home)));
  if (!connection) return values;
  auto statement = history::sql::Statement::prepare(*connection, query);
  if (!statement) return values;
  while (true) {
    auto row = statement->step();
    if (!row || !*row) break;
    values.push_back(statement->text(0));
  }
  return values;
}

std::set<std::string> stored_report_ids(const std::filesystem::path& home) {
  const auto ids = stored(home, "SELECT id FROM flow_runs");
  return {ids.begin(), ids.end()};
}

// Saves the report `saved` and waits for it; then, in one later turn, posts a save of `posted`,
// eight listings and quit_app without waiting for any of them.
std::string burst_script(const std::string& saved, const std::string& posted) {
  return R"js(
const shell = window.__TOLVANE_SHELL__;
const report = (id) => ({
  id, flowId: 'f1', flow: 'Login flow', status: 'failed', startedAt: '2024-05-01T10:00:00.000Z',
  durationMs: 12,
  steps: [{ step: 1, stepId: 's1', name: 'Login', status: 'failed', httpStatus: 401,
            durationMs: 8, warningCount: 0,
            tests: [{ id: 't1', name: 'status is 200', passed: false,
                      message: 'expected 200, got 401' }] }],
});
await shell.invoke('save_flow_report', { report: report()js" +
         smoke::js_string(saved) + R"js() });
setTimeout(() => {
  shell.invoke('save_flow_report', { report: report()js" +
         smoke::js_string(posted) + R"js() }).catch(() => {});
  for (let i = 0; i < 8; i++) shell.invoke('list_flow_reports', { flowId: 'f1' }).catch(() => {});
  shell.invoke('quit_app', {}).catch(() => {});
}, 50);
return true;)js";
}

class ExitSmokeTest : public smoke::DisplaySuite {};

TEST_F(ExitSmokeTest, QuittingWithReportWorkInFlightEndsWithZeroAndKeepsEveryReport) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto app = Desktop::start(display_->name());
    const std::string saved = "run-" + std::to_string(round) + "-saved";
    const std::string posted = "run-" + std::to_string(round) + "-posted";
    ASSERT_EQ(app->js(burst_script(saved, posted)), json::Value(true));
    EXPECT_EQ(app->wait_exit(milliseconds(20000)), 0);
    EXPECT_EQ(stored_report_ids(app->home()), (std::set<std::string>{posted, saved}));
  }
}

TEST_F(ExitSmokeTest, QuittingWhileASendWaitsOnItsServerCancelsIt) {
  auto server =
      loopback::Server::start([](const loopback::Request&) { return loopback::Reply::stall(); });
  auto app = Desktop::start(display_->name());
  ASSERT_EQ(app->js("window.__TOLVANE_SHELL__.invoke('send_request', { id: 'stalled',"
                    "  input: { method: 'GET', url: " +
                    smoke::js_string(server->url("/")) +
                    ", headers: [], timeout: 300 },"
                    "  context: { collectionId: 'c1', requestId: 'r1', name: 'Stalled' } })"
                    "  .catch(() => {});"
                    "return true;"),
            json::Value(true));
  ASSERT_TRUE(
      smoke::eventually([&] { return server->requests().size() == 1; }, milliseconds(10000)));
  ASSERT_EQ(app->js("setTimeout(() => window.__TOLVANE_SHELL__.invoke('quit_app', {})"
                    "  .catch(() => {}), 50);"
                    "return true;"),
            json::Value(true));
  EXPECT_EQ(app->wait_exit(milliseconds(20000)), 0);
  // Its outcome was recorded before the end: the cancellation, not a wait cut short.
  const auto payloads = stored(app->home(), "SELECT payload FROM exchanges WHERE id = 'stalled'");
  ASSERT_EQ(payloads.size(), 1u);
  auto entry = json::parse(payloads[0]);
  ASSERT_TRUE(entry && entry->is_object()) << payloads[0];
  const json::Value* error = entry->as_object().find("error");
  ASSERT_NE(error, nullptr) << payloads[0];
  EXPECT_EQ(*error, json::Value("İstek iptal edildi.")) << payloads[0];
}

}  // namespace
