// A one-way latch that every server thread waits on alongside its socket, so stopping the server
// wakes a thread wherever it waits: in accept, in a read or write, or in a deliberate pause.
#pragma once

#include <chrono>

#include "support/unique_fd.h"

namespace loopback::detail {

class StopSignal {
 public:
  StopSignal();  // throws std::system_error when no pipe can be made

  // Fires the latch; it stays fired. Safe to call from any thread, more than once.
  void trigger() const;

  // Waits until fd reports any of events (or an error); false when the latch fired first.
  bool wait_ready(int fd, short events) const;

  // Sleeps for the duration; false when the latch fired first.
  bool sleep_for(std::chrono::milliseconds duration) const;

  // Waits for the latch.
  void wait() const;

 private:
  UniqueFd read_end_;
  UniqueFd write_end_;
};

}  // namespace loopback::detail
