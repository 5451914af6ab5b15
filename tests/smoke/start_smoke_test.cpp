// A start that fails before the window, on a data folder that cannot be made (a file stands where
// it should be): with a display, the message standard error gets is shown in a message dialog too,
// in Turkish where the system language is Turkish and in English elsewhere, and the process ends
// with status 1 once the dialog is closed; without a display it only says so and ends with 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/config_values.h"
#include "desktop_session.h"
#include "display_suite.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

using smoke::Desktop;
using smoke::milliseconds;

const std::string kTitle(app::generated::kProductName);

// A file where the data folder should be.
void block_data_folder(const std::filesystem::path& home) {
  std::ofstream(smoke::data_dir(home)) << "not a folder\n";
}

// The locale `name` ("tr_TR") in UTF-8 compiled into `folder`, for LOCPATH: the system's own may
// not be there.
void compile_locale(const std::string& name, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::string command = "localedef -i " + name + " -f UTF-8 '" +
                              (folder / (name + ".UTF-8")).string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // localedef warns of what the locale leaves out and says so in its status (1), yet writes it.
  if (!std::filesystem::exists(folder / (name + ".UTF-8") / "LC_CTYPE")) {
    throw std::runtime_error("localedef could not compile " + name + " (status " +
                             std::to_string(status) + "); scripts/setup installs its sources");
  }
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

 private:
  std::filesystem::path folder_;
};

TEST_F(StartSmokeTest, AFolderThatCannotBeMadeIsShownInADialogInTheSystemsLanguage) {
  const std::string turkish = "Uygulama başlatılamadı: Uygulama veri klasörü oluşturulamadı: ";
  const std::string english =
      "The application could not be started: The application data folder could not be created: ";
  struct Case {
    const char* language;
    std::vector<std::string> environment;
    const std::string& shown;
  };
  const std::filesystem::path locales = scratch("locales");
  compile_locale("tr_TR", locales);
  compile_locale("en_US", locales);
  const std::string nowhere = "LOCPATH=" + scratch("no-locales").string();
  std::filesystem::create_directories(scratch("no-locales"));
  const Case cases[] = {
      {"C", {}, english},
      {"en_US", {"LC_ALL=en_US.UTF-8", "LOCPATH=" + locales.string()}, english},
      {"tr_TR", {"LC_ALL=tr_TR.UTF-8", "LOCPATH=" + locales.string()}, turkish},
      // Named but not on the system: the toolkit, and the web engine for the interface, fall
      // back to the C locale.
      {"tr_TR missing", {"LC_ALL=tr_TR.UTF-8", nowhere}, english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    smoke::Launch launch;
    launch.environment = c.environment;
    launch.error_file = scratch(std::string("errors-") + std::to_string(&c - cases));
    auto app = Desktop::start_without_waiting(display_->name(), &block_data_folder, launch);
    const std::string folder = smoke::data_dir(app->home()).string();

    const auto dialog = app->next_notice("dialog", milliseconds(20000));
    ASSERT_TRUE(dialog) << smoke::file_text(launch.error_file);
    const auto report = json::parse(*dialog);
    ASSERT_TRUE(report && report->is_object()) << *dialog;
    EXPECT_EQ(*report->as_object().find("title"), json::Value(kTitle)) << *dialog;
    const json::Value* texts = report->as_object().find("texts");
    ASSERT_TRUE(texts != nullptr && texts->is_array()) << *dialog;
    EXPECT_EQ(texts->as_array().front(), json::Value(c.shown + folder)) << *dialog;
    // It waits for the dialog, which is on the screen (a mapped window of that title) and goes
    // with Escape.
    EXPECT_EQ(app->wait_exit(milliseconds(300)), std::nullopt);
    EXPECT_TRUE(smoke::press_keys_in_window(display_->name(), kTitle, {"Escape"}));
    EXPECT_EQ(app->wait_exit(milliseconds(10000)), 1);
    const std::string said = smoke::file_text(launch.error_file);
    EXPECT_NE(said.find(turkish + folder + "\n"), std::string::npos) << said;
    EXPECT_TRUE(smoke::eventually(
        [&] { return smoke::windows_titled(display_->name(), kTitle) == 0; }, milliseconds(5000)));
  }
}

TEST_F(StartSmokeTest, WithoutADisplayItOnlySaysSoAndEndsWithOne) {
  smoke::Launch launch;
  launch.error_file = scratch("errors");
  auto app = Desktop::start_without_waiting("", &block_data_folder, launch);
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 1);
  EXPECT_EQ(smoke::file_text(launch.error_file),
            "Uygulama başlatılamadı: no display could be opened\n");
  EXPECT_EQ(app->next_notice("dialog", milliseconds(1000)), std::nullopt);
}

}  // namespace
