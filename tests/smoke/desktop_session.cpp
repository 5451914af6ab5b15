/*
 * Runs the application under test in a world of its own, with a virtual X display, a temporary
 * home and a private session bus, and talks to it in text lines over its standard input and
 * output. spawn() starts the helper servers and the application with the descriptors a Wiring
 * gives them. The X server and the bus report on fd 3 once they are ready, so a start function
 * returns only when its server can be used. Commands are written by command(), and answers,
 * notices and page reports come back through next_line(), which shares buffer_ and reports_ with
 * its callers, so one command must be answered before the next is sent. The free functions at the
 * end build on that exchange or read the files and /proc entries the application leaves.
 */
#include "desktop_session.h"

#include <fcntl.h>
#include <gnu/libc-version.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/config_values.h"
#include "json/reader.h"
#include "json/writer.h"

namespace smoke {
namespace {

using Clock = std::chrono::steady_clock;
using loopback::detail::UniqueFd;

// Owns both ends. After spawn() the parent has to close the end it gave away, or it will not see
// the end of input when the child dies.
struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// Close-on-exec keeps the ends out of programs started later; a child gets only the copies spawn()
// makes with dup2.
Pipe make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// Searches PATH here because execve does not. With PATH "/a:/b" it tries /a/name, then /b/name,
// and the first executable one wins.
std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    // Without another colon the count is npos, and substr takes all that is left.
    const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  throw std::runtime_error(name + " is not installed (scripts/setup installs it)");
}

// The null-ended array execve expects. The pointers lead into the strings of `texts`, which must
// stay alive and unchanged while the array is in use.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Descriptors are borrowed, not owned: the caller keeps them open until spawn() returns and closes
// its own copies afterwards. `quiet` wins over `error` when both are set.
struct Wiring {
  int input = -1;          // becomes the child's standard input; -1: /dev/null
  int output = -1;         // becomes its standard output; -1: /dev/null
  int error = -1;          // becomes its standard error; -1: the test's own
  int report_fd = -1;      // becomes its fd 3
  bool quiet = false;      // standard error to /dev/null
  bool own_group = false;  // a process group of its own, with the processes it starts
};

// fork + execve; the child is killed when the test process dies, so nothing outlives a test
// that crashed or was timed out.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, const Wiring& wiring) {
  // Both arrays are built before the fork, since allocating in the child could wait forever on a
  // lock that another thread held at that moment.
  auto argv_ptrs = pointers(argv);
  auto env_ptrs = pointers(env);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // The parent does not learn here whether execve worked. A failed one shows later as exit status
  // 127 or as the end of input on a pipe.
  if (pid > 0) return pid;
  // The child: only async-signal-safe calls from here on.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the test died between fork and prctl, the death signal would never come; a changed parent
  // id reveals that case.
  if (::getppid() != parent) ::_exit(127);
  // The group takes the child's pid as its number, so a kill of -pid also reaches the helpers it
  // starts.
  if (wiring.own_group) ::setpgid(0, 0);
  // The descriptor itself closes at execve; the copies dup2 makes do not inherit close-on-exec and
  // stay open.
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  ::dup2(wiring.input >= 0 ? wiring.input : null_fd, 0);
  ::dup2(wiring.output >= 0 ? wiring.output : null_fd, 1);
  if (wiring.quiet) {
    ::dup2(null_fd, 2);
  } else if (wiring.error >= 0) {
    ::dup2(wiring.error, 2);
  }
  if (wiring.report_fd == 3) {
    ::fcntl(3, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
  } else if (wiring.report_fd >= 0) {
    ::dup2(wiring.report_fd, 3);
  }
  ::execve(argv_ptrs[0], argv_ptrs.data(), env_ptrs.data());
  ::_exit(127);
}

// Kills and reaps. The guard matters because kill() takes 0 as the caller's whole group and -1 as
// every process it may signal.
void stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// SIGTERM, two seconds to end, then SIGKILL.
void end_gently(pid_t pid) {
  ::kill(pid, SIGTERM);
  // 200 rounds of 10 ms make the two seconds. Once waitpid has returned the pid it is free for
  // reuse, so the function leaves without another signal.
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(milliseconds(10));
  }
  stop(pid);
}

