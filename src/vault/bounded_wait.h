// Waiting for work handed to another thread without ever waiting too long. A Secret Service that
// does not answer, or a prompt nobody answers, must not hold the caller forever: at the deadline
// the caller cancels the work and leaves, and the work still ends on its own thread, where what
// it holds is freed.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <variant>

namespace vault::detail {

// Why a call brings back no bytes.
enum class Failure {
  failed,      // refused, broken off, or not answered by the deadline
  no_keyring,  // nothing on the bus offers the Secret Service, or it has nowhere to keep items
};

// What a call hands back: its bytes, or why there are none.
using Answer = std::variant<std::string, Failure>;

// One call's answer, passed from the thread doing the work to the thread waiting for it. Both
// hold it (through a shared pointer), so whichever lets go last frees it.
class Landing {
 public:
  Landing();
  ~Landing();
  Landing(const Landing&) = delete;
  Landing& operator=(const Landing&) = delete;

  // Cancelled when the caller gives up; the work's calls take it.
  GCancellable* cancellable() const { return cancellable_; }

  // The worker's side; only the first answer counts.
  void land(Answer answer);

  // The caller's side: the answer, waited for until the deadline. When none has come by then,
  // cancels the work, calls give_up, and waits a short grace for the work to end; a failure when
  // it still has not.
  Answer wait(std::chrono::steady_clock::time_point deadline, const std::function<void()>& give_up);

 private:
  bool wait_until(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point until);

  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable landed_signal_;
  bool landed_ = false;
  Answer answer_;
};

}  // namespace vault::detail
