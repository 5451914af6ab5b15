// The text menu's Paste in the real window, with the clipboard held by another X client as a
// terminal or xclip holds it (the classic X text formats only), and with nothing on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "desktop_session.h"
#include "display_suite.h"
#include "x_clipboard.h"

namespace {

using smoke::Desktop;
using smoke::milliseconds;

constexpr std::string_view kField = "document.querySelector('#collection-sidebar input')";

class ClipboardSmokeTest : public smoke::DisplaySuite {
 protected:
  void SetUp() override { app_ = Desktop::start(display_->name()); }

  std::string field_value() {
    const json::Value value = app_->js("return " + std::string(kField) + ".value;");
    return value.is_string() ? value.as_string() : "";
  }

  std::string error_box_text() {
    const json::Value text = app_->js(
        "return document.querySelector('.context-action-error[role=alert]')"
        "?.textContent ?? '';");
    return text.is_string() ? text.as_string() : "";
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
