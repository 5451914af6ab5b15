// The toolkit's file dialog as a user meets it under a window manager: opened from the window's
// import dialog, its location entry called up with Ctrl+L and the dialog cancelled with Escape,
// all as real keyboard input from the X server. The application writes no toolkit warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

// Disabled until the toolkit dialog stops raising the criticals: it fails today.
TEST(FileDialogSmokeTest, DISABLED_RealKeysInTheOpenDialogRaiseNoToolkitWarning) {
  auto display = VirtualDisplay::start();
  auto manager = WindowManager::start(display->name());
  const std::filesystem::path errors = std::filesystem::temp_directory_path() /
                                       ("tolvane-dialog-stderr-" + std::to_string(::getpid()));
  smoke::Launch launch;
  launch.error_file = errors;
  auto app = Desktop::start(display->name(), {}, launch);

  const json::Value opened =
      app->js(std::string(smoke::kPageUntil) +
              "const button = (pattern) => [...document.querySelectorAll('button')].find((b) =>"
              "  pattern.test(b.textContent.trim()));"
              "(await until(() => button(/^(Import|İçe aktar)$/))).click();"
              "const choose = await until(() => button(/^(Choose a file|Dosya seç)/));"
              "if (!choose) return false;"
              "choose.click();"
              "return true;");
  ASSERT_TRUE(opened.is_bool() && opened.as_bool()) << json::write_compact(opened);

  // Ctrl+L as one burst, as a fast typist or an input tool sends it: the location entry takes the
  // focus before it is on screen, and the key releases reach it there.
  ASSERT_TRUE(eventually(
      [&] {
        return press_keys_in_window(display->name(), kDialogTitle, {"Control_L", "l"});
      },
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

  // The keys are handled in order: once the dialog is gone, Ctrl+L's releases were handled too.
  const std::string output = file_text(errors);
  std::filesystem::remove(errors);
  EXPECT_EQ(output.find("Gtk-CRITICAL"), std::string::npos) << output;
}

}  // namespace
