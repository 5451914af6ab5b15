// The desktop shell: one native window hosting the interface in a web view, its menu bar, the
// command channel from the page, events to the page, the exit protocol, file dialogs and the
// application data directory. Nothing here names a toolkit type; the toolkit lives behind
// `App` in one backend file.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "shell/menu.h"
#include "support/result.h"

namespace shell {

struct WindowSettings {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  // False: files dropped on the window are left to the page as ordinary drop events.
  bool drag_drop_enabled = false;
};

// The update service's settings; the running version is `Settings::version`.
struct UpdaterSettings {
  std::string endpoint;  // the release manifest's HTTPS address
  std::string pubkey;    // Base64 of a minisign public-key file
  bool allow_downgrades = false;
  bool require_signed_version = true;
};

struct Settings {
  std::string product_name;
  std::string version;
  std::string identifier;  // reverse-DNS; names the application data directory
  std::string csp;         // the Content-Security-Policy header of HTML documents
  WindowSettings window;
  // Shell services ("plugin:" names) the page may call; every other one is refused.
  std::vector<std::string> permissions;
  UpdaterSettings updater;  // used when the builder adds the update service
};

// One answer to a call, from any thread. The first answer counts; later ones are ignored. A reply
// dropped unanswered rejects the call, so the page is never left waiting, unless it was parked.
class Reply {
 public:
  struct Answer {
    bool ok = false;
    std::string text;  // ok: the reply as JSON text; otherwise the rejection message
  };
  using Deliver = std::function<void(Answer)>;

  Reply(std::string command, Deliver deliver);
  Reply(Reply&&) noexcept = default;
  Reply& operator=(Reply&&) noexcept = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void resolve(const json::Value& value);
  // Resolves with a value already written as JSON text (a record writer's compact output).
  void resolve_json(std::string json_text);
  void reject(std::string message);
  // Never answers: for a call whose process is about to be replaced.
  void park();
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A call from the page: the command's name, its arguments as the page gave them (the command
// checks their shape), the reply channel.
struct Call {
  std::string name;
  json::Value args;
  Reply reply;
};

// An exit request passing through the run-event callback, which may hold it back.
struct RunEvent {
  enum class Kind { Ready, ExitRequested };
  Kind kind = Kind::Ready;
  std::optional<int> exit_code;
  bool prevented = false;
  void prevent_exit() { prevented = true; }
};

class App;
using SetupStep = std::function<tolvane::Result<void>(App&)>;
using MenuEventHandler = std::function<void(App&, std::string_view item_id)>;
// Sees every command call first; false declines it, and the shell rejects it as not found.
using CommandHandler = std::function<bool(App&, Call&)>;
using RunEventHandler = std::function<void(App&, RunEvent&)>;

// A chosen location from a file dialog.
struct ChosenFile {
  std::string path;  // a local path, or the address of a non-local location
  bool local = true;
};

class App {
 public:
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the event loop on this (the main) thread until the application exits or restarts, then
  // returns the exit status. By then the window is gone, every file dialog still waited for has
  // answered as cancelled (and later ones answer so at once), and the instance has let go of its
  // name on the session bus and of its data folder, so a new start is not handed over to it.
  // While it runs, SIGTERM, SIGINT and SIGHUP are close requests like the close button's; when
  // the application has not exited 10 s after one, run returns 0 anyway, and a second signal
  // ends the process at once (by the signal's default action).
  int run(RunEventHandler on_run_event);

  // After run: whether it ended for a restart.
  bool restart_requested() const;
  // After run ended for a restart: replaces the process. The web engine's processes are ended and
  // reaped first, and the executable recorded at start runs again with the same arguments and no
  // descriptor beyond the standard three. Returns only when that failed.
  tolvane::Result<void> replace_process();

  // Both queue an exit request that is raised after the current callback has returned.
  void exit(int status);
  void restart();

  // Sends an event with a null payload to every listener of the page.
  tolvane::Result<void> emit(std::string_view event);
  // The same with a payload; the page's listeners receive it as a parsed JSON value.
  tolvane::Result<void> emit(std::string_view event, const json::Value& payload);

