// Pasting with the keyboard (Ctrl+V, Shift+Insert, Ctrl+Shift+V) in the real window: the text of
// another X client lands as typed text would, undo included, and a clipboard owner that never
// answers costs seconds, not minutes, while the page keeps answering.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"
#include "display_suite.h"
#include "x_clipboard.h"

namespace {

using smoke::data_dir;
using smoke::Desktop;
using smoke::milliseconds;
using Clock = std::chrono::steady_clock;
using Chord = std::vector<std::string>;

const std::vector<Chord> kPasteChords = {
    {"Control_L", "v"}, {"Shift_L", "Insert"}, {"Control_L", "Shift_L", "v"}};

// One request with a text body, open on its Body tab.
const std::string kWorkspace =
    R"({"version":1,"activeId":"r1","collections":[{"id":"c1","name":"Shop","variables":[],)"
    R"("requests":[{"id":"r1","name":"Alpha","method":"POST","url":"http://127.0.0.1:9/a",)"
    R"("headers":[],"query":[],"body":"","bodyType":"text","folder":"","timeout":30}]}]})";

const std::string kName =
    "document.querySelector('input[aria-label=\"İstek adı\"],input[aria-label=\"Request name\"]')";
const std::string kBody =
    "document.querySelector('textarea[aria-label=\"İstek gövdesi\"],"
    "textarea[aria-label=\"Request body\"]')";

class KeyboardPasteSmokeTest : public smoke::DisplaySuite {
 protected:
  void SetUp() override {
    app_ = Desktop::start(display_->name(), [](const std::filesystem::path& home) {
      std::filesystem::create_directories(data_dir(home));
      std::ofstream(data_dir(home) / "workspace.json", std::ios::binary) << kWorkspace;
    });
    app_->js(std::string(smoke::kPageUntil) +
             "(await until(() => [...document.querySelectorAll('[role=tab]')]"
             "  .find((tab) => /^(Gövde|Body)/.test(tab.textContent.trim())))).click();"
             "return true;");
  }

  // Clicks `element` for real, which gives the window the focus, and empties it.
  void focus_empty(const std::string& element) {
    smoke::perform(display_->name(),
                   {{smoke::on_screen(*app_, smoke::middle_of(*app_, element)), true, ""}},
                   milliseconds(25));
    app_->js(std::string(smoke::kPageUntil) + "const field = await until(() => " + element +
             " === document.activeElement && " + element +
             ");"
             "field.select(); document.execCommand('delete'); return true;");
  }

  void press(const Chord& chord) {
    smoke::perform(display_->name(), {{std::nullopt, false, "", chord}}, milliseconds(25));
  }

  std::string value_of(const std::string& element, milliseconds timeout = milliseconds(10000)) {
    const json::Value value = app_->js("return " + element + "?.value ?? null;", timeout);
    return value.is_string() ? value.as_string() : "<none>";
  }

  std::string error_box(milliseconds timeout = milliseconds(10000)) {
    const json::Value text = app_->js(
        "return document.querySelector('.context-action-error[role=alert]')?.textContent ?? '';",
        timeout);
    return text.is_string() ? text.as_string() : "";
  }

  std::unique_ptr<Desktop> app_;
};

TEST_F(KeyboardPasteSmokeTest, PastesAnotherClientsTextAsTypedTextWithItsUndo) {
  const std::string copied = "ilk satır: ağaç ~/çalışma\nsecond line\tend";
  auto owner = smoke::ClipboardOwner::start(display_->name(), copied);
  for (const Chord& chord : kPasteChords) {
    const std::string keys = testing::PrintToString(chord);
    focus_empty(kBody);
    press(chord);
    EXPECT_TRUE(smoke::eventually([&] { return value_of(kBody) == copied; }, milliseconds(5000)))
        << keys << ": " << value_of(kBody);
    press({"Control_L", "z"});
    EXPECT_TRUE(smoke::eventually([&] { return value_of(kBody).empty(); }, milliseconds(5000)))
        << keys << " then Ctrl+Z: " << value_of(kBody);

    // A field of one line takes a line break as a blank, as the engine's own paste does.
    focus_empty(kName);
    press(chord);
    EXPECT_TRUE(smoke::eventually(
        [&] { return value_of(kName) == "ilk satır: ağaç ~/çalışma second line\tend"; },
        milliseconds(5000)))
        << keys << ": " << value_of(kName);
  }
  EXPECT_EQ(error_box(), "");
}

// The clipboard's owner took the selection and hung. The paste gives up within 3 s and says so as
// the text menu's Paste does; the page answers throughout, and keys typed meanwhile follow it.
TEST_F(KeyboardPasteSmokeTest,
       APasteFromAnOwnerThatNeverAnswersGivesUpSoonAndThePageKeepsAnswering) {
  auto owner = smoke::ClipboardOwner::start_silent(display_->name());
  for (const Chord& chord : kPasteChords) {
    const std::string keys = testing::PrintToString(chord);
    focus_empty(kName);
    smoke::perform(display_->name(),
                   {{std::nullopt, false, "", chord}, {std::nullopt, false, "ok"}},
                   milliseconds(25));
    const auto pressed = Clock::now();
    std::string shown;
    while (shown.empty() && Clock::now() - pressed < milliseconds(8000)) {
      std::this_thread::sleep_for(milliseconds(100));
      shown = error_box(milliseconds(2000));  // throws when the page does not answer in time
    }
    const auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - pressed);
    EXPECT_TRUE(shown.starts_with("Panoya erişilemedi.") ||
                shown.starts_with("Clipboard unavailable."))
        << keys << ": " << shown;
    EXPECT_LT(waited.count(), 5000) << keys;
    EXPECT_TRUE(smoke::eventually([&] { return value_of(kName) == "ok"; }, milliseconds(5000)))
        << keys << ": " << value_of(kName);
    app_->js("document.querySelector('.context-action-error button')?.click(); return true;");
  }
  EXPECT_FALSE(owner->requested().empty());
}

}  // namespace
