/*
 * Keeps one list node per thread; each thread sets its node's flag as its last step, so start()
 * can reap ended threads without waiting for busy ones.
 */
#include "support/connection_threads.h"

#include <utility>

namespace loopback::detail {

void ConnectionThreads::start(std::function<void()> work) {
  join_finished();
  Worker& worker = workers_.emplace_back();
  try {
    worker.thread = std::thread([&worker, work = std::move(work)] {
      work();
      worker.finished = true;
    });
  } catch (...) {
    // No thread runs for this node, so its flag would stay false and join_finished() would keep
    // it.
    workers_.pop_back();
    throw;
  }
}

void ConnectionThreads::join_all() {
  for (Worker& worker : workers_) {
    if (worker.thread.joinable()) worker.thread.join();
  }
  workers_.clear();
}

void ConnectionThreads::join_finished() {
  workers_.remove_if([](Worker& worker) {
    if (!worker.finished) return false;
    worker.thread.join();
    return true;
  });
}

}  // namespace loopback::detail
