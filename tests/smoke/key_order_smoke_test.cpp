// Real keys and clicks while the page is busy: every key, click and shortcut acts in the order it
// was made, in the field and the record that had the focus at that moment, however long the page
// takes. The first event of each burst blocks the page for 450 ms, as a long task would; the input
// comes from the X server every 25 ms.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "desktop_session.h"
#include "display_suite.h"
#include "json/reader.h"
#include "json/value.h"
#include "x_clipboard.h"

namespace {

using smoke::data_dir;
using smoke::Desktop;
using smoke::Gesture;
using smoke::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kGap(25);

std::string request_record(const std::string& id, const std::string& name) {
  return R"({"id":")" + id + R"(","name":")" + name +
         R"(","method":"POST","url":"http://127.0.0.1:9/)" + id +
         R"(","headers":[],"query":[],"body":"","bodyType":"text","folder":"","timeout":30})";
}

std::string step_record(const std::string& n) {
  return R"({"id":"s)" + n + R"(","collectionId":"c1","requestId":"r)" + n +
         R"(","name":"","enabled":true,"breakpoint":false,"delayMs":0,"assertions":[]})";
}

// Two requests, Alpha open, and a flow of two steps over them.
const std::string kWorkspace =
    R"({"version":1,"activeId":"r1","collections":[{"id":"c1","name":"Shop","variables":[],)"
    R"("requests":[)" +
    request_record("r1", "Alpha") + "," + request_record("r2", "Beta") +
    R"(]}],"flows":[{"id":"f1","name":"Order flow","description":"","failurePolicy":"stop",)"
    R"("variableScope":"run","environments":{},"steps":[)" +
    step_record("1") + "," + step_record("2") + "]}]}";

// The page expression of the element a label names, in either language.
std::string labelled(const std::string& tag, const std::string& turkish,
                     const std::string& english) {
  return "document.querySelector('" + tag + "[aria-label=\"" + turkish + "\"]," + tag +
         "[aria-label=\"" + english + "\"]')";
}

const std::string kRequestName = labelled("input", "İstek adı", "Request name");
const std::string kRequestUrl = labelled("input", "İstek URL", "Request URL");
const std::string kRequestBody = labelled("textarea", "İstek gövdesi", "Request body");
const std::string kStepDelay = labelled("input", "Adım gecikmesi", "Step delay");
const std::string kStepName = "document.querySelector('.flow-step-editor input:not([type])')";

class KeyOrderSmokeTest : public smoke::DisplaySuite {
 protected:
  void SetUp() override {
    app_ = Desktop::start(display_->name(), [](const std::filesystem::path& home) {
      std::filesystem::create_directories(data_dir(home));
      std::ofstream(data_dir(home) / "workspace.json", std::ios::binary) << kWorkspace;
    });
  }

  std::pair<int, int> on_screen(const std::string& element) {
    return smoke::on_screen(*app_, smoke::middle_of(*app_, element));
  }

  // Clicks `element` for real, which gives the window the focus, and puts the caret at the end
  // of its text or, with `select`, selects it all.
  void focus(const std::string& element, bool select = false) {
    smoke::perform(display_->name(), {{on_screen(element), true, ""}}, kGap);
    app_->js(std::string(smoke::kPageUntil) + "const field = await until(() => " + element +
             " === document.activeElement && " + element + ");" +
             (select ? "field.select();" : "field.setSelectionRange(1e6, 1e6);") + "return true;");
  }

  // Blocks the page for 450 ms when it takes the next event of `type` ("keydown", "mousemove"),
  // as a long task started by that event would: the input after it waits in the engine's queues.
  void block_page_at_next(const std::string& type) {
    app_->js("window.addEventListener('" + type +
             "', () => { const end = performance.now() + 450;"
             "  while (performance.now() < end); }, { once: true, capture: true });"
             "return true;");
  }

  std::string value_of(const std::string& element) {
    const json::Value value = app_->js("return " + element + "?.value ?? null;");
    return value.is_string() ? value.as_string() : "<none>";
  }

  // Waits until the page has taken everything and been quiet for a while.
  void settle() {
    app_->js(
        "for (let i = 0; i < 10; i++) await new Promise((done) => requestAnimationFrame(() => "
        "setTimeout(done, 50)));"
        "return true;",
        milliseconds(30000));
  }

