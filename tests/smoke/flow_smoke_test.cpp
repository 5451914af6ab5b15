// A flow run through the real window against a loopback HTTP server: a flow of three saved
// requests, seeded into the workspace file before the start. The first step's response binding
// feeds the second step's address; a breakpoint on the second step holds it back until the user
// steps; the third step's test fails and so does the run. Each run's report lands in the history
// database's flow_runs table, and the page's run history compares the newest run with the one
// before. Closing the window while a run is paused stops the run, stores its report and exits.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config_values.h"
#include "desktop_session.h"
#include "history/database.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/loopback_server.h"

namespace {

using smoke::Desktop;
using smoke::eventually;
using smoke::milliseconds;
using smoke::VirtualDisplay;

// What the login answer carries in `order`, bound into the variable of the same name.
constexpr std::string_view kOrder = "ord-5521";

std::filesystem::path data_dir(const std::filesystem::path& home) {
  return home / ".local/share" / std::string(app::generated::kIdentifier);
}

std::string request_record(const std::string& id, const std::string& name, const std::string& url,
                           const std::string& bindings) {
  return R"({"id":")" + id + R"(","name":")" + name + R"(","method":"GET","url":")" + url +
         R"(","headers":[],"query":[],"body":"","bodyType":"none","folder":"","timeout":30,)"
         R"("responseBindings":)" +
         bindings + "}";
}

std::string step_record(int n, bool breakpoint, const std::string& assertions) {
  const std::string number = std::to_string(n);
  return R"({"id":"s)" + number + R"(","collectionId":"c1","requestId":"r)" + number +
         R"(","name":"","enabled":true,"breakpoint":)" + (breakpoint ? "true" : "false") +
         R"(,"delayMs":0,"assertions":)" + assertions + "}";
}

const std::string kStatusTest =
    R"([{"id":"ok","name":"HTTP 2xx","enabled":true,"target":"status","operator":"equals",)"
    R"("path":"","expected":"2xx"}])";

// One collection of three requests on the server and a flow over them, in the order they run.
// The third step checks a state the server never reports, and that it answers the first attempt:
// the first fails in every run, the second only from the second run on.
std::string seeded_workspace(const loopback::Server& server) {
  const std::string requests =
      request_record(
          "r1", "Login", server.url("/login"),
          R"([{"id":"b1","pointer":"/order","variable":"order","enabled":true,"secret":false}])") +
      "," + request_record("r2", "Order", server.url("/orders/{{order}}"), "[]") + "," +
      request_record("r3", "Check", server.url("/check"), "[]");
  const std::string check_tests =
      R"([{"id":"shipped","name":"Shipped","enabled":true,"target":"json","operator":"equals",)"
      R"("path":"/state","expected":"\"shipped\""},)"
      R"({"id":"first","name":"First attempt","enabled":true,"target":"json",)"
      R"("operator":"lessThan","path":"/attempt","expected":"2"}])";
  const std::string steps = step_record(1, false, kStatusTest) + "," +
                            step_record(2, true, kStatusTest) + "," +
                            step_record(3, false, check_tests);
  return R"({"version":1,"activeId":"r1","collections":[{"id":"c1","name":"Shop","variables":[)"
         R"({"id":"v1","key":"order","value":"unset","enabled":true}],"requests":[)" +
         requests +
         R"(]}],"flows":[{"id":"f1","name":"Order flow","description":"","failurePolicy":"stop",)"
         R"("variableScope":"run","environments":{},"steps":[)" +
         steps + "]}]}";
}

// Page helpers. Controls are found by their accessible names in Turkish or English (the
// interface follows the system language); states are read from the toolbar's phase badge and
// the board's step nodes.
constexpr std::string_view kPageHelpers = R"js(
const until = async (find, what) => {
  for (let i = 0; i < 600; i++) {
    const found = find();
    if (found) return found;
    await new Promise((done) => setTimeout(done, 25));
  }
  throw new Error('not found: ' + what + ' in ' + JSON.stringify(shown()));
};
const turn = () => new Promise((done) => setTimeout(done, 0));
const nameOf = (element) => (element.getAttribute('aria-label') || element.textContent).trim();
const button = (pattern, root) =>
  [...(root || document).querySelectorAll('button')].find((b) => !b.disabled && pattern.test(nameOf(b)));
