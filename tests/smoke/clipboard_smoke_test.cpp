// The text menu's Paste in the real window, with the clipboard held by another X client as a
// terminal or xclip holds it (the classic X text formats only), by one that never answers, and
// with nothing on it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "desktop_session.h"
#include "display_suite.h"
#include "x_clipboard.h"

namespace {

using smoke::Desktop;
using smoke::milliseconds;
using Clock = std::chrono::steady_clock;

std::int64_t ms_since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

constexpr std::string_view kField = "document.querySelector('#collection-sidebar input')";

class ClipboardSmokeTest : public smoke::DisplaySuite {
 protected:
  void SetUp() override { app_ = Desktop::start(display_->name()); }

  std::string field_value() {
    const json::Value value = app_->js("return " + std::string(kField) + ".value;");
    return value.is_string() ? value.as_string() : "";
  }

  std::string error_box_text(milliseconds timeout = milliseconds(10000)) {
    const json::Value text = app_->js(
        "return document.querySelector('.context-action-error[role=alert]')"
        "?.textContent ?? '';",
        timeout);
    return text.is_string() ? text.as_string() : "";
  }

  // The start of "Clipboard unavailable." in the language the interface shows now.
  std::string unavailable_text() {
    const json::Value lang = app_->js("return document.documentElement.lang;");
    return lang.is_string() && lang.as_string() == "en" ? "Clipboard unavailable."
                                                        : "Panoya erişilemedi.";
  }

  // Right-clicks the field and chooses Paste in the menu that opens, as a user would.
  void paste_from_text_menu() {
    smoke::click(*app_, smoke::middle_of(*app_, kField), 3);
    smoke::click(
        *app_,
        smoke::middle_of(*app_,
                         "[...document.querySelectorAll('.tree-context-menu [role=menuitem]')]"
                         ".find((item) => /^(Yapıştır|Paste)$/.test(item.textContent.trim()))"),
        1);
  }

  std::unique_ptr<Desktop> app_;
};

TEST_F(ClipboardSmokeTest, PastesTextAnotherClientOffersOnlyInTheClassicXFormats) {
  const std::string copied = "kopyalandı: ls -la ~/ağaç";
  auto owner = smoke::ClipboardOwner::start(display_->name(), copied);
  paste_from_text_menu();
  EXPECT_TRUE(smoke::eventually([&] { return field_value() == copied; }, milliseconds(5000)))
      << "field: " << field_value()
      << "; formats asked: " << testing::PrintToString(owner->requested());
  EXPECT_EQ(error_box_text(), "");
}

// A program that took the clipboard and hung: Paste gives up as the toolkit's reader does, within
// 3 s, and the page keeps answering while it waits (each look at the page answers within 2 s,
// where reading the clipboard through the engine held it for a minute).
TEST_F(ClipboardSmokeTest, PasteFromAnOwnerThatNeverAnswersGivesUpSoonAndThePageKeepsAnswering) {
  auto owner = smoke::ClipboardOwner::start_silent(display_->name());
  paste_from_text_menu();
  const auto chosen = Clock::now();
  std::string shown;
  while (shown.empty() && ms_since(chosen) < 8000) {
    std::this_thread::sleep_for(milliseconds(100));
    const auto asked = Clock::now();
    try {
      shown = error_box_text(milliseconds(2000));
    } catch (const std::runtime_error&) {
      FAIL() << "the page did not answer within 2 s, " << ms_since(chosen) - ms_since(asked)
             << " ms after Paste was chosen";
    }
  }
  const std::int64_t gave_up_ms = ms_since(chosen);
  EXPECT_TRUE(shown.starts_with(unavailable_text())) << shown << " after " << gave_up_ms << " ms";
  EXPECT_LT(gave_up_ms, 5000);
  EXPECT_FALSE(owner->requested().empty());
  EXPECT_EQ(field_value(), "");
}

TEST_F(ClipboardSmokeTest, PasteWithNothingOnTheClipboardSaysTheClipboardIsUnavailable) {
  paste_from_text_menu();
  EXPECT_TRUE(smoke::eventually(
      [&] {
        const std::string text = error_box_text();
        return text.starts_with("Panoya erişilemedi.") ||
               text.starts_with("Clipboard unavailable.");
      },
      milliseconds(5000)))
      << error_box_text();
  EXPECT_EQ(field_value(), "");
}

}  // namespace
