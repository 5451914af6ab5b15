// One instance of the application per user: a second start on the same data folder hands over to
// the running window (over the session bus) or, with no bus, says the application is running and
// leaves; either way one window keeps the workspace and nothing of it is lost. Without a bus no
// bus is started for the application either. Under a window manager, Hide minimises the window
// and a second start brings it back.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "app/config_values.h"
#include "desktop_session.h"
#include "display_suite.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

using smoke::add_request;
using smoke::data_dir;
using smoke::Desktop;
using smoke::eventually;
using smoke::file_text;
using smoke::milliseconds;
using smoke::saved_requests;
using smoke::VirtualDisplay;

const std::string kTitle(app::generated::kWindowTitle);

// The data folder's entries (the web engine's own folder aside) with their content.
std::map<std::string, std::string> data_files(const std::filesystem::path& home) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(data_dir(home))) {
    const std::string name = entry.path().filename();
    if (name != "webkit") files[name] = file_text(entry.path());
  }
  return files;
}

json::Value window_state(Desktop& app) {
  auto state = json::parse(app.command("window", "window"));
  return state ? std::move(*state) : json::Value();
}

bool member_is(const json::Value& state, std::string_view key, bool expected) {
  const json::Value* found = state.is_object() ? state.as_object().find(key) : nullptr;
  return found != nullptr && found->is_bool() && found->as_bool() == expected;
}

class InstanceSmokeTest : public smoke::DisplaySuite {};

TEST_F(InstanceSmokeTest, ASecondStartHandsOverToTheRunningWindowAndNothingIsLost) {
  auto app = Desktop::start(display_->name());
  const auto home = app->home();
  ASSERT_TRUE(eventually([&] { return saved_requests(home) == 1; }, milliseconds(5000)));
  add_request(*app);
  ASSERT_TRUE(eventually([&] { return saved_requests(home) == 2; }, milliseconds(5000)));

  const Desktop::Ended second = app->run_again(milliseconds(20000));
  EXPECT_EQ(second.status, 0) << second.error_output;
  EXPECT_EQ(smoke::windows_titled(display_->name(), kTitle), 1);

  // The one window goes on keeping the workspace, and its close keeps every edit.
  add_request(*app);
  ASSERT_TRUE(eventually([&] { return saved_requests(home) == 3; }, milliseconds(5000)));
  app->command("close", "closing");
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
  EXPECT_EQ(saved_requests(home), 3);
}

// The processes with the application's HOME other than its own and the web engine's.
std::map<pid_t, std::string> others_with_home(const std::filesystem::path& home) {
  auto processes = smoke::processes_with_home(home);
  std::erase_if(processes, [](const auto& process) {
    return process.second == "tolvane-api-pro" || process.second == "WebKitNetworkPr" ||
           process.second == "WebKitWebProces";
  });
  return processes;
}

std::string names(const std::map<pid_t, std::string>& processes) {
  std::string text;
  for (const auto& [pid, name] : processes) text += name + " (" + std::to_string(pid) + ") ";
  return text;
}

// Without a bus the data folder's lock alone decides, and nothing starts a bus: not the instance's
// registration, not the toolkit's or the web engine's accessibility, not the keyring, whose
// calls answer that the store cannot be reached.
TEST_F(InstanceSmokeTest, WithoutASessionBusASecondStartSaysItIsRunningAndWritesNothing) {
  const std::pair<smoke::Bus, const char*> cases[] = {
      {smoke::Bus::Unset, "no bus address"},
      {smoke::Bus::None, "an address at which nothing listens"},
  };
  for (const auto& [bus, description] : cases) {
    SCOPED_TRACE(description);
    smoke::Launch without_bus;
    without_bus.bus = bus;
    auto app = Desktop::start(display_->name(), {}, without_bus);
    const auto home = app->home();
    ASSERT_TRUE(eventually([&] { return saved_requests(home) == 1; }, milliseconds(5000)));
    const auto before = data_files(home);
    const json::Value read = app->js(
        "return await window.__TOLVANE_SHELL__.invoke('get_secret', { reference: 'zintu.token' })"
        "  .then(() => 'read', (error) => String(error));");
    EXPECT_EQ(read, json::Value("Sistem güvenli deposuna erişilemedi."))
        << json::write_compact(read);

    const Desktop::Ended second = app->run_again(milliseconds(20000));
    EXPECT_EQ(second.status, 1);
    const std::string& said = second.error_output;
    EXPECT_TRUE(said.ends_with("\n") && said.find('\n') == said.size() - 1) << said;
    EXPECT_NE(said.find("already running"), std::string::npos) << said;
    EXPECT_EQ(smoke::windows_titled(display_->name(), kTitle), 1);
    EXPECT_EQ(data_files(home), before);

    add_request(*app);
    ASSERT_TRUE(eventually([&] { return saved_requests(home) == 2; }, milliseconds(5000)));
    EXPECT_EQ(others_with_home(home), (std::map<pid_t, std::string>{}))
        << "started for the application: " << names(others_with_home(home));
    app->command("close", "closing");
    EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
    EXPECT_EQ(saved_requests(home), 2);
    // Nothing of the application is left behind once it has ended.
    std::map<pid_t, std::string> left;
    EXPECT_TRUE(eventually([&] { return (left = smoke::processes_with_home(home)).empty(); },
                           milliseconds(5000)))
        << "left behind: " << names(left);
    for (const auto& process : left) ::kill(process.first, SIGKILL);
  }
}

TEST(InstanceUnderAWindowManager, HideMinimisesTheWindowAndASecondStartBringsItBack) {
  auto display = VirtualDisplay::start();
  auto manager = smoke::WindowManager::start(display->name());
  auto app = Desktop::start(display->name());
  ASSERT_TRUE(member_is(window_state(*app), "iconified", false));

  app->command("key <Control>h", "key");
  json::Value state;
  EXPECT_TRUE(eventually([&] { return member_is(state = window_state(*app), "iconified", true); },
                         milliseconds(10000)))
      << json::write_compact(state);
  // Minimised, not taken off the screen: the window manager still has it.
  EXPECT_TRUE(member_is(state, "withdrawn", false) && member_is(state, "visible", true))
      << json::write_compact(state);

  const Desktop::Ended second = app->run_again(milliseconds(20000));
  EXPECT_EQ(second.status, 0) << second.error_output;
  EXPECT_TRUE(eventually([&] { return member_is(state = window_state(*app), "iconified", false); },
                         milliseconds(10000)))
      << json::write_compact(state);
  EXPECT_EQ(smoke::windows_titled(display->name(), kTitle), 1);
}

}  // namespace
