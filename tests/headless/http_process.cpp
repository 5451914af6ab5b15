/*
 * Runs the program as a child with three pipes for its standard streams and returns what it wrote
 * and how it ended. The parent builds the pipes, forks, and closes the child's ends at once. Then
 * a second thread writes the input while the calling thread collects both outputs up to a
 * deadline. A child that misses the deadline is killed and the test marked as failed. The child is
 * waited for before the writing thread is joined, because its end is what frees a write that is
 * still blocked.
 */
#include "http_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

extern char** environ;

namespace headlesstest {
namespace {

// There is no destructor: the code that uses a pipe closes its ends, and -1 marks an end that is
// closed. The close-on-exec flag keeps the pipe's own descriptors out of the new program, while
// the copies made by dup2 do not carry the flag and stay open.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    read = fds[0];
    write = fds[1];
  }
};

// Resetting to -1 makes a second call harmless and lets poll skip the entry.
void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The test's environment without proxy settings, so requests go straight to 127.0.0.1.
std::vector<std::string> child_environment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // Existing entries are dropped first so that the one added at the end is the only one; two
    // entries of the same name would leave the choice to the reader.
    if (text.starts_with("no_proxy=") || text.starts_with("NO_PROXY=")) continue;
    env.emplace_back(text);
  }
  env.emplace_back("no_proxy=*");
  return env;
}

// The pointers lead into `texts`, so the strings must stay alive and unchanged until execve. The
// closing null is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Forks and executes `argv` with the pipes as its standard streams. Between the two only calls
// that are safe in the child of a threaded process are made.
pid_t spawn(std::vector<std::string> argv, Pipe& in, Pipe& out, Pipe& err,
            std::optional<std::size_t> address_space) {
  // Everything that allocates is built before the fork: another thread might hold the allocator's
  // lock at that moment, and the child would then wait for it forever.
  std::vector<std::string> env = child_environment();
  auto argv_ptrs = pointers(argv);
  auto env_ptrs = pointers(env);
  const rlimit limit{address_space.value_or(RLIM_INFINITY), address_space.value_or(RLIM_INFINITY)};
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
  if (pid == 0) {
    if (::dup2(in.read, 0) < 0 || ::dup2(out.write, 1) < 0 || ::dup2(err.write, 2) < 0) _exit(126);
    if (address_space && ::setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    ::execve(argv_ptrs[0], argv_ptrs.data(), env_ptrs.data());
    // _exit skips exit handlers and stream buffers copied from the parent. The status 127 means
    // that the program could not be executed, 126 that its streams or limit could not be set.
    _exit(127);
  }
  return pid;
}

// Reads both outputs until each is closed or the deadline passes; false on the deadline.
bool collect(int& out_fd, int& err_fd, Finished& finished,
             std::chrono::steady_clock::time_point deadline) {
  std::array<char, 65536> chunk;
  while (out_fd >= 0 || err_fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // poll ignores negative descriptors and leaves their revents at 0, so an output that is
    // already closed needs no special case. After an interrupted call both are still 0 and the
    // loop just goes round with the time left.
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    int* targets[2] = {&out_fd, &err_fd};
    std::string* sinks[2] = {&finished.out, &finished.err};
    for (int i = 0; i < 2; ++i) {
      if (*targets[i] < 0 || fds[i].revents == 0) continue;
      ssize_t got = ::read(*targets[i], chunk.data(), chunk.size());
      if (got > 0) {
        sinks[i]->append(chunk.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // A hang-up also wakes poll, and the read then returns 0; that or a real error closes this
        // output, while an interrupted read is tried again on the next pass.
        close_fd(*targets[i]);
      }
    }
  }
  return true;
}

}  // namespace

Finished run_http(const std::vector<std::string>& args, const std::string& input,
                  RunOptions options) {
  // A child that stops reading must not end the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  Pipe in, out, err;
  std::vector<std::string> argv{TOLVANE_HTTP_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  // Closed before the fork so that even the child's first write finds no reader. The ignored
  // SIGPIPE is inherited through execve, so such a write reports an error instead of ending the
  // child by signal.
  if (options.close_stdout) close_fd(out.read);
  pid_t pid = spawn(std::move(argv), in, out, err, options.address_space);
  // The parent must give up the child's ends: while it held a writing end, the outputs would not
  // reach their end, and while it held the reading end, a blocked write to the child would not
  // fail.
  close_fd(in.read);
  close_fd(out.write);
  close_fd(err.write);

  // Input and output need separate threads. With one, a large input and a large output could fill
  // both pipes, and each process would wait for the other. The thread closes the writing end
  // itself, which is how the child sees the end of its input.
  std::thread feeder([&input, fd = in.write] {
    std::string_view rest = input;
    while (!rest.empty()) {
      ssize_t put = ::write(fd, rest.data(), rest.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;  // the child stopped reading
      rest.remove_prefix(static_cast<std::size_t>(put));
    }
    ::close(fd);
  });
  Finished finished;
  bool in_time =
      collect(out.read, err.read, finished, std::chrono::steady_clock::now() + options.limit);
  if (!in_time) {
    ADD_FAILURE() << "tolvane-http did not finish within " << options.limit.count() << " s";
    ::kill(pid, SIGKILL);
  }
  close_fd(out.read);
  close_fd(err.read);
  int wait_status = 0;
  while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  // `input` is captured by reference, so the thread must be finished before this function returns.
  feeder.join();
  if (in_time && WIFEXITED(wait_status)) finished.status = WEXITSTATUS(wait_status);
  return finished;
}

}  // namespace headlesstest