// Reads from fd until `until` is in `text`; false at the deadline or the end of input.
bool read_until(int fd, std::string& text, std::string_view until, Clock::time_point deadline) {
  // The whole text is searched each round, as `until` may be split between two reads. Bytes that
  // arrive after it stay in `text` for the caller, and a text that already holds it needs no read.
  while (text.find(until) == std::string::npos) {
    // Worked out anew each round, so that a slow trickle of output cannot stretch the deadline.
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[4096];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // Zero means that all write ends are closed, which is how a child that died early is noticed
    // before the deadline.
    if (got <= 0) return false;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

// Reads from fd until the end of its input or the deadline.
void read_to_end(int fd, std::string& text, Clock::time_point deadline) {
  // Both ways out look alike to the caller; run_again() finds out with waitpid whether the process
  // ended.
  while (true) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char chunk[4096];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    text.append(chunk, static_cast<std::size_t>(got));
  }
}

// The environment is written from nothing instead of inherited, so the user's settings and folders
// do not reach the application. Only PATH and SSL_CERT_FILE are taken over from the test process.
std::vector<std::string> application_environment(const std::filesystem::path& home,
                                                 const std::filesystem::path& runtime,
                                                 const std::string& display,
                                                 const std::optional<std::string>& bus_address) {
  const char* path = std::getenv("PATH");
  std::vector<std::string> env = {
      "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
      "HOME=" + home.string(),
      "XDG_CONFIG_HOME=" + (home / ".config").string(),
      "XDG_DATA_HOME=" + (home / ".local/share").string(),
      "XDG_CACHE_HOME=" + (home / ".cache").string(),
      "XDG_STATE_HOME=" + (home / ".local/state").string(),
      "XDG_RUNTIME_DIR=" + runtime.string(),
      "GDK_BACKEND=x11",
      // No accessibility bus on the private display; without this the toolkit looks for one.
      "NO_AT_BRIDGE=1",
      // Settings the file dialogs keep stay in memory: the private bus has no settings service.
      "GSETTINGS_BACKEND=memory",
      "LANG=C.UTF-8",
  };
  // A test's own certificate authority, which the engine then trusts for its loopback servers.
  if (const char* authority = std::getenv("SSL_CERT_FILE")) {
    env.push_back("SSL_CERT_FILE=" + std::string(authority));
  }
  // With an empty display name the variable is left out altogether, and the application starts
  // without a display to connect to.
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  // Never the user's own session bus.
  if (bus_address) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + *bus_address);
  return env;
}

// `env` with the entries of `extra`, each taking the place of an entry of the same name.
std::vector<std::string> with_entries(std::vector<std::string> env,
                                      const std::vector<std::string>& extra) {
  for (const std::string& entry : extra) {
    // The name keeps its '=', so "LANG=tr_TR.UTF-8" replaces "LANG=C.UTF-8" but leaves a
    // "LANGUAGE=..." entry alone. Entries must have the form NAME=value, since the name is cut at
    // that sign.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& known) { return known.starts_with(name); });
    env.push_back(entry);
  }
  return env;
}

// The session bus the application is given: under tests/vault/with_secret_service.sh the test's
// private bus and its keyring; otherwise `own`, started on demand in `folder`, or none.
std::optional<std::string> session_bus_address(Bus bus, const std::filesystem::path& folder,
                                               std::unique_ptr<SessionBus>& own) {
  // Unset leaves the variable out of the environment, while None sets it to a socket path on which
  // no bus was started.
  if (bus == Bus::Unset) return std::nullopt;
  if (bus == Bus::None) return "unix:path=" + (folder / "no-bus-here").string();
  const char* shared = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An inherited address counts only together with the marker variable; alone it could be the bus
  // of the user's own session.
  if (std::getenv("TOLVANE_PRIVATE_SECRET_SERVICE") != nullptr && shared != nullptr) return shared;
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  // The bus lives as long as the caller's pointer, so `own` has to be kept while the application
  // runs.
  own = SessionBus::start(folder);
  return own->address();
}

}  // namespace