  bool has_window(std::string_view label) const;
  tolvane::Result<void> unminimize(std::string_view label);
  tolvane::Result<void> show(std::string_view label);
  tolvane::Result<void> set_focus(std::string_view label);

  // The menu the window shows, if one is set. A submenu without items is kept in it but not shown.
  std::optional<Menu> menu() const;
  tolvane::Result<void> set_menu(Menu menu);
  // Gives every rendered item the label of the same item in `menu`, which must have the shape of
  // the set menu.
  tolvane::Result<void> relabel_menu(const Menu& menu);
  Menu default_menu() const;

  // The per-user data directory of the application ($XDG_DATA_HOME/<identifier>), made
  // owner-only. The web engine keeps its data in its "webkit" folder and its cache in
  // $XDG_CACHE_HOME/<identifier>/webkit, both made owner-only before the web view exists.
  tolvane::Result<std::filesystem::path> data_dir() const;

  // File dialogs without title or filter. Called from a worker thread, they run the dialog on
  // the main thread and wait for it; nothing when cancelled.
  tolvane::Result<std::optional<ChosenFile>> open_file_dialog();
  tolvane::Result<std::optional<ChosenFile>> save_file_dialog(const std::string& suggested_name);

  // Asks the toolkit for the clipboard's text (the CLIPBOARD selection, in whichever text format
  // its owner offers) and calls `done` on the main thread once the owner has answered: nothing
  // when it holds no text, or when the owner has not answered within 3 s (the toolkit itself would
  // wait 30 s for each format it asks for). Called on the main thread.
  void read_clipboard_text(std::function<void(std::optional<std::string>)> done);

  struct Impl;

 private:
  friend class Builder;
  explicit App(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A start that found the application running already: it asked the running instance, over the
// session bus, to present its window; or, with no bus to reach it by, it found the data folder
// held by it.
enum class AlreadyRunning { HandedOver, DataFolderInUse };

struct Built {
  std::unique_ptr<App> app;  // null when the application runs already
  AlreadyRunning running = AlreadyRunning::HandedOver;
  std::filesystem::path data_folder;
};

// The failure of a build that could not open a display.
inline constexpr std::string_view kNoDisplay = "ekran açılamadı";

class Builder {
 public:
  Builder();
  ~Builder();
  Builder& setup(SetupStep step);
  Builder& on_menu_event(MenuEventHandler handler);
  Builder& file_dialogs();
  // The update service ("plugin:updater|..." and releasing its updates with
  // "plugin:resources|close"), for the calls the permission list grants.
  Builder& updater();
  Builder& commands(CommandHandler handler);
  // Initialises the toolkit, makes this process the application's one instance, and registers
  // the scheme, the command channel and the page bridge. The window "main" is created when the
  // loop starts. One instance per session: the first start owns the application identifier on the
  // session bus, and a later start asks it to present its window and builds nothing. Whatever the
  // bus, the instance holds an exclusive lock on its data folder, and a start that finds it held
  // builds nothing either; nothing of it has been written by then. Without a session bus the lock
  // alone decides, and no part of the application starts a bus of its own (gtk_session_bus.h).
  tolvane::Result<Built> build(Settings settings);

 private:
  SetupStep setup_;
  MenuEventHandler menu_handler_;
  CommandHandler command_handler_;
  bool file_dialogs_ = false;
  bool updater_ = false;
};

// After a build that failed or found the application running: says so in the system language
// (system_language.h), `turkish` where it is Turkish and `english` elsewhere, on standard error
// and, when the build opened a display, in a message dialog of the toolkit's titled with the
// product name, and returns once the dialog is closed. A start from the desktop has no terminal
// to show standard error.
void report_start_failure(std::string_view turkish, std::string_view english);

// The shell's texts for calls it answers itself.
std::string not_found_message(std::string_view command);
std::string not_allowed_message(std::string_view command);

}  // namespace shell
