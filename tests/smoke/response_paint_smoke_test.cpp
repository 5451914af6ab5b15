// A JSON response as the real window paints it (the page's layout, not its text): every line of
// the pretty body stays on its own 20 px row, each key on the row of its value, and no two pieces
// of text are drawn over each other, so no sheet of another part of the interface reaches the
// viewer's coloured pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop_session.h"
#include "json/value.h"
#include "json/writer.h"
#include "support/loopback_server.h"

namespace {

using smoke::data_dir;
using smoke::Desktop;
using smoke::milliseconds;
using smoke::VirtualDisplay;

constexpr std::string_view kBody =
    R"({"orders":[{"id":1042,"customer":{"name":"Ada Lovelace","email":"ada@example.com"},)"
    R"("total":129.5,"express":true,"note":null,"items":[{"sku":"KB-101","qty":1}]}],)"
    R"("page":{"number":1,"size":20}})";

std::string workspace(const loopback::Server& server) {
  return R"({"version":1,"activeId":"r1","tabs":["r1"],"collections":[{"id":"c1","name":"Shop",)"
         R"("variables":[],"requests":[{"id":"r1","name":"Orders","method":"GET","url":)" +
         json::write_compact(json::Value(server.url("/orders"))) +
         R"(,"headers":[],"query":[],"body":"","bodyType":"none","folder":"","timeout":30}]}]})";
}

// Sends the request, waits for its body in the viewer, and reports how each painted line's text
// lies: off its row, key and value apart, or over another piece of text.
constexpr std::string_view kPaintedLines = R"js(
const until = async (find) => {
  for (let i = 0; i < 600; i++) {
    const found = find();
    if (found) return found;
    await new Promise((done) => setTimeout(done, 25));
  }
  throw new Error('the response body was not shown');
};
(await until(() => document.querySelector('.url-row .send:not(.cancel)'))).click();
const lines = await until(() => {
  const shown = [...document.querySelectorAll('.response-section .code-line')];
  return shown.length >= 10 && shown;
});
for (let i = 0; i < 2; i++) await new Promise((done) => requestAnimationFrame(done));
const faults = [];
const pieces = [];
for (const line of lines) {
  const row = line.getBoundingClientRect();
  const walker = document.createTreeWalker(line.querySelector('code'), NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.data.trim()) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const rect of range.getClientRects()) {
      if (rect.top < row.top - 1 || rect.bottom > row.bottom + 1) {
        faults.push('off its row: ' + JSON.stringify(node.data));
      }
      pieces.push({ node, rect });
    }
  }
  const key = line.querySelector('.json-key');
  const value = key && key.nextElementSibling;
  if (key && value && Math.abs(key.getBoundingClientRect().top - value.getBoundingClientRect().top) > 1) {
    faults.push('key and value apart: ' + JSON.stringify(line.textContent));
  }
}
for (let i = 0; i < pieces.length; i++) {
  for (let j = i + 1; j < pieces.length; j++) {
    const a = pieces[i].rect;
    const b = pieces[j].rect;
    const across = Math.min(a.right, b.right) - Math.max(a.left, b.left);
    const down = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
    if (pieces[i].node !== pieces[j].node && across > 1 && down > 1) {
      faults.push('drawn over each other: ' + JSON.stringify([pieces[i].node.data, pieces[j].node.data]));
    }
  }
}
const keyed = lines.filter((line) => line.querySelector('.json-key') && line.querySelector('.json-string'));
return { lines: lines.length, keyed: keyed.length, faults };
)js";

TEST(ResponsePaintTest, AJsonBodyIsPaintedOneRowPerLineWithEachKeyBesideItsValue) {
  auto display = VirtualDisplay::start();
  auto server = loopback::Server::start([](const loopback::Request&) {
    return loopback::Reply::make(200, "OK", {{"content-type", "application/json"}},
                                 std::string(kBody));
  });
  auto app = Desktop::start(display->name(), [&](const std::filesystem::path& home) {
    std::filesystem::create_directories(data_dir(home));
    std::ofstream(data_dir(home) / "workspace.json", std::ios::binary) << workspace(*server);
  });
  const json::Value painted = app->js(kPaintedLines, milliseconds(20000));
  ASSERT_TRUE(painted.is_object()) << json::write_compact(painted);
  const auto& report = painted.as_object();
  EXPECT_EQ(json::write_compact(*report.find("faults")), "[]");
  // The body's 28 lines are all in view; the name, e-mail and sku lines hold a key and a string.
  EXPECT_GE(report.find("lines")->as_u64().value_or(0), 10u);
  EXPECT_GE(report.find("keyed")->as_u64().value_or(0), 3u);
}

}  // namespace
