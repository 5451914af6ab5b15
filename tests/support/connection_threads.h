// The threads serving connections: started one per connection, joined as they finish and all
// of them when the server stops.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <thread>

namespace loopback::detail {

class ConnectionThreads {
 public:
  ConnectionThreads() = default;
  ConnectionThreads(const ConnectionThreads&) = delete;
  ConnectionThreads& operator=(const ConnectionThreads&) = delete;
  ~ConnectionThreads() { join_all(); }

  // Joins the threads that have finished, then runs work on a new thread. work must not throw.
  // Throws std::system_error when no thread can be started.
  void start(std::function<void()> work);

  void join_all();

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  void join_finished();

  std::list<Worker> workers_;  // a list, so each worker's flag stays put while its thread runs
};

}  // namespace loopback::detail
