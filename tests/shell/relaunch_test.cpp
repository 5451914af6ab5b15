// Ending the children before the program is replaced: when end_child_processes returns, every
// child is gone and reaped, whether it ended on its own, was reaped by whoever watches it, or had
// to be killed at the end of the grace.
#include "shell/relaunch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class Child { EndsSoon, NeverEnds };

struct Started {
  pid_t pid;
  int release;  // closing it lets an EndsSoon child go on to end
};

// An EndsSoon child waits until it is released, so a busy machine cannot let it end before the
// test has seen it among the children.
Started start_child(Child kind) {
  int gate[2];
  if (::pipe(gate) != 0) return {-1, -1};
  const pid_t pid = ::fork();
  if (pid != 0) {
    ::close(gate[0]);
    return {pid, gate[1]};
  }
  ::close(gate[1]);
  if (kind == Child::EndsSoon) {
    char byte;
    while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::usleep(50'000);
    ::_exit(0);
  }
  ::signal(SIGTERM, SIG_IGN);
  while (true) ::pause();
}

struct Case {
  const char* what;
  Child child;
  bool watched;  // a thread of this process waits for it, as the toolkit does for its processes
  std::chrono::milliseconds grace;
  std::chrono::milliseconds at_most;
};

TEST(EndChildProcessesTest, LeavesNoChildBehind) {
  const Case cases[] = {
      {"ends and is reaped by its watcher", Child::EndsSoon, true, 5000ms, 2000ms},
      {"ends and nobody reaps it", Child::EndsSoon, false, 300ms, 2000ms},
      {"ignores SIGTERM and never ends", Child::NeverEnds, false, 300ms, 2000ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [pid, release] = start_child(c.child);
    ASSERT_GT(pid, 0);
    std::thread watcher;
    if (c.watched) watcher = std::thread([pid] { ::waitpid(pid, nullptr, 0); });
    const auto children = shell::child_processes();
    ::close(release);
    EXPECT_NE(std::find(children.begin(), children.end(), pid), children.end());

    int looks = 0;
    const auto started = Clock::now();
    shell::end_child_processes(c.grace, [&] { ++looks; });
    const auto took = Clock::now() - started;
    if (watcher.joinable()) watcher.join();

    EXPECT_TRUE(shell::child_processes().empty());
    errno = 0;
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1) << "not reaped";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_GT(looks, 0);
    EXPECT_LT(took, c.at_most);
  }
}

}  // namespace
