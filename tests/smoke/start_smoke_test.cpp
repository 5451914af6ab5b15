// A start that fails before the window, on a data folder that cannot be made (a file stands where
// it should be): with a display, its message is shown in a message dialog and written on standard
// error, both in Turkish where the system language is Turkish and in English elsewhere, the
// system's reason after the folder in the same language, and the process ends with status 1 once
// the dialog is closed; without a display it only says so and ends with 1.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/config_values.h"
#include "desktop_session.h"
#include "display_suite.h"

namespace {

using smoke::Desktop;
using smoke::milliseconds;

const std::string kTitle(app::generated::kProductName);
const std::string kTurkish = "Uygulama başlatılamadı: Uygulama veri klasörü oluşturulamadı: ";
const std::string kEnglish =
    "The application could not be started: The application data folder could not be created: ";

// A file where the data folder should be.
void block_data_folder(const std::filesystem::path& home) {
  std::ofstream(smoke::data_dir(home)) << "not a folder\n";
}

class StartSmokeTest : public smoke::DisplaySuite {
 protected:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path scratch(const std::string& name) {
    if (folder_.empty()) {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "tolvane-start-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
      folder_ = pattern;
    }
    return folder_ / name;
  }

  // Starts the application on `prepare`d folders, expects the dialog saying `shown` and what
  // standard error says to be the same, closes it with Escape and expects the status 1.
  void expect_failure_shown(const std::function<void(const std::filesystem::path&)>& prepare,
                            const std::vector<std::string>& environment,
                            const std::function<std::string(const std::string&)>& shown) {
    smoke::Launch launch;
    launch.environment = environment;
    launch.error_file = scratch("errors-" + std::to_string(++starts_));
    auto app = Desktop::start_without_waiting(display_->name(), prepare, launch);
    const std::string expected = shown(smoke::data_dir(app->home()).string());

    const auto dialog = app->next_start_dialog(milliseconds(20000));
    ASSERT_TRUE(dialog) << smoke::file_text(launch.error_file);
    EXPECT_EQ(dialog->title, kTitle);
    EXPECT_EQ(dialog->text, expected);
    // It waits for the dialog, which is on the screen (a mapped window of that title) and goes
    // with Escape.
    EXPECT_EQ(app->wait_exit(milliseconds(300)), std::nullopt);
    EXPECT_TRUE(smoke::press_keys_in_window(display_->name(), kTitle, {"Escape"}));
    EXPECT_EQ(app->wait_exit(milliseconds(10000)), 1);
    // Its last line: the toolkit may have warned before it (of a locale it could not set up).
    const std::string said = smoke::file_text(launch.error_file);
    EXPECT_TRUE(said.ends_with("\n" + expected + "\n") || said == expected + "\n") << said;
    EXPECT_TRUE(smoke::eventually(
        [&] { return smoke::windows_titled(display_->name(), kTitle) == 0; }, milliseconds(5000)));
  }

 private:
  std::filesystem::path folder_;
  int starts_ = 0;
};

TEST_F(StartSmokeTest, AFolderThatCannotBeMadeIsShownInTheSystemsLanguageWithTheReason) {
  struct Case {
    const char* language;
    std::vector<std::string> environment;
    std::string shown;  // the folder comes between these two
    std::string reason;
  };
  const std::string locales = "LOCPATH=" + smoke::compiled_locales().string();
  const std::string nowhere = "LOCPATH=" + scratch("no-locales").string();
  std::filesystem::create_directories(scratch("no-locales"));
  const Case cases[] = {
      {"C", {}, kEnglish, " (Not a directory)"},
      {"en_US", {"LC_ALL=en_US.UTF-8", locales}, kEnglish, " (Not a directory)"},
      {"tr_TR", {"LC_ALL=tr_TR.UTF-8", locales}, kTurkish, " (Bir dizin değil)"},
      // The language is the one of character handling, as the interface's; the system's reason
      // follows it, not the locale of messages.
      {"tr_TR messages only", {"LC_MESSAGES=tr_TR.UTF-8", locales}, kEnglish, " (Not a directory)"},
      // Named but not on the system: the toolkit, and the web engine for the interface, fall
      // back to the C locale.
      {"tr_TR missing", {"LC_ALL=tr_TR.UTF-8", nowhere}, kEnglish, " (Not a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    expect_failure_shown(&block_data_folder, c.environment,
                         [&](const std::string& folder) { return c.shown + folder + c.reason; });
  }
}

TEST_F(StartSmokeTest, AFolderItMayNotWriteInIsShownWithTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from writing";
  const auto read_only_data_home = [](const std::filesystem::path& home) {
    ::chmod((home / ".local/share").c_str(), 0500);
  };
  expect_failure_shown(read_only_data_home, {}, [](const std::string& folder) {
    return kEnglish + folder + " (Permission denied)";
  });
}

TEST_F(StartSmokeTest, WithoutADisplayItOnlySaysSoInTheSystemsLanguageAndEndsWithOne) {
  const std::string locales = "LOCPATH=" + smoke::compiled_locales().string();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "The application could not be started: no display could be opened\n"},
      {{"LC_ALL=tr_TR.UTF-8", locales}, "Uygulama başlatılamadı: ekran açılamadı\n"},
  };
  for (const auto& [environment, said] : cases) {
    SCOPED_TRACE(said);
    smoke::Launch launch;
    launch.environment = environment;
    launch.error_file = scratch("errors");
    auto app = Desktop::start_without_waiting("", &block_data_folder, launch);
    EXPECT_EQ(app->wait_exit(milliseconds(10000)), 1);
    EXPECT_EQ(smoke::file_text(launch.error_file), said);
    EXPECT_EQ(app->next_notice("dialog", milliseconds(1000)), std::nullopt);
  }
}

}  // namespace
