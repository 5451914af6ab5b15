// The interface's frame in the real window: autosave to the workspace file, the close button's
// save and exit, a data folder that cannot be written, and a damaged workspace file left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "desktop_session.h"
#include "display_suite.h"
#include "json/reader.h"

namespace {

using smoke::add_request;
using smoke::data_dir;
using smoke::Desktop;
using smoke::eventually;
using smoke::file_text;
using smoke::milliseconds;
using smoke::saved_requests;

// Polls the page up to 200 times, 25 ms apart, so for about five seconds, because the banner may
// appear some time after the action that causes it. No banner, or a result that is not a string,
// gives an empty string, which then fails the callers' prefix and suffix checks.
std::string banner(Desktop& app) {
  auto text = app.js(
      "for (let i = 0; i < 200; i++) {"
      "  const banner = document.querySelector('.error-banner');"
      "  if (banner) return banner.textContent;"
      "  await new Promise((done) => setTimeout(done, 25));"
      "}"
      "return '';");
  return text.is_string() ? text.as_string() : "";
}

class FrameSmokeTest : public smoke::DisplaySuite {};

TEST_F(FrameSmokeTest, AChangeInTheFrameIsAutosavedToAnOwnerOnlyFile) {
  auto app = Desktop::start(display_->name());
  const auto home = app->home();
  // Waiting for the first save fixes the baseline at one request, so the later count of 2 can only
  // come from the added one.
  ASSERT_TRUE(eventually([&] { return saved_requests(home) == 1; }, milliseconds(5000)))
      << "the first-run workspace was not saved";
  add_request(*app);
  ASSERT_TRUE(eventually([&] { return saved_requests(home) == 2; }, milliseconds(5000)));
  struct stat info {};
  ASSERT_EQ(::stat((data_dir(home) / "workspace.json").c_str(), &info), 0);
  // The mask drops the file type bits, leaving the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(app->js(R"(return await window.__TOLVANE_SHELL__.invoke("validate_workspace", {
                  workspace: await window.__TOLVANE_SHELL__.invoke("load_workspace", {}) });)"),
            json::Value());
}

TEST_F(FrameSmokeTest, TheCloseButtonSavesTheLatestEditAndExitsWithZero) {
  auto app = Desktop::start(display_->name());
  const auto home = app->home();
  ASSERT_TRUE(eventually([&] { return saved_requests(home) == 1; }, milliseconds(5000)));
  add_request(*app);
  app->command("close", "closing");  // before the autosave's delay has passed
  // A timeout yields nullopt, which differs from 0, so a window that hangs fails here too.
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
  // No polling is needed: the process has ended, so the file is final.
  EXPECT_EQ(saved_requests(home), 2);
}

// A folder the program cannot write: for root, whom permission bits do not stop, a directory
// takes the main file's place, and no save can rename its new file over that.
void block_writes(const std::filesystem::path& dir) {
  if (::geteuid() == 0) {
    std::filesystem::rename(dir / "workspace.json", dir / "workspace.json.aside");
    std::filesystem::create_directories(dir / "workspace.json" / "occupied");
  } else {
    ::chmod(dir.c_str(), 0500);
  }
}

void allow_writes(const std::filesystem::path& dir) {
  // The file set aside shows which way the folder was blocked. The directory in its place must go
  // first, since a file cannot be renamed over it.
  if (std::filesystem::exists(dir / "workspace.json.aside")) {
    std::filesystem::remove_all(dir / "workspace.json");
    std::filesystem::rename(dir / "workspace.json.aside", dir / "workspace.json");
  }
  ::chmod(dir.c_str(), 0700);
}

TEST_F(FrameSmokeTest, AFolderThatCannotBeWrittenKeepsTheWindowOpenWithTheReason) {
  auto app = Desktop::start(display_->name());
  const auto dir = data_dir(app->home());
  // The file must exist before the block, or the rename done for root would throw.
  ASSERT_TRUE(eventually([&] { return saved_requests(app->home()) == 1; }, milliseconds(5000)));
  block_writes(dir);
  app->command("close", "closing");
  EXPECT_EQ(app->wait_exit(milliseconds(2000)), std::nullopt);
  const std::string shown = banner(*app);
  EXPECT_TRUE(shown.starts_with("Kapatmadan önce kayıt yapılamadı: ") ||
              shown.starts_with("Could not save before closing: "))
      << shown;
  // The same close must succeed once the folder is writable, so a refused close has to leave the
  // program able to try again.
  allow_writes(dir);
  app->command("close", "closing");
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
}

TEST_F(FrameSmokeTest, ADamagedWorkspaceFileIsNeverWrittenOver) {
  const std::string damaged = "{\"version\": 1, \"collections\": [ broken";
  auto app = Desktop::start(display_->name(), [&](const std::filesystem::path& home) {
    std::filesystem::create_directories(data_dir(home));
    std::ofstream(data_dir(home) / "workspace.json", std::ios::binary) << damaged;
  });
  const auto file = data_dir(app->home()) / "workspace.json";
  const std::string shown = banner(*app);
  EXPECT_TRUE(shown.ends_with(" Otomatik kayıt kapalı; mevcut dosya korunuyor.") ||
              shown.ends_with(" Autosave disabled; the existing file is preserved."))
      << shown;
  add_request(*app);
  // A write that must not happen cannot be polled for, so a fixed wait gives the autosave time to
  // act on the edit.
  std::this_thread::sleep_for(milliseconds(1200));
  EXPECT_EQ(file_text(file), damaged);
  app->command("close", "closing");
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
  // The earlier comparison covers the autosave, this one the save on close.
  EXPECT_EQ(file_text(file), damaged);
}

}  // namespace