  // The saved workspace, once `holds` is true of it (or the last one read after 10 s).
  json::Value saved_once(const std::function<bool(const json::Value&)>& holds) {
    json::Value last;
    smoke::eventually(
        [&] {
          auto parsed = json::parse(smoke::file_text(data_dir(app_->home()) / "workspace.json"));
          if (!parsed) return false;
          last = std::move(*parsed);
          return holds(last);
        },
        milliseconds(10000));
    return last;
  }

  std::unique_ptr<Desktop> app_;
};

const json::Value& member(const json::Value& value, std::string_view name) {
  static const json::Value kNone;
  const json::Value* found = value.is_object() ? value.as_object().find(name) : nullptr;
  return found != nullptr ? *found : kNone;
}

const json::Value& at(const json::Value& value, std::size_t index) {
  static const json::Value kNone;
  return value.is_array() && index < value.as_array().size() ? value.as_array()[index] : kNone;
}

std::string text_of(const json::Value& value) {
  return value.is_string() ? value.as_string() : "<none>";
}

std::string request_name(const json::Value& workspace, std::size_t index) {
  return text_of(
      member(at(member(at(member(workspace, "collections"), 0), "requests"), index), "name"));
}

// Keys typed into a request's name, then a click on the other request in the sidebar, all while
// the page is busy: the keys stay in the first request, and the other is not touched.
TEST_F(KeyOrderSmokeTest, KeysTypedBeforeAClickOnAnotherRequestStayInTheirRequest) {
  focus(kRequestName);
  const auto beta = on_screen(
      "[...document.querySelectorAll('.tree-name')].find((e) => e.textContent === 'Beta')");
  block_page_at_next("keydown");
  smoke::perform(display_->name(), {{std::nullopt, false, "abcdefghij"}, {beta, true, ""}}, kGap);
  settle();
  const json::Value saved = saved_once(
      [](const json::Value& workspace) { return request_name(workspace, 0) == "Alphaabcdefghij"; });
  EXPECT_EQ(request_name(saved, 0), "Alphaabcdefghij");
  EXPECT_EQ(request_name(saved, 1), "Beta");
  EXPECT_EQ(value_of(kRequestName), "Beta") << "the click did not open the other request";
}

// Keys typed right after a click go where it put the focus, however far the page is behind.
TEST_F(KeyOrderSmokeTest, KeysTypedAfterAClickGoWhereItPutTheFocus) {
  focus(kRequestName);
  const auto url = on_screen(kRequestUrl);
  // The move onto the other field keeps the page busy: the click waits behind it in the engine's
  // queue for the mouse, while the keys have a queue of their own.
  block_page_at_next("mousemove");
  smoke::perform(display_->name(), {{url, true, "zz"}}, kGap);
  settle();
  EXPECT_EQ(value_of(kRequestName), "Alpha");
  EXPECT_TRUE(value_of(kRequestUrl).ends_with("zz")) << value_of(kRequestUrl);
}

// A number field has no caret a key could be written at afterwards: its digits arrive in order.
TEST_F(KeyOrderSmokeTest, DigitsTypedBeforeAClickStayInTheNumberField) {
  app_->js(std::string(smoke::kPageUntil) +
           "const nameOf = (b) => (b.getAttribute('aria-label') || b.textContent).trim();"
           "(await until(() => [...document.querySelectorAll('button')]"
           "  .find((b) => /^(Akışlar|Flows)$/.test(nameOf(b))))).click();"
           "(await until(() => document.querySelector('.flow-node[data-step-id=\"s1\"]'))).click();"
           "return true;");
  focus(kStepDelay, true);
  const auto name = on_screen(kStepName);
  block_page_at_next("keydown");
  smoke::perform(display_->name(), {{std::nullopt, false, "1234"}, {name, true, "go"}}, kGap);
  settle();
  const json::Value saved = saved_once([](const json::Value& workspace) {
    return text_of(member(at(member(at(member(workspace, "flows"), 0), "steps"), 0), "name")) ==
           "go";
  });
  const json::Value& step = at(member(at(member(saved, "flows"), 0), "steps"), 0);
  EXPECT_EQ(member(step, "delayMs").is_number() ? member(step, "delayMs").as_number().text : "",
            "1234");
  EXPECT_EQ(text_of(member(step, "name")), "go");
}

