// An update through the window. The probe build runs from a copy of itself, its update service
// pointed at a loopback TLS release server (its own test CA) that offers version 1.9.1 signed with
// a minisign key made here; the package is the same program with a line naming 1.9.1. The
// interface finds the update by its automatic check, downloads it with its progress in the status
// line, installs it once the user has been idle, and the application restarts into the new file;
// a package the key does not vouch for, or one signed for another version, fails in the status
// line and replaces nothing, and an older version is not offered at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "headless/scratch_dir.h"
#include "json/writer.h"
#include "updater/release_server.h"
#include "updater/test_signer.h"

namespace json {
void PrintTo(const Value& value, std::ostream* os) {
  *os << write_compact(value);
}
}  // namespace json

namespace {

using smoke::Desktop;
using smoke::milliseconds;

// Reports every text the status line and the update overlay show, in order, to the probe.
constexpr std::string_view kWatchUpdateTexts =
    "const channel = window.webkit.messageHandlers.tolvaneProbe;"
    "let last = '';"
    "const note = () => {"
    "  const overlay = document.querySelector('.update-overlay h2');"
    "  const status = document.querySelector('.update-status');"
    "  const text = overlay ? 'overlay ' + overlay.textContent"
    "                       : 'status ' + (status ? status.textContent : '');"
    "  if (text === last) return;"
    "  last = text;"
    "  channel.postMessage(JSON.stringify({ update: text }));"
    "};"
    "note();"
    "new MutationObserver(note).observe(document.body,"
    "  { subtree: true, childList: true, characterData: true });"
    "return true;";

// The percentage in a status line "Downloading update · N%" (or its Turkish "… · %N").
std::optional<int> download_percent(const std::string& text) {
  static const std::regex percent(R"(^status .* · %?(\d+)%?$)");
  std::smatch match;
  if (!std::regex_match(text, match, percent)) return std::nullopt;
  return std::stoi(match[1]);
}

// The installed program (a copy of the probe build the update may replace), a release server
// offering 1.9.1, and the application started from the copy with the service pointed at it.
class DesktopUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(display_ = smoke::VirtualDisplay::start());
    std::filesystem::create_directories(installed_.parent_path());
    std::filesystem::copy_file(TOLVANE_PROBE_BINARY, installed_);
  }

  // Offers `package` as `version` (1.9.1 by default) signed by `signer` for `signed_version` (the
  // offered one when empty), in pieces with pauses so that the download's progress is seen to
  // move, and starts the application.
  void start(const std::string& package, const updatertest::TestSigner& signer,
             const std::string& version = "1.9.1", const std::string& signed_version = {}) {
    release_.offer(version, package, signer, signed_version);
    loopback::Reply pieces = loopback::Reply::make(200, "OK", {}, package);
    pieces.chunk_size = package.size() / 8 + 1;
    pieces.chunk_pause = milliseconds(150);
    release_.route("/package", pieces);
    app_ = Desktop::start(display_->name(), {},
                          {installed_,
                           {"TOLVANE_PROBE_UPDATE_ENDPOINT=" + release_.url("/latest.json"),
                            "TOLVANE_PROBE_UPDATE_PUBKEY=" + signer_.pubkey_setting()}});
    ASSERT_EQ(app_->js(kWatchUpdateTexts), json::Value(true));
  }

  // The status and overlay texts shown, until one satisfies `last` (70 s at most: the first
  // automatic check runs 10 s after the start, and the install waits until nobody has pressed a
  // key or the pointer for 30 s; nothing is pressed here).
  void watch_until(const std::function<bool(const std::string&)>& last) {
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(70'000);
    while (texts_.empty() || !last(texts_.back())) {
      const auto left =
          std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
      auto report = app_->next_report(std::max(left, milliseconds(1)));
      ASSERT_TRUE(report) << "seen: " << testing::PrintToString(texts_);
      if (const json::Value* text = report->as_object().find("update")) {
        texts_.push_back(text->as_string());
      }
    }
  }

  // The texts from the version's readiness on; fails when it was not ready.
  std::vector<std::string> after_ready() const {
    const auto ready = std::find(texts_.begin(), texts_.end(),
                                 "status Version 1.9.1 ready · will install after open "
                                 "operations finish");
    EXPECT_NE(ready, texts_.end()) << testing::PrintToString(texts_);
    return ready == texts_.end() ? std::vector<std::string>()
                                 : std::vector<std::string>(ready + 1, texts_.end());
  }

  // The service refuses the package at its install: the texts end in the failure, and the same
  // program and page are still there, nothing restarted.
  void expect_refused() {
    ASSERT_NO_FATAL_FAILURE(watch_until(
        [](const std::string& text) { return text == "status Could not complete update"; }));
    EXPECT_EQ(after_ready(),
              (std::vector<std::string>{"overlay Saving changes", "overlay Installing update",
                                        "status Could not complete update"}));
    EXPECT_EQ(app_->js("return document.querySelector('.update-status').textContent;"),
              json::Value("Could not complete update"));
  }

  std::unique_ptr<smoke::VirtualDisplay> display_;
  headlesstest::ScratchDir scratch_;
  const std::filesystem::path installed_ = scratch_.path() / "bin" / "tolvane-api";
  const std::string newer_ =
      smoke::file_text(TOLVANE_PROBE_BINARY) + "\ntolvane-probe-version:1.9.1\n";
  updatertest::TestSigner signer_;
  updatertest::ReleaseServer release_{scratch_.path()};
  std::unique_ptr<Desktop> app_;
  std::vector<std::string> texts_;
};

