// The toolkit's file dialog as a user meets it under a window manager: opened from the window's
// import dialog, its location entry called up with Ctrl+L or by typing a path, and the dialog
// cancelled with Escape, all as real keyboard input from the X server. The application writes no
// toolkit warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "json/writer.h"

namespace {

using smoke::Desktop;
using smoke::eventually;
using smoke::file_text;
using smoke::milliseconds;
using smoke::press_keys_in_window;
using smoke::VirtualDisplay;
using smoke::WindowManager;
using smoke::windows_titled;

// The open dialog's title under LANG=C.UTF-8.
constexpr std::string_view kDialogTitle = "Select File";

TEST(FileDialogSmokeTest, RealKeysInTheOpenDialogRaiseNoToolkitWarning) {
  auto display = VirtualDisplay::start();
  auto manager = WindowManager::start(display->name());
  const std::filesystem::path errors = std::filesystem::temp_directory_path() /
                                       ("tolvane-dialog-stderr-" + std::to_string(::getpid()));
  smoke::Launch launch;
  launch.error_file = errors;
  auto app = Desktop::start(display->name(), {}, launch);

  const std::string find_button =
      "const button = (pattern) => [...document.querySelectorAll("
      "'button')].find((b) => pattern.test(b.textContent.trim()));";
  const std::string choose = "button(/^(Choose a file|Dosya seç)/)";
  // The import dialog, opened when it is not open: an Escape meant for the file dialog reaches
  // the page instead when the file dialog closes just before it, and closes the import dialog.
  const std::string show_import = std::string(smoke::kPageUntil) + find_button + "if (!" + choose +
                                  ") (await until(() => button(/^(Import|İçe aktar)$/))).click();"
                                  "return !!(await until(() => " +
                                  choose + "));";
  // Each burst comes as a fast typist or an input tool sends it: the location entry takes the
  // focus before it is on screen, and the keys that follow reach it there.
  const std::vector<std::vector<std::string>> bursts = {{"Control_L", "l"},
                                                        {"slash", "t", "m", "p"}};
  for (const auto& keys : bursts) {
    SCOPED_TRACE(keys.front());
    const json::Value shown = app->js(show_import);
    ASSERT_TRUE(shown.is_bool() && shown.as_bool()) << json::write_compact(shown);
    // The engine opens a file dialog only for a click that follows a user's action closely: the
    // click comes at once in a call of its own, not after the waits above.
    const json::Value opened = app->js(find_button + choose + ".click(); return true;");
    ASSERT_TRUE(opened.is_bool() && opened.as_bool()) << json::write_compact(opened);
    ASSERT_TRUE(
        eventually([&] { return press_keys_in_window(display->name(), kDialogTitle, keys); },
                   milliseconds(15000)))
        << "the file dialog did not appear";
    // The first Escape leaves the location entry, the next one cancels the dialog.
    ASSERT_TRUE(eventually(
        [&] {
          if (windows_titled(display->name(), kDialogTitle) == 0) return true;
          press_keys_in_window(display->name(), kDialogTitle, {"Escape"});
          return false;
        },
        milliseconds(15000)))
        << "the file dialog did not close";
  }

  // The keys are handled in order: once the dialog is gone, every burst was handled too.
  const std::string output = file_text(errors);
  std::filesystem::remove(errors);
  EXPECT_EQ(output.find("Gtk-CRITICAL"), std::string::npos) << output;
}

}  // namespace
