// One instance of the application per user: a second start on the same data folder hands over to
// the running window (over the session bus) or, with no bus, says in a dialog that the application
// is running and leaves; either way one window keeps the workspace and nothing of it is lost.
// Without a bus no bus is started for the application either, and an entry at the user's bus path
// that is no socket is no bus. Under a window manager, Hide minimises the window
// and a second start brings it back.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/config_values.h"
#include "desktop_session.h"
#include "display_suite.h"
#include "headless/scratch_dir.h"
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
const std::string kProductName(app::generated::kProductName);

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

// Nothing of the application with the HOME `home` is left behind once it has ended; whatever is,
// is killed.
void expect_nothing_left(const std::filesystem::path& home) {
  std::map<pid_t, std::string> left;
  EXPECT_TRUE(eventually([&] { return (left = smoke::processes_with_home(home)).empty(); },
                         milliseconds(5000)))
      << "left behind: " << names(left);
  for (const auto& process : left) ::kill(process.first, SIGKILL);
}

using Prepare = std::function<void(const std::filesystem::path& home)>;

// A start without a session bus: the data folder's lock alone decides, and nothing starts a bus:
// not the instance's registration, not the toolkit's or the web engine's accessibility, not the
// keyring, whose calls answer that the store cannot be reached. A second start says in a dialog,
// and on standard error, in the system language, that the application runs, and ends with 1
// once the dialog is closed.
void expect_alone_without_bus(const std::string& display, smoke::Bus bus, const Prepare& prepare,
                              const std::vector<std::string>& second_environment, bool turkish) {
  smoke::Launch without_bus;
  without_bus.bus = bus;
  auto app = Desktop::start(display, prepare, without_bus);
  const auto home = app->home();
  ASSERT_TRUE(eventually([&] { return saved_requests(home) == 1; }, milliseconds(5000)));
  const auto before = data_files(home);
  const json::Value read = app->js(
      "return await window.__TOLVANE_SHELL__.invoke('get_secret', { reference: 'zintu.token' })"
      "  .then(() => 'read', (error) => String(error));");
  EXPECT_EQ(read, json::Value("Sistem güvenli deposuna erişilemedi.")) << json::write_compact(read);

  smoke::Launch again;
  again.environment = second_environment;
  again.error_file = home.parent_path() / "second-start-errors";
  auto second = app->start_again(again);
  const std::string folder = data_dir(home).string();
  const std::string said =
      turkish ? "Tolvane zaten çalışıyor; veri klasörü " + folder + " kullanımda."
              : "Tolvane is already running; its data folder " + folder + " is in use.";
  const auto dialog = second->next_start_dialog(milliseconds(20000));
  ASSERT_TRUE(dialog) << file_text(again.error_file);
  EXPECT_EQ(dialog->title, kProductName);
  EXPECT_EQ(dialog->text, said);
  EXPECT_TRUE(smoke::press_keys_in_window(display, kProductName, {"Escape"}));
  EXPECT_EQ(second->wait_exit(milliseconds(10000)), 1);
  EXPECT_EQ(file_text(again.error_file), said + "\n");
  EXPECT_EQ(smoke::windows_titled(display, kTitle), 1);
  EXPECT_EQ(data_files(home), before);

  add_request(*app);
  ASSERT_TRUE(eventually([&] { return saved_requests(home) == 2; }, milliseconds(5000)));
  EXPECT_EQ(others_with_home(home), (std::map<pid_t, std::string>{}))
      << "started for the application: " << names(others_with_home(home));
  app->command("close", "closing");
  EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
  EXPECT_EQ(saved_requests(home), 2);
  expect_nothing_left(home);
}

TEST_F(InstanceSmokeTest, WithoutASessionBusASecondStartSaysItIsRunningAndWritesNothing) {
  {
    SCOPED_TRACE("no bus address");
    expect_alone_without_bus(display_->name(), smoke::Bus::Unset, {}, {}, false);
  }
  {
    SCOPED_TRACE("an address at which nothing listens, a second start in Turkish");
    const std::string locales = "LOCPATH=" + smoke::compiled_locales().string();
    expect_alone_without_bus(display_->name(), smoke::Bus::None, {},
                             {"LC_ALL=tr_TR.UTF-8", locales}, true);
  }
}

// Where the user's bus would be, something left there that is no socket: as if nothing were.
TEST_F(InstanceSmokeTest, AFileOrFolderWhereTheUsersBusWouldBeIsNoBus) {
  const std::pair<Prepare, const char*> cases[] = {
      {[](const std::filesystem::path& home) {
         std::ofstream(smoke::runtime_dir(home) / "bus") << "left behind\n";
       },
       "a file"},
      {[](const std::filesystem::path& home) {
         std::filesystem::create_directory(smoke::runtime_dir(home) / "bus");
       },
       "a folder"},
  };
  for (const auto& [prepare, description] : cases) {
    SCOPED_TRACE(description);
    expect_alone_without_bus(display_->name(), smoke::Bus::Unset, prepare, {}, false);
  }
}

// The user's bus at $XDG_RUNTIME_DIR/bus with no address named, as a systemd user session has
// it, whether the socket itself or a link to it: a second start hands over on it, and the
// toolkit's accessibility bridge (on here; it uses libdbus, which does not follow the link by
// itself) starts no bus beside it.
TEST_F(InstanceSmokeTest, TheUsersBusAtTheRuntimeFolderIsTheSessionBus) {
  headlesstest::ScratchDir folder;
  const auto bus = smoke::SessionBus::start(folder.path(), folder.path() / "socket");
  using Place = void (*)(const std::filesystem::path& socket, const std::filesystem::path& bus);
  const std::pair<Place, const char*> cases[] = {
      {[](const std::filesystem::path& socket, const std::filesystem::path& at) {
         std::filesystem::create_hard_link(socket, at);
       },
       "the socket"},
      {[](const std::filesystem::path& socket, const std::filesystem::path& at) {
         std::filesystem::create_symlink(socket, at);
       },
       "a link to the socket"},
  };
  for (const auto& [place, description] : cases) {
    SCOPED_TRACE(description);
    smoke::Launch on_runtime_bus;
    on_runtime_bus.bus = smoke::Bus::Unset;
    on_runtime_bus.environment = {"NO_AT_BRIDGE=0"};
    auto app = Desktop::start(
        display_->name(),
        [&, place = place](const std::filesystem::path& home) {
          place(folder.path() / "socket", smoke::runtime_dir(home) / "bus");
        },
        on_runtime_bus);
    const auto home = app->home();
    const Desktop::Ended second = app->run_again(milliseconds(20000));
    EXPECT_EQ(second.status, 0) << second.error_output;
    EXPECT_EQ(smoke::windows_titled(display_->name(), kTitle), 1);
    EXPECT_EQ(others_with_home(home), (std::map<pid_t, std::string>{}))
        << "started for the application: " << names(others_with_home(home));
    app->command("close", "closing");
    EXPECT_EQ(app->wait_exit(milliseconds(10000)), 0);
    expect_nothing_left(home);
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
