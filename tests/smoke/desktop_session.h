// The desktop application under test: a private X server (Xvfb on a display it picks itself) and
// the probe build of tolvane-api started on it with a temporary HOME and XDG folders, driven
// through the probe's line protocol (see probe.cpp). Every wait has a deadline; whatever is still
// running when an object goes away is killed, and children die with the test process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"
#include "support/unique_fd.h"

namespace smoke {

using std::chrono::milliseconds;

class VirtualDisplay {
 public:
  // Throws std::runtime_error when no server is ready within a few seconds.
  static std::unique_ptr<VirtualDisplay> start();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }  // ":N"
  pid_t pid() const { return pid_; }

 private:
  VirtualDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
  pid_t pid_;
  std::string name_;
};

// A window manager on a virtual display (twm, which minimises windows as icons and presents them
// again), ending with the object. Throws std::runtime_error when none takes the display.
class WindowManager {
 public:
  static std::unique_ptr<WindowManager> start(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  WindowManager(pid_t pid, std::filesystem::path folder) : pid_(pid), folder_(std::move(folder)) {}
  pid_t pid_;
  std::filesystem::path folder_;
};

// A private session bus: a dbus-daemon of the test's own that activates nothing, so neither the
// bus the toolkit would otherwise start by itself nor an accessibility bus is ever started. It ends
// with the object (or with the test process).
class SessionBus {
 public:
  // Throws std::runtime_error when the daemon does not start. Its configuration goes in `folder`,
  // which must exist, and its socket too unless `socket` names it.
  static std::unique_ptr<SessionBus> start(const std::filesystem::path& folder,
                                           const std::filesystem::path& socket = {});
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  SessionBus(pid_t pid, std::string address) : pid_(pid), address_(std::move(address)) {}
  pid_t pid_;
  std::string address_;
};

// Which session bus the application is given.
enum class Bus {
  // A private bus that ends with the application; under the private keyring, the keyring's bus.
  Own,
  // None at all: an address at which nothing listens, so the toolkit cannot start a bus either.
  None,
  // No address at all, as in an ssh session or on a bare X server, where the D-Bus libraries
  // would start a bus of their own.
  Unset,
};

// What a start runs besides the defaults.
struct Launch {
  std::filesystem::path executable;  // the probe build when empty
  // "NAME=value" entries added to the application's, each in the place of a default of that name.
  std::vector<std::string> environment;
  Bus bus = Bus::Own;
  // When given, the application's standard error goes to this file instead of the test's.
  std::filesystem::path error_file = {};
};

// The message dialog of a start that failed or found the application running.
struct StartDialog {
  std::string title;
  std::string text;
};

class Desktop {
 public:
  // Starts the application on `display` and waits until the interface document has loaded and
  // the interface has rendered into its root. Throws std::runtime_error on failure.
  // `prepare`, when given, runs on the new HOME before the program starts (to place files).
  static std::unique_ptr<Desktop> start(
      const std::string& display,
      const std::function<void(const std::filesystem::path& home)>& prepare = {},
      const Launch& launch = {});
  // Starts the application as start does, without waiting for anything: for a start that is to
  // fail. An empty `display` starts it without one.
  static std::unique_ptr<Desktop> start_without_waiting(
      const std::string& display,
      const std::function<void(const std::filesystem::path& home)>& prepare = {},
      const Launch& launch = {});
  // Starts the program a second time, as start_without_waiting does, with this one's HOME, XDG
  // folders, display, session bus and environment, the entries of `launch.environment` taking the
  // place of theirs, and its standard error in `launch.error_file` when given. The folders stay
  // with this one.
  std::unique_ptr<Desktop> start_again(const Launch& launch = {}) const;
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Sends one probe command and returns the payload of its answer of kind `answer`. Throws on
  // an answer of another kind, the process ending or the deadline passing.
  std::string command(std::string_view line, std::string_view answer,
                      milliseconds timeout = milliseconds(10000));

  // Waits until the interface document has loaded and the interface has rendered into its root:
  // after a start, and again after a restart replaced the program.
  void wait_loaded();

  // Replaces the interface with another document of its files, its SVG icon, which has the
  // shell's bridge and the probe's page script but nothing of the interface: no close handler of
  // the interface's, nothing that answers an event. Waits until it has loaded.
  void open_page_without_interface();

  pid_t pid() const { return pid_; }
  // The application's HOME; its XDG folders are HOME/.config, .local/share, .cache, .local/state.
  std::filesystem::path home() const { return root_ / "home"; }

  // Runs `body` as an async function in the page and returns its result as JSON.
  json::Value js(std::string_view body, milliseconds timeout = milliseconds(10000));

  // The payload of the next "@probe" line when it is of kind `kind`, one the probe sends unasked
  // (such as "dialog"); nullopt when another kind came, the process ended or the deadline passed.
  std::optional<std::string> next_notice(std::string_view kind, milliseconds timeout);

  // The dialog of a failed start, once the probe reported it on the screen; nullopt when another
  // notice came, the process ended or the deadline passed. Throws on a report it cannot read.
  std::optional<StartDialog> next_start_dialog(milliseconds timeout);

  // The next report of the page not taken yet; nullopt when none came before the deadline or
  // the process ended.
  std::optional<json::Value> next_report(milliseconds timeout);

  // Sends `signal` to the application's process (not to the web engine's).
  void send_signal(int signal);

  // Starts the program a second time, with this one's HOME, XDG folders, display and session bus,
  // and waits up to `timeout` for it to end: its exit status (nullopt when it still runs at the
  // deadline; it is then killed) and what it wrote on standard error.
  struct Ended {
    std::optional<int> status;
    std::string error_output;
  };
  Ended run_again(milliseconds timeout) const;