const press = async (pattern, root) => {
  (await until(() => button(pattern, root), String(pattern))).click();
  await turn();
};
const toolbar = () => document.querySelector('.flow-toolbar');
const phase = () => {
  const badge = document.querySelector('.flow-phase');
  const found = badge && /phase-(\w+)/.exec(badge.className);
  return found ? found[1] : '';
};
const statusOf = (n) => {
  const node = document.querySelector('.flow-node[data-step-id="s' + n + '"]');
  const found = node && /status-(\w+)/.exec(node.className);
  return found ? found[1] : '';
};
const text = (selector) => { const e = document.querySelector(selector); return e ? e.textContent : ''; };
const shown = () => ({
  phase: phase(),
  steps: [1, 2, 3].map(statusOf).join(','),
  reason: text('.flow-message'),
  history: text('.flow-run-history h3'),
});
const openFlows = async () => {
  await until(() => document.querySelector('.statusbar'), 'status bar');
  await press(/^(Akışlar|Flows)$/);
  await until(() => toolbar(), 'the flow toolbar');
};
const reached = (wanted, steps) =>
  until(() => phase() === wanted && shown().steps === steps && shown(), wanted + ' ' + steps);
)js";

class FlowSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = loopback::Server::start([this](const loopback::Request& request) {
      if (request.target == "/login")
        return json_reply(R"({"order":")" + std::string(kOrder) + "\"}");
      if (request.target == "/check") {
        return json_reply(R"({"state":"pending","attempt":)" + std::to_string(++checks_) + "}");
      }
      return json_reply(R"({"seen":true})");
    });
    display_ = VirtualDisplay::start();
  }

  static loopback::Reply json_reply(std::string body) {
    return loopback::Reply::make(200, "OK", {{"content-type", "application/json"}},
                                 std::move(body));
  }

  std::unique_ptr<Desktop> start_app() {
    return Desktop::start(display_->name(), [&](const std::filesystem::path& home) {
      std::filesystem::create_directories(data_dir(home));
      std::ofstream(data_dir(home) / "workspace.json", std::ios::binary)
          << seeded_workspace(*server_);
    });
  }

  json::Value page(Desktop& app, std::string_view body) {
    return app.js(std::string(kPageHelpers) + std::string(body), milliseconds(20000));
  }

  std::vector<std::string> targets() const {
    std::vector<std::string> seen;
    for (const auto& request : server_->requests()) seen.push_back(request.target);
    return seen;
  }

  std::atomic<int> checks_{0};
  std::unique_ptr<loopback::Server> server_;
  std::unique_ptr<VirtualDisplay> display_;
};

std::string member(const json::Value& value, std::string_view key) {
  const json::Value* found = value.is_object() ? value.as_object().find(key) : nullptr;
  return found != nullptr && found->is_string() ? found->as_string() : "";
}

// The page states returned by `reached`, as one line for the failure messages.
std::string shown_line(const json::Value& state) {
  return member(state, "phase") + " [" + member(state, "steps") + "] " + member(state, "reason") +
         " | " + member(state, "history");
}

struct StoredRun {
  std::string id;
  std::string flow_id;
  json::Value report;
};

// The rows of flow_runs, oldest first, read the way any reader of the database would.
std::vector<StoredRun> stored_runs(const std::filesystem::path& home) {
  std::vector<StoredRun> runs;
  auto connection = history::open(history::db_path(data_dir(home)));
  if (!connection) return runs;
  auto statement = history::sql::Statement::prepare(
      *connection, "SELECT id, flow_id, payload FROM flow_runs ORDER BY created_at, id");
  if (!statement) return runs;
  while (true) {
    auto row = statement->step();
    if (!row || !*row) break;
    auto report = json::parse(statement->text(2));
    runs.push_back({statement->text(0), statement->text(1),
                    report ? std::move(*report) : json::Value(nullptr)});
  }
  return runs;
}

// "<step status>:<test id>=<passed>..." for every step of a stored report, to compare at once.
std::string step_outline(const json::Value& report) {
  std::string out;
  const json::Value* steps = report.is_object() ? report.as_object().find("steps") : nullptr;
  if (steps == nullptr || !steps->is_array()) return "no steps";
  for (const json::Value& step : steps->as_array()) {
    out += member(step, "status");
    const json::Value* tests = step.as_object().find("tests");
    if (tests == nullptr || !tests->is_array()) return "no tests";
    for (const json::Value& test : tests->as_array()) {
      const json::Value* passed = test.as_object().find("passed");
      out += " " + member(test, "id") + "=" +
             (passed != nullptr && passed->is_bool() && passed->as_bool() ? "pass" : "fail");
    }
    out += ";";
  }
  return out;
}

bool one_of(const std::string& text, std::string_view turkish, std::string_view english) {
  return text == turkish || text == english;
}

