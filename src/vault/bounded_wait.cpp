#include "vault/bounded_wait.h"

namespace vault::detail {
namespace {

// How long a cancelled call gets to end cleanly before the caller leaves without it.
constexpr std::chrono::milliseconds kCancelGrace{500};

}  // namespace

Landing::Landing() : cancellable_(g_cancellable_new()) {}

Landing::~Landing() {
  g_object_unref(cancellable_);
}

void Landing::land(Answer answer) {
  {
    std::lock_guard lock(mutex_);
    if (landed_) return;
    landed_ = true;
    answer_ = std::move(answer);
  }
  landed_signal_.notify_all();
}

Answer Landing::wait(std::chrono::steady_clock::time_point deadline,
                     const std::function<void()>& give_up) {
  std::unique_lock lock(mutex_);
  if (!wait_until(lock, deadline)) {
    lock.unlock();
    // Cancelling is safe from any thread; the cancelled call ends on the worker's thread.
    g_cancellable_cancel(cancellable_);
    give_up();
    lock.lock();
    if (!wait_until(lock, std::chrono::steady_clock::now() + kCancelGrace)) return Failure::failed;
  }
  return std::move(answer_);
}

bool Landing::wait_until(std::unique_lock<std::mutex>& lock,
                         std::chrono::steady_clock::time_point until) {
  return landed_signal_.wait_until(lock, until, [this] { return landed_; });
}

}  // namespace vault::detail