// A Tab typed between keys moves the keys after it on to the next field, whatever click follows.
TEST_F(KeyOrderSmokeTest, KeysAfterATabGoToTheNextField) {
  app_->js(
      std::string(smoke::kPageUntil) +
      "const nameOf = (b) => (b.getAttribute('aria-label') || b.textContent).trim();"
      "(await until(() => [...document.querySelectorAll('button')]"
      "  .find((b) => /^(Değişkenler|Variables)/.test(nameOf(b))))).click();"
      "const table = await until(() => document.querySelector('[role=dialog] .variable-table'));"
      "(await until(() => table.querySelector(':scope > button'))).click();"
      "const row = await until(() => table.querySelector('.variable-row'));"
      "const [, name, value] = row.querySelectorAll('input');"
      "window.orderFields = { name, value };"
      "return true;");
  const std::string name = "window.orderFields.name";
  const std::string value = "window.orderFields.value";
  focus(name);
  const auto heading = on_screen("document.querySelector('[role=dialog] .modal-description')");
  block_page_at_next("keydown");
  smoke::perform(display_->name(), {{std::nullopt, false, "ab\tcd"}, {heading, true, ""}}, kGap);
  settle();
  EXPECT_EQ(value_of(name), "ab");
  EXPECT_EQ(value_of(value), "cd");
}

// Ctrl+V between keys pastes at its place; its shortcut does not run ahead of keys still on their
// way to the page.
TEST_F(KeyOrderSmokeTest, APasteShortcutActsInTheOrderTyped) {
  auto owner = smoke::ClipboardOwner::start(display_->name(), "PASTE");
  focus(kRequestName, true);
  block_page_at_next("keydown");
  smoke::perform(display_->name(),
                 {{std::nullopt, false, "abc", {"Control_L", "v"}}, {std::nullopt, false, "def"}},
                 kGap);
  settle();
  EXPECT_EQ(value_of(kRequestName), "abcPASTEdef");
}

// Select all and typing over it: the selection is made after the keys before it.
TEST_F(KeyOrderSmokeTest, ASelectAllShortcutActsInTheOrderTyped) {
  focus(kRequestName, true);
  block_page_at_next("keydown");
  smoke::perform(
      display_->name(),
      {{std::nullopt, false, "abcdefgh", {"Control_L", "a"}}, {std::nullopt, false, "xyz"}}, kGap);
  settle();
  EXPECT_EQ(value_of(kRequestName), "xyz");
}

// A double click made while keys are on their way selects a word, as it would on a quiet page.
TEST_F(KeyOrderSmokeTest, ADoubleClickWhileTheKeysBeforeItAreOnTheirWaySelectsAWord) {
  app_->js(std::string(smoke::kPageUntil) +
           "(await until(() => [...document.querySelectorAll('[role=tab]')]"
           "  .find((tab) => /^(Gövde|Body)/.test(tab.textContent.trim())))).click();"
           "return true;");
  focus(kRequestBody);
  app_->js(std::string(smoke::kPageUntil) + "const body = await until(() => " + kRequestBody +
           ");"
           "document.execCommand('insertText', false, 'one two three');"
           "return true;");
  // The middle of "two" on the body's first line.
  const json::Value at = app_->js(
      "const body = " + kRequestBody +
      ";"
      "const style = getComputedStyle(body);"
      "const measure = document.createElement('canvas').getContext('2d');"
      "measure.font = style.font;"
      "const box = body.getBoundingClientRect();"
      "const left = box.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft);"
      "const top = box.top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop);"
      "const x = left + measure.measureText('one ').width + measure.measureText('two').width / 2;"
      "return [x, top + parseFloat(style.lineHeight || style.fontSize) / 2];");
  const auto two = smoke::on_screen(*app_, {std::stod(at.as_array().at(0).as_number().text),
                                            std::stod(at.as_array().at(1).as_number().text)});
  block_page_at_next("keydown");
  smoke::perform(display_->name(), {{std::nullopt, 0, "x"}, {two, 2, "Z"}}, kGap);
  settle();
  EXPECT_EQ(value_of(kRequestBody), "one Z threex");
}

// The engine's own confirmation shown over the page takes the keys typed at it, also after a
// click on the page beside it, while the page waits for its answer.
TEST_F(KeyOrderSmokeTest, AConfirmationTakesItsKeysAfterAClickOnThePage) {
  app_->js("setTimeout(() => { window.confirmed = window.confirm('Go on?'); }, 200); return true;");
  std::this_thread::sleep_for(milliseconds(1500));
  smoke::perform(display_->name(), {{smoke::on_screen(*app_, {20.0, 300.0}), true, ""}}, kGap);
  smoke::perform(display_->name(), {{std::nullopt, false, "", {"Return"}}}, kGap);
  const json::Value answer = app_->js("return window.confirmed ?? null;", milliseconds(10000));
  EXPECT_EQ(answer, json::Value(true));
}

}  // namespace
