// The data folder's instance lock: one holder at a time, whoever asks; free again when the holder
// lets go or ends, and never held by a program the holder starts.
#include "shell/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "../headless/scratch_dir.h"

namespace {

using shell::InstanceLock;

// True when the lock on `folder` could be taken now (it is let go at once).
bool free_now(const std::filesystem::path& folder) {
  auto lock = InstanceLock::take(folder);
  EXPECT_TRUE(lock.ok()) << (lock.ok() ? "" : lock.error());
  return lock.ok() && lock->has_value();
}

// A child process that takes the lock, reports through `ready` and then waits to be killed.
pid_t holder_process(const std::filesystem::path& folder, int ready) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  auto lock = InstanceLock::take(folder);
  const char taken = lock.ok() && lock->has_value() ? 'y' : 'n';
  (void)!::write(ready, &taken, 1);
  while (true) ::pause();
}

TEST(InstanceLock, HasOneHolderAtATime) {
  headlesstest::ScratchDir dir;
  auto first = InstanceLock::take(dir.path());
  ASSERT_TRUE(first.ok() && first->has_value());
  EXPECT_FALSE(free_now(dir.path())) << "a second holder in the same process";

  // Another process is refused while it is held, and takes it once it is let go.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  pid_t other = holder_process(dir.path(), gate[1]);
  char taken = 0;
  ASSERT_EQ(::read(gate[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'n');
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);

  (*first)->release();
  other = holder_process(dir.path(), gate[1]);
  ASSERT_EQ(::read(gate[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');
  EXPECT_FALSE(free_now(dir.path())) << "held by the other process";
  // A holder that dies lets it go with its life.
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  EXPECT_TRUE(free_now(dir.path()));
  ::close(gate[0]);
  ::close(gate[1]);
}

TEST(InstanceLock, IsNotHeldByAProgramTheHolderStarts) {
  headlesstest::ScratchDir dir;
  auto lock = InstanceLock::take(dir.path());
  ASSERT_TRUE(lock.ok() && lock->has_value());
  // The end of `started` is read once the exec has closed the child's copy of its write end.
  int started[2];
  ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
  const pid_t program = ::fork();
  if (program == 0) {
    ::execl("/bin/sleep", "sleep", "60", nullptr);
    ::_exit(127);
  }
  ::close(started[1]);
  char byte;
  ASSERT_EQ(::read(started[0], &byte, 1), 0);
  ::close(started[0]);
  (*lock)->release();
  EXPECT_TRUE(free_now(dir.path())) << "the started program kept the lock";
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
}

TEST(InstanceLock, AFolderThatIsNotThereIsAFailure) {
  headlesstest::ScratchDir dir;
  auto lock = InstanceLock::take(dir.path() / "missing");
  ASSERT_FALSE(lock.ok());
  // The folder, then the system's reason, in English where the system language is not Turkish.
  EXPECT_TRUE(lock.error().ends_with("missing (No such file or directory)")) << lock.error();
}

}  // namespace
