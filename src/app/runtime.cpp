#include "app/runtime.h"

#include <future>
#include <memory>
#include <thread>

namespace app {
namespace {

// Refuses new sends and cancels the running ones. Both happen under the lock a send registers
// under, so a send either sees the refusal or is among those cancelled.
void cancel_sends(State& state) {
  auto requests = state.requests.lock();
  state.closing.store(true);
  if (!requests) return;
  for (const auto& [id, cancel] : **requests) cancel();
}

}  // namespace

bool join_by(asio::thread_pool& pool, std::chrono::steady_clock::time_point deadline) {
  auto joined = std::make_shared<std::promise<void>>();
  auto done = joined->get_future();
  std::thread([&pool, joined] {
    pool.join();
    joined->set_value();
  }).detach();
  return done.wait_until(deadline) == std::future_status::ready;
}

bool stop(Runtime& runtime, State& state, std::chrono::steady_clock::time_point deadline) {
  // The queued bodies first: a send among them registers, or is refused, before the sweep below.
  bool joined = join_by(runtime.tasks, deadline);
  cancel_sends(state);
  // A cancelled send still records its outcome and answers; its exchange is over at once.
  joined = runtime.sends.in_flight.wait_idle(deadline) && joined;
  // What the transport still waits for (idle connections, their timers) is dropped.
  runtime.sends.workers.stop();
  joined = join_by(runtime.sends.workers, deadline) && joined;
  for (asio::thread_pool* pool : {&runtime.sends.blocking, &runtime.blocking.credentials,
                                  &runtime.blocking.dialogs, &runtime.blocking.imports}) {
    joined = join_by(*pool, deadline) && joined;
  }
  return joined;
}

}  // namespace app
