// An update through the window. The probe build runs from a copy of itself, its update service
// pointed at a loopback TLS release server (its own test CA) that offers version 1.9.1 signed with
// a minisign key made here; the package is the same program with a line naming 1.9.1. The
// interface finds the update by its automatic check, downloads it with its progress in the status
// line, installs it once the user has been idle, and the application restarts into the new file.
// The refusals of bad signatures, other versions' signatures and older versions are the update
// service's, shown in tests/updater.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

TEST(DesktopUpdateTest, FindsDownloadsInstallsAndRestartsIntoANewerVersion) {
  std::unique_ptr<smoke::VirtualDisplay> display;
  ASSERT_NO_THROW(display = smoke::VirtualDisplay::start());
  headlesstest::ScratchDir scratch;
  // The installed program: a copy the update may replace.
  const std::filesystem::path installed = scratch.path() / "bin" / "tolvane-api";
  std::filesystem::create_directories(installed.parent_path());
  std::filesystem::copy_file(TOLVANE_PROBE_BINARY, installed);
  const std::string package =
      smoke::file_text(TOLVANE_PROBE_BINARY) + "\ntolvane-probe-version:1.9.1\n";

  updatertest::TestSigner signer;
  updatertest::ReleaseServer release(scratch.path());
  release.offer("1.9.1", package, signer);
  // Pieces with pauses, so that the download's progress is seen to move.
  loopback::Reply pieces = loopback::Reply::make(200, "OK", {}, package);
  pieces.chunk_size = package.size() / 8 + 1;
  pieces.chunk_pause = milliseconds(150);
  release.route("/package", pieces);

  auto app = Desktop::start(display->name(), {},
                            {installed,
                             {"TOLVANE_PROBE_UPDATE_ENDPOINT=" + release.url("/latest.json"),
                              "TOLVANE_PROBE_UPDATE_PUBKEY=" + signer.pubkey_setting()}});
  ASSERT_EQ(app->js(kWatchUpdateTexts), json::Value(true));

  // The first automatic check runs 10 s after the start; the install waits until nobody has
  // pressed a key or the pointer for 30 s. Nothing is pressed here. The overlay covers the window
  // from the save on; the restart may replace the page before it shows its last text.
  std::vector<std::string> texts;
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(70'000);
  while (texts.empty() || !texts.back().starts_with("overlay ")) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    auto report = app->next_report(std::max(left, milliseconds(1)));
    ASSERT_TRUE(report) << "the update was not applied; seen: " << testing::PrintToString(texts);
    if (const json::Value* text = report->as_object().find("update")) {
      texts.push_back(text->as_string());
    }
  }
  app->wait_loaded();
  while (auto report = app->next_report(milliseconds(0))) {
    if (const json::Value* text = report->as_object().find("update")) {
      texts.push_back(text->as_string());
    }
  }

  // Progress was shown as it moved (the last chunks may land in the same frame as the end) before
  // the version was ready; then the overlay said what was being done.
  std::vector<int> percents;
  for (const std::string& text : texts) {
    if (auto percent = download_percent(text)) percents.push_back(*percent);
  }
  ASSERT_GE(percents.size(), 3u) << testing::PrintToString(texts);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << testing::PrintToString(texts);
  const auto ready = std::find(texts.begin(), texts.end(),
                               "status Version 1.9.1 ready · will install after open operations "
                               "finish");
  ASSERT_NE(ready, texts.end()) << testing::PrintToString(texts);
  std::vector<std::string> applying(ready + 1, texts.end());
  if (!applying.empty() && applying.back() == "overlay Restarting") applying.pop_back();
  EXPECT_EQ(applying,
            (std::vector<std::string>{"overlay Saving changes", "overlay Installing update"}));

  // The restart replaced the program with the installed package, in the same process.
  EXPECT_TRUE(smoke::file_text(installed) == package) << "the package was not installed";
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(app->pid()) + "/exe"),
            installed);
  // The running program is 1.9.1 now: the same release offers it nothing.
  EXPECT_EQ(app->js("return await window.__TOLVANE_SHELL__.invoke('plugin:updater|check',"
                    "  { timeout: 5000 });"),
            json::Value());
}

}  // namespace
