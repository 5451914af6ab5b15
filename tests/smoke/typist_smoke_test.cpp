// A fast typist in the variables dialog, with real X input: on a large workspace, with a response
// on the screen, a new variable's name is clicked and typed a key every 25 ms, and at once its
// value field is clicked and typed the same way. Every key lands in the field that was clicked
// before it, however far the page is behind the keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "desktop_session.h"
#include "json/value.h"
#include "support/loopback_server.h"

namespace {

using smoke::data_dir;
using smoke::Desktop;
using smoke::milliseconds;

// `record(1)`, …, `record(count)`, separated by commas.
std::string joined(int count, const std::function<std::string(const std::string&)>& record) {
  std::string records;
  for (int n = 1; n <= count; ++n) records += (n > 1 ? "," : "") + record(std::to_string(n));
  return records;
}

std::string variable_records(const std::string& collection) {
  return joined(20, [&](const std::string& n) {
    const std::string name = collection + "_var_" + n;
    return R"({"id":")" + name + R"(","key":")" + name + R"(","value":"value )" + n +
           R"(","enabled":true})";
  });
}

std::string request_records(const std::string& collection, const std::string& url) {
  return joined(50, [&](const std::string& n) {
    const std::string id = collection + "r" + n;
    return R"({"id":")" + id + R"(","name":"Request )" + n + R"(","method":"GET","url":")" + url +
           id +
           R"(","headers":[],"query":[],"body":"","bodyType":"none","folder":"",)"
           R"("timeout":30})";
  });
}

// Four collections of 50 requests to `url` and 20 variables each; the first request is open.
std::string large_workspace(const std::string& url) {
  const std::string collections = joined(4, [&](const std::string& n) {
    const std::string id = "c" + n;
    return R"({"id":")" + id + R"(","name":"Collection )" + n + R"(","variables":[)" +
           variable_records(id) + R"(],"requests":[)" + request_records(id, url) + "]}";
  });
  return R"({"version":1,"activeId":"c1r1","collections":[)" + collections + "]}";
}

constexpr std::string_view kPageHelpers = R"js(
const until = async (find, what) => {
  for (let i = 0; i < 800; i++) {
    const found = find();
    if (found) return found;
    await new Promise((done) => setTimeout(done, 25));
  }
  throw new Error('not found: ' + what);
};
const button = (pattern, root) => [...(root || document).querySelectorAll('button')]
  .find((b) => !b.disabled && pattern.test((b.getAttribute('aria-label') || b.textContent).trim()));
const middle = (element) => {
  const box = element.getBoundingClientRect();
  return [box.x + box.width / 2, box.y + box.height / 2];
};
)js";

// Sends the open request and waits for its response on the screen; its status line.
std::string send_and_show(Desktop& app) {
  const json::Value status = app.js(std::string(kPageHelpers) + R"js(
    await until(() => document.querySelector('.statusbar'), 'status bar');
    (await until(() => document.querySelector('.url-row button.send:not(.cancel)'), 'send')).click();
    const shown = await until(() => document.querySelector('.response-heading .status'), 'status');
    return shown.textContent;)js",
                                    milliseconds(30000));
  return status.is_string() ? status.as_string() : "";
}

// Opens the variables dialog, adds a row and keeps its name and value fields for `fields_read`;
// the middles of the two fields in the web view, once the dialog has stopped moving.
std::pair<std::pair<double, double>, std::pair<double, double>> add_row(Desktop& app) {
  const json::Value at = app.js(std::string(kPageHelpers) + R"js(
    (await until(() => button(/^(Değişkenler|Variables)/), 'variables')).click();
    const dialog = await until(() => document.querySelector('[role=dialog] .variable-table'), 'dialog');
    const before = dialog.querySelectorAll('.variable-row').length;
    (await until(() => dialog.querySelector(':scope > button'), 'add')).click();
    const row = await until(() => dialog.querySelectorAll('.variable-row')[before], 'new row');
    row.scrollIntoView({ block: 'center' });
    const [, name, value] = row.querySelectorAll('input');
    window.typistFields = { name, value };
    const where = () => JSON.stringify([...middle(name), ...middle(value)]);
    let seen = '';
    await until(() => { const now = where(); const still = now === seen; seen = now; return still; }, 'still');
    return JSON.parse(seen);)js",
                                milliseconds(30000));
  const auto number = [&](std::size_t i) {
    return std::stod(at.as_array().at(i).as_number().text);
  };
  return {{number(0), number(1)}, {number(2), number(3)}};
}

// Whether the page has taken the pointer's move onto the name field, within some 20 s.
bool pointer_over_name(Desktop& app) {
  const json::Value over = app.js(std::string(kPageHelpers) + R"js(
    await until(() => window.typistFields.name.matches(':hover'), 'pointer on the name');
    return true;)js",
                                  milliseconds(30000));
  return over.is_bool() && over.as_bool();
}

// What the two fields hold once the page has settled: all `keys` arrived and nothing changed
// for half a second (or some 40 s passed).
json::Value fields_read(Desktop& app, std::size_t keys) {
  return app.js(std::string(kPageHelpers) + R"js(
    const { name, value } = window.typistFields;
    const read = () => [name.value, value.value, name.isConnected && value.isConnected];
    let last = JSON.stringify(read());
    for (let quiet = 0, i = 0; quiet < 10 && i < 600; i++) {
      await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 50)));
      const now = JSON.stringify(read());
      const all = name.value.length + value.value.length >= )js" +
                    std::to_string(keys) + R"js(;
      quiet = now === last && all ? quiet + 1 : 0;
      last = now;
    }
    return read();)js",
                milliseconds(60000));
}

TEST(TypistSmokeTest, KeysTypedFastLandInTheFieldClickedBeforeThem) {
  auto server = loopback::Server::start([](const loopback::Request&) {
    return loopback::Reply::make(200, "OK", {{"content-type", "application/json"}},
                                 R"({"items":[1,2,3],"ok":true})");
  });
  auto display = smoke::VirtualDisplay::start();
  auto app = Desktop::start(display->name(), [&](const std::filesystem::path& home) {
    std::filesystem::create_directories(data_dir(home));
    std::ofstream(data_dir(home) / "workspace.json", std::ios::binary)
        << large_workspace(server->url("/"));
  });
  ASSERT_TRUE(send_and_show(*app).starts_with("200"));
  const auto [name_at, value_at] = add_row(*app);

  // The hand is on the name field before it clicks, and moves on to the value field while the
  // name's last keys are typed. The engine takes the pointer and the keys through separate queues:
  // a click right behind a move waits for the page to be done with the move, and keys typed
  // meanwhile would overtake it. What is looked at here is the keys typed before a click.
  smoke::perform(display->name(), {{smoke::on_screen(*app, name_at), false, ""}}, milliseconds(0));
  ASSERT_TRUE(pointer_over_name(*app)) << "the page never saw the pointer on the name field";
  const std::string name = "fourth_token_x";
  const std::string value = "VAL123";
  smoke::perform(display->name(),
                 {{std::nullopt, true, name.substr(0, 2)},
                  {smoke::on_screen(*app, value_at), false, name.substr(2)},
                  {std::nullopt, true, value}},
                 milliseconds(25));

  const json::Value read = fields_read(*app, name.size() + value.size());
  ASSERT_TRUE(read.is_array()) << "the fields are gone";
  EXPECT_TRUE(read.as_array().at(2).as_bool()) << "the row was replaced while typed in";
  EXPECT_EQ(read.as_array().at(0).as_string(), name);
  EXPECT_EQ(read.as_array().at(1).as_string(), value);
}

}  // namespace
