// A flow run through the real window against a loopback HTTP server: a flow of three saved
// requests, seeded into the workspace file before the start. The first step's response binding
// feeds the second step's address; a breakpoint on the second step holds it back until the user
// steps; the third step's test fails and so does the run. Each run's report lands in the history
// database's flow_runs table, and the page's run history compares the newest run with the one
// before. Closing the window while a run is paused or sending stops the run, stores its report
// and exits. A value bound as a secret is sent but stored nowhere.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "history/database.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/loopback_server.h"

namespace {

using smoke::data_dir;
using smoke::Desktop;
using smoke::eventually;
using smoke::file_text;
using smoke::milliseconds;
using smoke::VirtualDisplay;

// What the n-th login answer carries in `order`, bound into the variable of the same name.
std::string order_of(int login) {
  return "ord-552" + std::to_string(login);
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

// One collection of three requests on the server and a flow over them, in the order they run. The
// first request binds the order it is given, as a secret or not. The third step checks a state the
// server never reports, and that it answers the first attempt: the first test fails in every run,
// the second only from the second run on.
std::string seeded_workspace(const loopback::Server& server, bool secret_binding) {
  const std::string requests =
      request_record(
          "r1", "Login", server.url("/login"),
          R"([{"id":"b1","pointer":"/order","variable":"order","enabled":true,"secret":)" +
              std::string(secret_binding ? "true" : "false") + "}]") +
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
      if (request.target == "/login") {
        return json_reply(R"({"order":")" + order_of(++logins_) + "\"}");
      }
      if (request.target == "/check") {
        return json_reply(R"({"state":"pending","attempt":)" + std::to_string(++checks_) + "}");
      }
      if (stall_orders_) return loopback::Reply::stall();
      return json_reply(R"({"seen":true})");
    });
    display_ = VirtualDisplay::start();
  }

  static loopback::Reply json_reply(std::string body) {
    return loopback::Reply::make(200, "OK", {{"content-type", "application/json"}},
                                 std::move(body));
  }

  std::unique_ptr<Desktop> start_app(bool secret_binding = false) {
    return Desktop::start(display_->name(), [&](const std::filesystem::path& home) {
      std::filesystem::create_directories(data_dir(home));
      std::ofstream(data_dir(home) / "workspace.json", std::ios::binary)
          << seeded_workspace(*server_, secret_binding);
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

  std::atomic<bool> stall_orders_{false};
  std::atomic<int> logins_{0};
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

struct StoredRow {
  std::string id;
  std::string owner;  // the flow of a report, the collection of an exchange
  json::Value payload;
};

// The rows a fixed query of id, owner and payload gives, read the way any reader of the
// history database would.
std::vector<StoredRow> stored_rows(const std::filesystem::path& home, const char* query) {
  std::vector<StoredRow> rows;
  auto connection = history::open(history::db_path(data_dir(home)));
  if (!connection) return rows;
  auto statement = history::sql::Statement::prepare(*connection, query);
  if (!statement) return rows;
  while (true) {
    auto row = statement->step();
    if (!row || !*row) break;
    auto payload = json::parse(statement->text(2));
    rows.push_back({statement->text(0), statement->text(1),
                    payload ? std::move(*payload) : json::Value(nullptr)});
  }
  return rows;
}

// The stored flow reports, oldest first.
std::vector<StoredRow> stored_runs(const std::filesystem::path& home) {
  return stored_rows(home, "SELECT id, flow_id, payload FROM flow_runs ORDER BY created_at, id");
}

// The names the request history gives the exchanges, oldest first.
std::vector<std::string> exchange_names(const std::filesystem::path& home) {
  std::vector<std::string> names;
  for (const StoredRow& row : stored_rows(home,
                                          "SELECT id, collection_id, payload FROM exchanges "
                                          "ORDER BY created_at, id")) {
    names.push_back(row.owner + " " + member(row.payload, "name"));
  }
  return names;
}

// The step names, HTTP statuses and the report's timing, as one line.
std::string report_outline(const json::Value& report) {
  const auto number = [](const json::Value& object, std::string_view key) {
    const json::Value* found = object.as_object().find(key);
    return found != nullptr && found->is_number() ? found->as_number().text : std::string("-");
  };
  const std::string started = member(report, "startedAt");
  // ISO 8601 in UTC with milliseconds: 2026-12-17T01:02:03.456Z.
  std::string out =
      started.size() == 24 && started[10] == 'T' && started[19] == '.' && started.ends_with("Z")
          ? "started"
          : "started at " + started;
  out += number(report, "durationMs") == "-" ? " without duration" : " with duration";
  for (const json::Value& step : report.as_object().find("steps")->as_array()) {
    out += "; " + member(step, "name") + " " + number(step, "httpStatus");
  }
  return out;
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
  EXPECT_EQ(targets(), (std::vector<std::string>{"/login", "/orders/" + order_of(1)}));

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
  std::vector<StoredRow> runs;
  ASSERT_TRUE(eventually([&] { return (runs = stored_runs(app->home())).size() == 1; },
                         milliseconds(5000)));
  EXPECT_EQ(runs[0].owner, "f1");
  EXPECT_EQ(member(runs[0].payload, "id"), runs[0].id);
  EXPECT_EQ(member(runs[0].payload, "status"), "failed");
  EXPECT_EQ(member(runs[0].payload, "flow"), "Order flow");
  EXPECT_EQ(step_outline(runs[0].payload),
            "passed ok=pass;passed ok=pass;failed shipped=fail first=pass;");
  const std::string outline = report_outline(runs[0].payload);
  EXPECT_TRUE(one_of(outline, "started with duration; Adım 1 200; Adım 2 200; Adım 3 200",
                     "started with duration; Step 1 200; Step 2 200; Step 3 200"))
      << outline;
  // Each step's exchange is in the request history under the flow's and the request's names.
  EXPECT_EQ(exchange_names(app->home()),
            (std::vector<std::string>{"c1 Order flow › Login", "c1 Order flow › Order",
                                      "c1 Order flow › Check"}));
  state = page(*app,
               "await until(() => /1/.test(text('.flow-run-history h3')), 'one record');"
               "return shown();");
  EXPECT_TRUE(
      one_of(member(state, "history"), "Çalıştırma geçmişi · 1 kayıt", "Run history · 1 record"))
      << shown_line(state);

  // The first run bound its value for the run only: the workspace keeps the variable as it was.
  // The second stores what it binds in the collection.
  EXPECT_EQ(file_text(data_dir(app->home()) / "workspace.json").find(order_of(1)),
            std::string::npos);
  page(
      *app,
      "const scope = await until(() => document.querySelector("
      "'select[aria-label=\"Akış değişken kapsamı\"], select[aria-label=\"Flow variable scope\"]'),"
      " 'the scope');"
      "Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(scope, "
      "'persist');"
      "scope.dispatchEvent(new Event('change', { bubbles: true }));"
      "await until(() => shown().steps === ',,', 'the results hidden after the edit');");

  // A second run, in which the third step's other test fails too: the history compares it with
  // the first and counts that one test as newly failing.
  state = page(*app,
               "await press(/^(Çalıştır|Run)$/, toolbar());"
               "await reached('paused', 'passed,pending,pending');"
               "await press(/^(Devam|Continue)$/, toolbar());"
               "await reached('failed', 'passed,passed,failed');"
               "await until(() => /2/.test(text('.flow-run-history h3')), 'two records');"
               "return shown();");
  EXPECT_TRUE(one_of(member(state, "history"),
                     "Çalıştırma geçmişi · 2 kayıt · Öncekine göre 1 yeni başarısız test",
                     "Run history · 2 records · 1 new failing test compared with the previous run"))
      << shown_line(state);
  EXPECT_EQ(targets().at(4), "/orders/" + order_of(2));
  runs = stored_runs(app->home());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NE(runs[0].id, runs[1].id);
  EXPECT_EQ(step_outline(runs[1].payload),
            "passed ok=pass;passed ok=pass;failed shipped=fail first=fail;");

  app->command("close", "closing");
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
  const auto document = json::parse(file_text(data_dir(app->home()) / "workspace.json"));
  ASSERT_TRUE(document.ok());
  const json::Value& variable = document->as_object()
                                    .find("collections")
                                    ->as_array()
                                    .at(0)
                                    .as_object()
                                    .find("variables")
                                    ->as_array()
                                    .at(0);
  EXPECT_EQ(member(variable, "key"), "order");
  EXPECT_EQ(member(variable, "value"), order_of(2));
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
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
  EXPECT_EQ(targets(), std::vector<std::string>{"/login"});
  const std::vector<StoredRow> runs = stored_runs(app->home());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(member(runs[0].payload, "status"), "cancelled");
  EXPECT_EQ(step_outline(runs[0].payload), "passed ok=pass;cancelled;pending;");
}

TEST_F(FlowSmokeTest, ClosingWhileAStepIsSendingCancelsItAndStoresTheStoppedRun) {
  stall_orders_ = true;
  auto app = start_app();
  const json::Value state = page(*app,
                                 "await openFlows();"
                                 "await press(/^(Çalıştır|Run)$/, toolbar());"
                                 "await reached('paused', 'passed,pending,pending');"
                                 "await press(/^(Devam|Continue)$/, toolbar());"
                                 "return await reached('running', 'passed,running,pending');");
  ASSERT_EQ(member(state, "phase"), "running") << shown_line(state);
  ASSERT_TRUE(server_->wait_for_requests(2, milliseconds(5000)));

  app->command("close", "closing");
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
  const std::vector<StoredRow> runs = stored_runs(app->home());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(member(runs[0].payload, "status"), "cancelled");
  EXPECT_EQ(step_outline(runs[0].payload), "passed ok=pass;cancelled;pending;");
}

// A value bound as a secret reaches the next step's address but neither the request history, nor
// the stored reports, nor the workspace: the first exchange's response hides the bound field, and
// the second exchange's address hides the value.
TEST_F(FlowSmokeTest, AValueBoundAsASecretIsSentButNeverStored) {
  auto app = start_app(true);
  page(*app,
       "await openFlows();"
       "await press(/^(Çalıştır|Run)$/, toolbar());"
       "await reached('paused', 'passed,pending,pending');"
       "await press(/^(Devam|Continue)$/, toolbar());"
       "return await reached('failed', 'passed,passed,failed');");
  app->command("close", "closing");
  ASSERT_EQ(app->wait_exit(milliseconds(10000)), 0);
  EXPECT_EQ(targets().at(1), "/orders/" + order_of(1));
  EXPECT_EQ(exchange_names(app->home()).size(), 3u);
  for (const char* name : {"history.sqlite", "history.sqlite-wal", "workspace.json"}) {
    const std::string bytes = file_text(data_dir(app->home()) / name);
    const auto at = bytes.find(order_of(1));
    EXPECT_EQ(at, std::string::npos) << name << ": " << bytes.substr(at < 300 ? 0 : at - 300, 600);
  }
}

}  // namespace
