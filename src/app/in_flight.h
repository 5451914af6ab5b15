// A count of work under way, and a bounded wait until there is none.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace app {

class InFlight {
 public:
  // Held by one piece of work from its start to its end.
  class Ticket {
   public:
    explicit Ticket(InFlight& owner) : owner_(&owner) { owner_->enter(); }
    Ticket(Ticket&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }
    Ticket& operator=(Ticket&&) = delete;
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() {
      if (owner_ != nullptr) owner_->leave();
    }

   private:
    InFlight* owner_;
  };

  // True when nothing was under way by `deadline`.
  bool wait_idle(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return idle_.wait_until(lock, deadline, [this] { return count_ == 0; });
  }

 private:
  void enter() {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  void leave() {
    std::lock_guard lock(mutex_);
    if (--count_ == 0) idle_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  int count_ = 0;
};

}  // namespace app
