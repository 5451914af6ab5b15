/*
 * Implements the latch as a pipe: trigger makes the read end readable, and every wait polls that
 * end, beside a caller's descriptor or with a deadline where needed. All waits go through
 * poll_fds, which restarts after a signal.
 */
#include "support/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace loopback::detail {

namespace {

using Clock = std::chrono::steady_clock;

// poll() that resumes after signals; -1 timeout waits forever.
int poll_fds(pollfd* fds, nfds_t count, Clock::time_point deadline, bool forever) {
  for (;;) {
    int timeout = -1;
    if (!forever) {
      // Recomputed on each pass, so signals do not lengthen the wait. Rounding up keeps a
      // remaining 0.4 ms from becoming a zero timeout that ends the sleep early.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    int ready = ::poll(fds, count, timeout);
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

}  // namespace

StopSignal::StopSignal() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
  read_end_.reset(fds[0]);
  write_end_.reset(fds[1]);
}

void StopSignal::trigger() const {
  // Nobody ever reads the byte, so the read end stays readable for every later poll.
  const char byte = 1;
  // The write end is non-blocking, so if repeated triggers fill the pipe a further write fails at
  // once, with the latch already fired.
  [[maybe_unused]] auto written = ::write(write_end_.get(), &byte, 1);
}

bool StopSignal::wait_ready(int fd, short events) const {
  pollfd fds[2] = {{read_end_.get(), POLLIN, 0}, {fd, events, 0}};
  if (poll_fds(fds, 2, Clock::now(), true) < 0) return false;
  // The latch wins when both descriptors are ready.
  return fds[0].revents == 0;
}

bool StopSignal::sleep_for(std::chrono::milliseconds duration) const {
  pollfd fds[1] = {{read_end_.get(), POLLIN, 0}};
  if (poll_fds(fds, 1, Clock::now() + duration, false) < 0) return false;
  return fds[0].revents == 0;
}

void StopSignal::wait() const {
  pollfd fds[1] = {{read_end_.get(), POLLIN, 0}};
  poll_fds(fds, 1, Clock::now(), true);
}

}  // namespace loopback::detail
