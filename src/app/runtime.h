// The threads that carry the commands' work, and their orderly stop when the event loop has
// ended: nothing they run may reach the shell after it is gone, nor outlive the objects it uses.
#pragma once

#include <asio/thread_pool.hpp>
#include <chrono>

#include "app/blocking_pools.h"
#include "app/send_commands.h"
#include "app/state.h"

namespace app {

struct Runtime {
  // Argument extraction and the bodies of the task commands, which hand their work on at once.
  asio::thread_pool tasks{4};
  BlockingPools blocking;
  SendRuntime sends;
};

// Ends the work of `runtime` by `deadline`. The command bodies still queued run (they only hand
// work on); new sends are refused and running ones cancelled, their exchanges not waited for;
// then every pool finishes what it holds: report saves and history records are kept. True when
// every pool was joined in time. A pool that was not is still running and must never be
// destroyed, nor anything its work may reach: the process then ends without unwinding.
bool stop(Runtime& runtime, State& state, std::chrono::steady_clock::time_point deadline);

// Joins `pool` unless that takes past `deadline`: true when it was joined. A pool not joined in
// time is left to its join on a thread of its own.
bool join_by(asio::thread_pool& pool, std::chrono::steady_clock::time_point deadline);

}  // namespace app