TEST_F(DesktopUpdateTest, FindsDownloadsInstallsAndRestartsIntoANewerVersion) {
  ASSERT_NO_FATAL_FAILURE(start(newer_, signer_));
  // The overlay covers the window from the save on; the restart may replace the page before it
  // shows its last text.
  ASSERT_NO_FATAL_FAILURE(
      watch_until([](const std::string& text) { return text.starts_with("overlay "); }));
  app_->wait_loaded();
  while (auto report = app_->next_report(milliseconds(0))) {
    if (const json::Value* text = report->as_object().find("update")) {
      texts_.push_back(text->as_string());
    }
  }

  // Progress was shown as it moved (the last chunks may land in the same frame as the end) before
  // the version was ready; then the overlay said what was being done.
  std::vector<int> percents;
  for (const std::string& text : texts_) {
    if (auto percent = download_percent(text)) percents.push_back(*percent);
  }
  ASSERT_GE(percents.size(), 3u) << testing::PrintToString(texts_);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << testing::PrintToString(texts_);
  std::vector<std::string> applying = after_ready();
  if (!applying.empty() && applying.back() == "overlay Restarting") applying.pop_back();
  EXPECT_EQ(applying,
            (std::vector<std::string>{"overlay Saving changes", "overlay Installing update"}));

  // The restart replaced the program with the installed package, in the same process.
  EXPECT_TRUE(smoke::file_text(installed_) == newer_) << "the package was not installed";
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(app_->pid()) + "/exe"),
            installed_);
  // The running program is 1.9.1 now: the same release offers it nothing.
  EXPECT_EQ(app_->js("return await window.__TOLVANE_SHELL__.invoke('plugin:updater|check',"
                     "  { timeout: 5000 });"),
            json::Value());
}

// A package the service refuses at its install: the texts end in the failure, nothing replaced,
// nothing restarted.
TEST_F(DesktopUpdateTest, APackageSignedByAnotherKeyIsRefusedAndTheProgramStaysAsItWas) {
  const std::string before = smoke::file_text(installed_);
  ASSERT_NO_FATAL_FAILURE(start(newer_, updatertest::TestSigner()));
  ASSERT_NO_FATAL_FAILURE(expect_refused());
  EXPECT_TRUE(smoke::file_text(installed_) == before) << "the installed program was replaced";
}

TEST_F(DesktopUpdateTest, APackageSignedForAnotherVersionIsRefusedAndTheProgramStaysAsItWas) {
  const std::string before = smoke::file_text(installed_);
  ASSERT_NO_FATAL_FAILURE(start(newer_, signer_, "1.9.1", "1.9.2"));
  ASSERT_NO_FATAL_FAILURE(expect_refused());
  EXPECT_TRUE(smoke::file_text(installed_) == before) << "the installed program was replaced";
}

TEST_F(DesktopUpdateTest, AnOlderVersionIsNotOffered) {
  const std::string before = smoke::file_text(installed_);
  ASSERT_NO_FATAL_FAILURE(start(newer_, signer_, "1.0.0"));
  ASSERT_NO_FATAL_FAILURE(
      watch_until([](const std::string& text) { return text == "status Up to date"; }));
  EXPECT_TRUE(smoke::file_text(installed_) == before) << "the installed program was replaced";
}

}  // namespace