// A file that cannot be opened gives an empty text and no error, which lets callers poll for a
// file not yet written. Reading to the end, not by size, also works for /proc files, whose size is
// given as 0.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The condition is tried once more after the deadline, so a change during the last sleep still
// counts and a zero timeout still checks once.
bool eventually(const std::function<bool()>& condition, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(milliseconds(50));
  }
  return condition();
}

// A JSON string is also a valid JavaScript literal. Its line breaks are escaped, so they survive
// Desktop::js, which turns raw ones into spaces.
std::string js_string(std::string_view text) {
  std::string out;
  json::append_quoted(out, text);
  return out;
}

// --- VirtualDisplay ------------------------------------------------------------------------

std::unique_ptr<VirtualDisplay> VirtualDisplay::start() {
  Pipe ready = make_pipe();
  Wiring wiring;
  // Arrives in the server as fd 3, the number given to -displayfd below.
  wiring.report_fd = ready.write.get();
  wiring.quiet = true;
  // -displayfd: the server takes the first free display and writes its number once it accepts
  // connections.
  const pid_t pid = spawn({find_program("Xvfb"), "-displayfd", "3", "-screen", "0", "1600x1000x24",
                           "-nolisten", "tcp", "-noreset"},
                          {}, wiring);
  // With this copy open, a server that dies at once would go unnoticed for the full 15 seconds.
  ready.write.reset();
  std::string text;
  const bool started = read_until(ready.read.get(), text, "\n", Clock::now() + milliseconds(15000));
  // The answer must be digits and a line break: "7\n" is cut to "7" below and becomes display
  // ":7".
  if (!started || text.empty() || text.find_first_not_of("0123456789\n") != std::string::npos) {
    stop(pid);
    throw std::runtime_error("Xvfb did not start");
  }
  text.pop_back();
  return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, ":" + text));
}

// SIGTERM first gives the X server the chance to remove its lock file and socket.
VirtualDisplay::~VirtualDisplay() {
  end_gently(pid_);
}

// --- WindowManager -------------------------------------------------------------------------

std::unique_ptr<WindowManager> WindowManager::start(const std::string& display) {
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable string, and it
  // holds the folder's path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-wm-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::filesystem::path folder = pattern;
  // Windows placed where they ask, without the user placing them; only the fonts the virtual
  // display has built in.
  std::ofstream(folder / "twmrc") << "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n"
                                     "TitleFont \"fixed\"\nResizeFont \"fixed\"\n"
                                     "MenuFont \"fixed\"\nIconFont \"fixed\"\n"
                                     "IconManagerFont \"fixed\"\n";
  Wiring wiring;
  wiring.quiet = true;
  const pid_t pid = spawn(
      {find_program("twm"), "-display", display, "-f", (folder / "twmrc").string()}, {}, wiring);
  // The object exists before the wait, so when the throw below happens its destructor ends the
  // process and removes the folder.
  std::unique_ptr<WindowManager> manager(new WindowManager(pid, folder));
  if (!eventually([&] { return window_manager_running(display); }, milliseconds(15000))) {
    throw std::runtime_error("the window manager did not take the display");
  }
  return manager;
}