  // Waits for the process to end: its exit status, or 128 + the signal that ended it; nullopt
  // while it still runs at the deadline.
  std::optional<int> wait_exit(milliseconds timeout);

 private:
  Desktop() = default;
  // Starts the program with `environment_`, its standard error to `error_path` when given.
  void spawn_program(const std::filesystem::path& error_path);
  // Waits for the window to report that it finished loading `uri`; throws on another address.
  void wait_load_finished(std::string_view uri);
  // The next "@probe" line's kind and payload, reports queued on the way; nullopt at the
  // deadline or the end of output.
  std::optional<std::pair<std::string, std::string>> next_line(
      std::chrono::steady_clock::time_point deadline, bool stop_at_report);

  std::filesystem::path root_;
  bool owns_root_ = true;  // removed with this object
  std::string executable_;
  std::vector<std::string> environment_;  // the application's, for a second start
  std::unique_ptr<SessionBus> bus_;
  pid_t pid_ = -1;
  loopback::detail::UniqueFd input_;
  loopback::detail::UniqueFd output_;
  std::string buffer_;
  std::deque<json::Value> reports_;
  std::optional<int> status_;
};

// The descriptors process `pid` holds, each with what /proc shows it refers to
// ("socket:[INODE]", "pipe:[INODE]", a path, ...).
std::map<int, std::string> open_descriptors(pid_t pid);

// How many windows titled `title` exist on `display`, mapped or not, whether a window manager
// has framed them or not.
int windows_titled(const std::string& display, std::string_view title);

// Presses the keys `keys` names (X keysym names such as "Control_L", "l", "Escape"), each held
// until all that follow are pressed, then released in reverse order, as one burst of real input
// from the server's keyboard, into the window titled `title`: the pointer is moved onto it and it
// is given the focus first. False when no such window is mapped.
bool press_keys_in_window(const std::string& display, std::string_view title,
                          const std::vector<std::string>& keys);

// A piece of real input from the server's own pointer and keyboard, done in this order: the
// pointer moved to a point of the screen (and the window under it given the focus), clicks of the
// first button where the pointer stands (two for a double click), text typed key by key, then a
// chord of keys (X keysym names such as "Control_L", "v") pressed in order and released in reverse.
struct Gesture {
  std::optional<std::pair<int, int>> move_to;
  int clicks = 0;
  std::string text;  // printable ASCII, and '\t' for the Tab key
  std::vector<std::string> chord = {};
};

// Performs `gestures` in order on `display`, as one person's input: each move, click and key
// comes `gap` after the one before, flushed to the server at once, without waiting for any
// program to take it.
void perform(const std::string& display, const std::vector<Gesture>& gestures, milliseconds gap);

// Whether a window manager manages the windows of `display`.
bool window_manager_running(const std::string& display);

// The processes whose environment has the HOME `home`, each with its name as /proc gives it (cut
// to 15 bytes): the application's, and every process started with its environment, such as a bus
// the D-Bus libraries start for it.
std::map<pid_t, std::string> processes_with_home(const std::filesystem::path& home);

// The children of process `parent`, each with its state letter from /proc ('Z': ended but not
// yet reaped).
std::map<pid_t, char> child_states(pid_t parent);

// The whole content of the file at `path`; empty when it cannot be read.
std::string file_text(const std::filesystem::path& path);

// Checks `condition` every 50 ms until it holds or `timeout` has passed; its last answer.
bool eventually(const std::function<bool()>& condition, milliseconds timeout);

// The JSON text of `text` as a string literal, for splicing values into page scripts.
std::string js_string(std::string_view text);

// Page script that defines `until(find)`: calls `find` every 25 ms, for up to 10 s, until it
// gives something, and resolves to that (null when nothing came).
inline constexpr std::string_view kPageUntil =
    "const until = async (find) => {"
    "  for (let i = 0; i < 400; i++) {"
    "    const found = find();"
    "    if (found) return found;"
    "    await new Promise((done) => setTimeout(done, 25));"
    "  }"
    "  return null;"
    "};";

// The middle of the element that the page expression `selector` finds (waited for as `until`
// does), in the web view's coordinates. Throws when nothing is found.
std::pair<double, double> middle_of(Desktop& app, std::string_view selector);

// Where the point `at` of the web view is on the screen, in whole pixels.
std::pair<int, int> on_screen(Desktop& app, std::pair<double, double> at);

// Presses and releases mouse button `button` (3: the right one) at `at` in the web view.
void click(Desktop& app, std::pair<double, double> at, int button);

// The application's XDG_RUNTIME_DIR beside the HOME `home`.
std::filesystem::path runtime_dir(const std::filesystem::path& home);

// A folder for LOCPATH with the locales tr_TR.UTF-8 and en_US.UTF-8, which the system may not
// have: compiled once for the build tree and the C library's version, and shared by the tests
// running side by side. Throws when localedef cannot compile them.
std::filesystem::path compiled_locales();

// The application's data folder under the HOME `home`.
std::filesystem::path data_dir(const std::filesystem::path& home);

// The number of requests in the workspace file's first collection under `home`, or -1 while the
// file is missing or not a workspace.
int saved_requests(const std::filesystem::path& home);

// Adds a request through the sidebar's button, as a user would.
void add_request(Desktop& app);

// Whether the test runs under tests/vault/with_secret_service.sh keyring, which gives the
// application a private, unlocked keyring.
bool private_keyring_running();

}  // namespace smoke
