#include "shell/relaunch.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
// glibc 2.36 declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace shell {
namespace {

constexpr std::chrono::milliseconds kLookInterval{10};

// The parent of process `pid` as /proc tells it; 0 when it is gone or unreadable.
pid_t parent_of(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[512];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  text[got] = '\0';
  // "pid (name) state ppid ...": the name may hold spaces and parentheses, the last ')' ends it.
  const char* end_of_name = std::strrchr(text, ')');
  if (end_of_name == nullptr) return 0;
  char state = 0;
  int parent = 0;
  if (std::sscanf(end_of_name + 1, " %c %d", &state, &parent) != 2) return 0;
  return parent;
}

// Kills a child and reaps it. Through a pidfd, so a process that someone else reaped meanwhile,
// and whose number was then reused, is never hit.
void kill_and_reap(pid_t pid) {
  const int handle = ::pidfd_open(pid, 0);
  if (handle < 0) return;
  if (parent_of(pid) == ::getpid()) {
    ::pidfd_send_signal(handle, SIGKILL, nullptr, 0);
    siginfo_t info{};
    while (::waitid(P_PIDFD, static_cast<id_t>(handle), &info, WEXITED) != 0 && errno == EINTR) {
    }
  }
  ::close(handle);
}

std::vector<std::string> own_arguments() {
  std::string text;
  const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<size_t>(got));
    ::close(fd);
  }
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\0', start);
    words.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return words;
}

}  // namespace

std::vector<pid_t> child_processes() {
  std::vector<pid_t> children;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return children;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    if (parent_of(static_cast<pid_t>(pid)) == self) children.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
  return children;
}

void end_child_processes(std::chrono::milliseconds grace, const std::function<void()>& pump) {
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (!child_processes().empty()) {
    if (std::chrono::steady_clock::now() >= deadline) break;
    pump();
    std::this_thread::sleep_for(kLookInterval);
  }
  for (pid_t pid : child_processes()) kill_and_reap(pid);
}

tolvane::Result<void> exec_again(const std::filesystem::path& executable) {
  std::vector<std::string> words = own_arguments();
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Whatever opened a descriptor without close-on-exec, this program's libraries included: at the
  // exec they all close.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    std::fprintf(stderr, "tolvane-api: descriptors stay open across the restart: %s\n",
                 std::strerror(errno));
  }
  ::execv(executable.c_str(), argv.data());
  return tolvane::fail(executable.string() + ": " + std::strerror(errno));
}

}  // namespace shell