// The process goes first, then its files. The error code keeps remove_all from throwing out of a
// destructor.
WindowManager::~WindowManager() {
  end_gently(pid_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// --- SessionBus ----------------------------------------------------------------------------

std::unique_ptr<SessionBus> SessionBus::start(const std::filesystem::path& folder,
                                              const std::filesystem::path& socket) {
  // No <servicedir>: nothing is ever activated on this bus.
  const std::filesystem::path config = folder / "bus.conf";
  // "unix:dir=" lets the daemon choose a socket name inside the folder; a given socket makes the
  // address known beforehand.
  const std::string listen =
      socket.empty() ? "unix:dir=" + folder.string() : "unix:path=" + socket.string();
  // The temporary stream is closed at the end of this statement, so the configuration is on disk
  // before the daemon is started.
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC "
                           "\"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n"
                           "  <type>session</type>\n"
                           "  <listen>"
                        << listen
                        << "</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n"
                           "    <allow own=\"*\"/>\n"
                           "  </policy>\n"
                           "</busconfig>\n";
  Pipe ready = make_pipe();
  Wiring wiring;
  wiring.report_fd = ready.write.get();
  wiring.quiet = true;
  // --nofork keeps the daemon under the pid that spawn() returned, which the destructor needs to
  // end and reap it.
  const pid_t pid = spawn({find_program("dbus-daemon"), "--config-file=" + config.string(),
                           "--nofork", "--nopidfile", "--print-address=3"},
                          {}, wiring);
  ready.write.reset();
  std::string text;
  if (!read_until(ready.read.get(), text, "\n", Clock::now() + milliseconds(15000))) {
    stop(pid);
    throw std::runtime_error("the private session bus did not start");
  }
  // Cuts the line break and whatever follows; read_until has made sure that there is one.
  text.erase(text.find('\n'));
  return std::unique_ptr<SessionBus>(new SessionBus(pid, std::move(text)));
}

SessionBus::~SessionBus() {
  end_gently(pid_);
}

// --- Desktop -------------------------------------------------------------------------------

std::unique_ptr<Desktop> Desktop::start(
    const std::string& display,
    const std::function<void(const std::filesystem::path& home)>& prepare, const Launch& launch) {
  // If the wait throws, the unique_ptr ends the application and removes its folder on the way out.
  auto desktop = start_without_waiting(display, prepare, launch);
  desktop->wait_loaded();
  return desktop;
}

// Sets up a temporary root with "home" and "runtime" side by side, lets the caller fill the home,
// then starts the application. Page scripts need wait_loaded() first.
std::unique_ptr<Desktop> Desktop::start_without_waiting(
    const std::string& display,
    const std::function<void(const std::filesystem::path& home)>& prepare, const Launch& launch) {
  // A write to an application that died must fail the test, not kill it.
  ::signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<Desktop> desktop(new Desktop());
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-smoke-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Set straight after mkdtemp, so a failure in any later step still has the folder removed by the
  // destructor.
  desktop->root_ = pattern;
  const std::filesystem::path home = desktop->root_ / "home";
  const std::filesystem::path runtime = desktop->root_ / "runtime";
  for (const char* dir : {".config", ".cache", ".local/share", ".local/state"}) {
    std::filesystem::create_directories(home / dir);
  }
  // The XDG rules ask for a runtime folder that only its owner can enter.
  std::filesystem::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  // Runs before the process exists, so files seeded here are already in place at its first start.
  if (prepare) prepare(home);

  // The bus comes before the environment because its address is one of the entries. The Desktop
  // owns it through bus_.
  const auto bus = session_bus_address(launch.bus, desktop->root_ / "bus", desktop->bus_);
  desktop->executable_ =
      launch.executable.empty() ? TOLVANE_PROBE_BINARY : launch.executable.string();
  // The launch's own entries are applied last and so win over the defaults.
  desktop->environment_ =
      with_entries(application_environment(home, runtime, display, bus), launch.environment);
  desktop->spawn_program(launch.error_file);
  return desktop;
}

// Another process on the same home, environment and bus. It only borrows them, so the first
// Desktop must outlive it. Of `launch` just the environment and the error file are used.
std::unique_ptr<Desktop> Desktop::start_again(const Launch& launch) const {
  std::unique_ptr<Desktop> again(new Desktop());
  again->root_ = root_;
  again->owns_root_ = false;
  again->executable_ = executable_;
  again->environment_ = with_entries(environment_, launch.environment);
  again->spawn_program(launch.error_file);
  return again;
}

// The names are the child's view: it reads `input` and writes `output`. The two ends it uses close
// in the parent when the pipes go out of scope, so its death shows as the end of input on output_.
void Desktop::spawn_program(const std::filesystem::path& error_path) {
  Pipe input = make_pipe();
  Pipe output = make_pipe();
  Wiring wiring;
  wiring.input = input.read.get();
  wiring.output = output.write.get();
  // Lets the destructor reach the engine's helper processes through the group.
  wiring.own_group = true;
  loopback::detail::UniqueFd error_file;
  if (!error_path.empty()) {
    // Emptied at each start. The parent's descriptor only has to last until spawn() has made the
    // child's copy.
    error_file.reset(::open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!error_file) throw std::runtime_error("cannot write " + error_path.string());
    wiring.error = error_file.get();
  }
  pid_ = spawn({executable_}, environment_, wiring);
  input_ = std::move(input.write);
  output_ = std::move(output.read);
}

// Other notices that come before the load are read and dropped, while page reports are still
// queued by next_line(). A load of a different address fails at once instead of waiting on.
void Desktop::wait_load_finished(std::string_view uri) {
  const auto deadline = Clock::now() + milliseconds(20000);
  while (true) {
    auto line = next_line(deadline, false);
    if (!line) throw std::runtime_error("the window did not finish loading " + std::string(uri));
    if (line->first == "load-finished") {
      if (line->second != uri) throw std::runtime_error("the window loaded " + line->second);
      return;
    }
  }
}

// A finished load does not mean a drawn interface, so the page is then polled for a child of
// #root. Its 400 tries of 25 ms take about 10 s, below the 15 s allowed, which lets the page
// answer false itself before command() gives up.
void Desktop::wait_loaded() {
  wait_load_finished("tolvane://localhost/");
  const json::Value rendered =
      js("for (let i = 0; i < 400; i++) {"
         "  if (document.querySelector('#root > *')) return true;"
         "  await new Promise((done) => setTimeout(done, 25));"
         "}"
         "return false;",
         milliseconds(15000));
  if (!rendered.is_bool() || !rendered.as_bool()) {
    throw std::runtime_error("the interface did not render into its root");
  }
}

Desktop::~Desktop() {
  // The web engine's helper processes too, before their files are removed.
  if (pid_ > 0) {
    ::kill(-pid_, SIGKILL);
    // When wait_exit() has already taken the status, the process is reaped and must not be waited
    // for again. The group kill comes in either case, since helpers can outlive the main process.
    if (!status_) ::waitpid(pid_, nullptr, 0);
  }
  // A Desktop from start_again() shares the folder and leaves its removal to the first one.
  if (!owns_root_) return;
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// Returns the next probe line as kind and payload: "@probe js 42" gives "js" and "42". Page
// reports go to reports_ and end the call only with `stop_at_report`. Empty at the deadline or
// when the application closed its output.
std::optional<std::pair<std::string, std::string>> Desktop::next_line(Clock::time_point deadline,
                                                                      bool stop_at_report) {
  while (true) {
    if (!read_until(output_.get(), buffer_, "\n", deadline)) return std::nullopt;
    const std::size_t end = buffer_.find('\n');
    std::string line = buffer_.substr(0, end);
    // One read can bring several lines; the remainder waits in buffer_ for the next call.
    buffer_.erase(0, end + 1);
    constexpr std::string_view kPrefix = "@probe ";
    if (!line.starts_with(kPrefix)) {
      std::cerr << "tolvane-api: " << line << "\n";  // the application's own output
      continue;
    }
    line.erase(0, kPrefix.size());
    const std::size_t space = line.find(' ');
    std::string kind = line.substr(0, space);
    std::string payload = space == std::string::npos ? "" : line.substr(space + 1);
    if (kind != "page") return std::pair(std::move(kind), std::move(payload));
    auto report = json::parse(payload);
    if (!report) throw std::runtime_error("unreadable page report: " + payload);
    reports_.push_back(std::move(*report));
    // The payload is empty because the report itself is already in the queue, where next_report()
    // picks it up.
    if (stop_at_report) return std::pair(std::move(kind), std::string());
  }
}

// Sends one line and takes the next line that is not a page report as its answer. A notice that
// arrives in between is taken for the answer and makes this throw, so expected notices have to be
// read first.
std::string Desktop::command(std::string_view line, std::string_view answer, milliseconds timeout) {
  std::string text(line);
  text += "\n";
  // A pipe may accept only part of a long line, so writing goes on from where it stopped.
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t n = ::write(input_.get(), text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // SIGPIPE is ignored since the start, so a dead application shows up here as a failed write.
    if (n <= 0) throw std::runtime_error("the application is gone (sending " + text + ")");
    written += static_cast<std::size_t>(n);
  }
  auto reply = next_line(Clock::now() + timeout, false);
  if (!reply) throw std::runtime_error("no answer to: " + std::string(line));
  if (reply->first != answer) {
    throw std::runtime_error("answer " + reply->first + " " + reply->second + " to " +
                             std::string(line));
  }
  return reply->second;
}

json::Value Desktop::js(std::string_view body, milliseconds timeout) {
  std::string one_line(body);
  for (char& c : one_line) {
    // A command ends at its line break, so the script must fit on one line. A // comment in the
    // body would therefore swallow all that follows it.
    if (c == '\n') c = ' ';
  }
  const std::string payload = command("js " + one_line, "js", timeout);
  auto value = json::parse(payload);
  if (!value) throw std::runtime_error("unreadable script result: " + payload);
  return std::move(*value);
}

// Moves the window to the page's own SVG icon. The timer lets the script return its answer before
// the page is replaced, and `href` gives the absolute address that the load notice is compared
// with.
void Desktop::open_page_without_interface() {
  const json::Value icon =
      js("const icon = document.querySelector('link[rel=icon][type=\"image/svg+xml\"]').href;"
         "setTimeout(() => { location.href = icon; }, 0);"
         "return icon;");
  wait_load_finished(icon.as_string());
}

// A notice of another kind is consumed as well and gives an empty result, so notices must be asked
// for in the order they arrive.
std::optional<std::string> Desktop::next_notice(std::string_view kind, milliseconds timeout) {
  auto line = next_line(Clock::now() + timeout, false);
  if (!line || line->first != kind) return std::nullopt;
  return std::move(line->second);
}

// Empty when no dialog was announced in time, but a malformed report throws.
std::optional<StartDialog> Desktop::next_start_dialog(milliseconds timeout) {
  const auto notice = next_notice("dialog", timeout);
  if (!notice) return std::nullopt;
  const auto report = json::parse(*notice);
  const json::Value* title =
      report && report->is_object() ? report->as_object().find("title") : nullptr;
  const json::Value* texts =
      report && report->is_object() ? report->as_object().find("texts") : nullptr;
  // The list must be checked for entries before front() is used on it. Only that first text is
  // handed on.
  if (title == nullptr || !title->is_string() || texts == nullptr || !texts->is_array() ||
      texts->as_array().empty() || !texts->as_array().front().is_string()) {
    throw std::runtime_error("unreadable dialog report: " + *notice);
  }
  return StartDialog{title->as_string(), texts->as_array().front().as_string()};
}

// Reports queued during earlier commands come first, in order of arrival. While the queue is empty
// this reads on, and other notices met on the way are dropped.
std::optional<json::Value> Desktop::next_report(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (reports_.empty()) {
    if (!next_line(deadline, true)) return std::nullopt;
  }
  json::Value report = std::move(reports_.front());
  reports_.pop_front();
  return report;
}

// Signals the application alone, not its group. Call it before wait_exit() has taken the status,
// as the pid can belong to another process after that.
void Desktop::send_signal(int signal) {
  if (::kill(pid_, signal) != 0) throw std::runtime_error("the application is gone");
}

// Starts a second copy in the same environment to see whether it ends by itself. The status stays
// empty if it was still running at the timeout.
Desktop::Ended Desktop::run_again(milliseconds timeout) const {
  Pipe input = make_pipe();  // held open: a second window would stay, not end with its input
  Pipe errors = make_pipe();
  Wiring wiring;
  wiring.input = input.read.get();
  wiring.error = errors.write.get();
  wiring.own_group = true;
  const pid_t pid = spawn({executable_}, environment_, wiring);
  // Otherwise read_to_end would wait for this copy of the write end until the deadline.
  errors.write.reset();
  const auto deadline = Clock::now() + timeout;
  Ended ended;
  // Read before waiting for the exit, so the process cannot block on a full pipe. Both steps share
  // one deadline.
  read_to_end(errors.read.get(), ended.error_output, deadline);
  while (true) {
    int raw = 0;
    if (::waitpid(pid, &raw, WNOHANG) == pid) {
      // The shell's convention: an exit code as it is, a death by signal as 128 plus its number,
      // so SIGKILL (9) gives 137.
      ended.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  // Without a status the process was still there when the group was killed, and it has to be
  // reaped here.
  if (!ended.status) ::waitpid(pid, nullptr, 0);
  return ended;
}

// The system hands out an exit status once, so it is kept in status_ for later calls and for the
// destructor. Empty if the application still runs at the timeout.
std::optional<int> Desktop::wait_exit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!status_) {
    int raw = 0;
    const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return status_;
}

// Maps each descriptor number to what its /proc link names. A process that is gone gives an empty
// map, not an error.
std::map<int, std::string> open_descriptors(pid_t pid) {
  std::map<int, std::string> descriptors;
  const std::filesystem::path dir = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    // A descriptor may close between the listing and this read; it is then skipped.
    std::error_code gone;
    const auto target = std::filesystem::read_symlink(entry.path(), gone);
    if (!gone) descriptors[std::stoi(entry.path().filename())] = target.string();
  }
  return descriptors;
}

// Finds the application and its helpers by the HOME they were started with, which works whatever
// their parent or process group is. Processes whose environment cannot be read are passed over.
std::map<pid_t, std::string> processes_with_home(const std::filesystem::path& home) {
  const std::string entry = "HOME=" + home.string();
  std::map<pid_t, std::string> processes;
  std::error_code error;
  for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = process.path().filename();
    // Only the all-digit names in /proc are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // The environment: entries each ended by a NUL.
    const std::string environment = file_text(process.path() / "environ");
    std::size_t start = 0;
    while (start < environment.size()) {
      std::size_t end = environment.find('\0', start);
      if (end == std::string::npos) end = environment.size();
      // The whole entry is compared, so a home that merely begins with the same path does not
      // match.
      if (std::string_view(environment).substr(start, end - start) == entry) {
        std::string command = file_text(process.path() / "comm");
        if (command.ends_with('\n')) command.pop_back();
        processes[std::stoi(name)] = std::move(command);
        break;
      }
      start = end + 1;
    }
  }
  return processes;
}

// Direct children with the kernel's state letter for each; 'Z' is one that ended but was not
// reaped.
std::map<pid_t, char> child_states(pid_t parent) {
  std::map<pid_t, char> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // "pid (name) state ppid ...": the name ends at the last ')'.
    const std::size_t end_of_name = stat.rfind(')');
    // A process that ended since the listing reads as empty and has no ')'.
    if (end_of_name == std::string::npos) continue;
    std::istringstream fields(stat.substr(end_of_name + 1));
    char state = 0;
    pid_t ppid = 0;
    // From "42 (a) b) S 7 ..." the cut at the last ')' leaves " S 7 ...", so the state is S and
    // the parent 7.
    if (fields >> state >> ppid && ppid == parent) children[std::stoi(name)] = state;
  }
  return children;
}

// `selector` is a JavaScript expression that yields the element, not a bare CSS selector. The
// point is in page coordinates: a box at x 10 with width 100 gives 60.
std::pair<double, double> middle_of(Desktop& app, std::string_view selector) {
  const json::Value at =
      app.js(std::string(kPageUntil) + "const found = await until(() => " + std::string(selector) +
             ");"
             "if (!found) return null;"
             "const box = found.getBoundingClientRect();"
             "return [box.x + box.width / 2, box.y + box.height / 2];");
  if (!at.is_array()) throw std::runtime_error("nothing found: " + std::string(selector));
  return {std::stod(at.as_array()[0].as_number().text),
          std::stod(at.as_array()[1].as_number().text)};
}

// `at` is a point in the page, as middle_of() returns it. Buttons follow the X numbering, 1 for
// left and 3 for right.
void click(Desktop& app, std::pair<double, double> at, int button) {
  app.command("click " + std::to_string(at.first) + " " + std::to_string(at.second) + " " +
                  std::to_string(button),
              "click");
}

// Adds the window's origin to the rounded page point: origin "100 50" and the point (10.5, 20.2)
// give (111, 70).
std::pair<int, int> on_screen(Desktop& app, std::pair<double, double> at) {
  int x = 0;
  int y = 0;
  const std::string origin = app.command("origin", "origin");
  if (std::sscanf(origin.c_str(), "%d %d", &x, &y) != 2) {
    throw std::runtime_error("no origin in: " + origin);
  }
  return {x + static_cast<int>(std::lround(at.first)),
          y + static_cast<int>(std::lround(at.second))};
}

// Relies on start_without_waiting() placing "runtime" beside "home"; the two have to change
// together.
std::filesystem::path runtime_dir(const std::filesystem::path& home) {
  return home.parent_path() / "runtime";
}

// Compiles the locales once per C library version, as the compiled format may differ between
// versions, and reuses the folder in later runs.
std::filesystem::path compiled_locales() {
  const std::filesystem::path folder =
      std::filesystem::path(TOLVANE_SMOKE_LOCALES) / gnu_get_libc_version();
  std::filesystem::create_directories(folder);
  // One test compiles while the others running beside it wait for it.
  const UniqueFd lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The lock is on the folder itself and is released when the descriptor closes, also when a
  // compile throws. The markers are looked at only while it is held.
  if (!lock || ::flock(lock.get(), LOCK_EX) != 0) {
    throw std::runtime_error("cannot lock " + folder.string());
  }
  for (const std::string name : {"tr_TR", "en_US"}) {
    // Written once the locale is whole: a compile cut short is done again.
    const std::filesystem::path done = folder / (name + ".done");
    if (std::filesystem::exists(done)) continue;
    const std::filesystem::path compiled = folder / (name + ".UTF-8");
    // Without a marker, what lies here may be half written, so the compile starts from nothing.
    std::filesystem::remove_all(compiled);
    const std::string command =
        "localedef -i " + name + " -f UTF-8 '" + compiled.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // localedef warns of what the locale leaves out and says so in its status (1), yet writes it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1 ||
        !std::filesystem::exists(compiled / "LC_IDENTIFICATION")) {
      throw std::runtime_error("localedef could not compile " + name + " (status " +
                               std::to_string(status) + "); scripts/setup installs its sources");
    }
    std::ofstream(done) << "";
  }
  return folder;
}