TEST_F(FlowSmokeTest, ARunStopsAtTheBreakpointStepsOnAndItsReportsAreStoredAndCompared) {
  auto app = start_app();
  page(*app, "await openFlows();");

  // The run sends the first step, then holds the second back at its breakpoint.
  json::Value state = page(*app,
                           "await press(/^(Çalıştır|Run)$/, toolbar());"
                           "return await reached('paused', 'passed,pending,pending');");
  EXPECT_TRUE(one_of(member(state, "reason"), "Breakpoint: istek henüz gönderilmedi.",
                     "Breakpoint: request has not been sent yet."))
      << shown_line(state);
  EXPECT_EQ(targets(), std::vector<std::string>{"/login"});

  // A single step sends exactly the second request, with the bound value in its address, and
  // pauses again before the third.
  state = page(*app,
               "await press(/^(Adımla|Step)$/, toolbar());"
               "return await reached('paused', 'passed,passed,pending');");
  EXPECT_TRUE(one_of(member(state, "reason"), "Duraklatıldı.", "Paused.")) << shown_line(state);
  EXPECT_EQ(targets(), (std::vector<std::string>{"/login", "/orders/" + std::string(kOrder)}));

  // Continuing runs the third step, whose first test fails, and the run fails with it.
  state = page(*app,
               "await press(/^(Devam|Continue)$/, toolbar());"
               "return await reached('failed', 'passed,passed,failed');");
  EXPECT_EQ(targets().size(), 3u);
  const json::Value tests =
      page(*app,
           "document.querySelector('.flow-node[data-step-id=\"s3\"]').click();"
           "const list = await until(() => "
           "document.querySelector('.flow-test-results'), 'the tests');"
           "return [...list.querySelectorAll('li')].map((li) => "
           "li.className + ':' + li.querySelector('.flow-test-name')"
           ".textContent).join(',');");
  ASSERT_TRUE(tests.is_string()) << json::write_compact(tests);
  EXPECT_EQ(tests.as_string(), "failed:Shipped,passed:First attempt");

  // The report is stored natively as the run ended, and the run history lists it.
  std::vector<StoredRun> runs;
  ASSERT_TRUE(eventually([&] { return (runs = stored_runs(app->home())).size() == 1; },
                         milliseconds(5000)));
  EXPECT_EQ(runs[0].flow_id, "f1");
  EXPECT_EQ(member(runs[0].report, "id"), runs[0].id);
  EXPECT_EQ(member(runs[0].report, "status"), "failed");
  EXPECT_EQ(member(runs[0].report, "flow"), "Order flow");
  EXPECT_EQ(step_outline(runs[0].report),
            "passed ok=pass;passed ok=pass;failed shipped=fail first=pass;");
  state = page(*app,
               "await until(() => /1/.test(text('.flow-run-history h3')), 'one record');"
               "return shown();");
  EXPECT_TRUE(
      one_of(member(state, "history"), "Çalıştırma geçmişi · 1 kayıt", "Run history · 1 records"))
      << shown_line(state);

  // A second run, in which the third step's other test fails too: the history compares it with
  // the first and counts that one test as newly failing.
  state = page(*app,
               "await press(/^(Çalıştır|Run)$/, toolbar());"
               "await reached('paused', 'passed,pending,pending');"
               "await press(/^(Devam|Continue)$/, toolbar());"
               "await reached('failed', 'passed,passed,failed');"
               "await until(() => /2/.test(text('.flow-run-history h3')), 'two records');"
               "return shown();");
  EXPECT_TRUE(
      one_of(member(state, "history"),
             "Çalıştırma geçmişi · 2 kayıt · Öncekine göre 1 yeni başarısız test",
             "Run history · 2 records · 1 new failing tests compared with the previous run"))
      << shown_line(state);
  runs = stored_runs(app->home());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NE(runs[0].id, runs[1].id);
  EXPECT_EQ(step_outline(runs[1].report),
            "passed ok=pass;passed ok=pass;failed shipped=fail first=fail;");

  app->command("close", "closing");
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
}

TEST_F(FlowSmokeTest, ClosingWhilePausedStopsTheRunAndStoresItsReportBeforeExiting) {
  auto app = start_app();
  const json::Value state = page(*app,
                                 "await openFlows();"
                                 "await press(/^(Çalıştır|Run)$/, toolbar());"
                                 "return await reached('paused', 'passed,pending,pending');");
  ASSERT_EQ(member(state, "phase"), "paused") << shown_line(state);
  ASSERT_EQ(targets(), std::vector<std::string>{"/login"});

  app->command("close", "closing");
  ASSERT_EQ(app->wait_exit(milliseconds(10000)), 0);
  EXPECT_EQ(targets(), std::vector<std::string>{"/login"});
  const std::vector<StoredRun> runs = stored_runs(app->home());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(member(runs[0].report, "status"), "cancelled");
  EXPECT_EQ(step_outline(runs[0].report), "passed ok=pass;cancelled;pending;");
}

}  // namespace