// Has to agree with the XDG_DATA_HOME that application_environment() sets.
std::filesystem::path data_dir(const std::filesystem::path& home) {
  return home / ".local/share" / std::string(app::generated::kIdentifier);
}

// Counts the requests of the first collection only. -1 stands for a workspace that is missing,
// unreadable or without collections, which keeps it apart from a collection with 0 requests.
int saved_requests(const std::filesystem::path& home) {
  auto document = json::parse(file_text(data_dir(home) / "workspace.json"));
  if (!document || !document->is_object()) return -1;
  const json::Value* collections = document->as_object().find("collections");
  if (collections == nullptr || !collections->is_array() || collections->as_array().empty()) {
    return -1;
  }
  const json::Value* requests = collections->as_array()[0].as_object().find("requests");
  return requests != nullptr && requests->is_array() ? static_cast<int>(requests->as_array().size())
                                                     : -1;
}

// Presses the first button of the sidebar's actions and returns right after the click; a caller
// that needs the saved request has to wait for it, for instance by polling saved_requests().
void add_request(Desktop& app) {
  const json::Value added =
      app.js(std::string(kPageUntil) +
             "const button = await until(() => document.querySelector('.sidebar-actions button'));"
             "if (!button) return false;"
             "button.click();"
             "return true;");
  if (!added.is_bool() || !added.as_bool()) throw std::runtime_error("no button adds a request");
}

// The value matters here, while session_bus_address() only asks whether the variable is set.
bool private_keyring_running() {
  const char* mode = std::getenv("TOLVANE_PRIVATE_SECRET_SERVICE");
  return mode != nullptr && std::string_view(mode) == "keyring";
}

}  // namespace smoke
