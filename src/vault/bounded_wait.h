// Waiting for asynchronous GLib calls without ever waiting too long. A Secret Service that does
// not answer, or a prompt nobody answers, must not hold a thread forever: every call runs on a
// private main context and is cancelled once the operation's deadline has passed.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>

namespace vault::detail {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectUnref>;

// One operation's deadline and the private context its calls finish on. The context is this
// thread's default from construction to destruction, so the object stays on the thread that
// made it and objects of this kind end in the reverse order of their making.
class BoundedWait {
 public:
  explicit BoundedWait(std::chrono::milliseconds limit);
  ~BoundedWait();
  BoundedWait(const BoundedWait&) = delete;
  BoundedWait& operator=(const BoundedWait&) = delete;

  // Cancelled when the deadline passes; every call of the operation takes it.
  GCancellable* cancellable() const { return cancellable_; }

  using Start = std::function<void(GAsyncReadyCallback done, gpointer data)>;
  // Starts a call and waits for its result; null when the deadline passed first and the call did
  // not end even after its cancellation.
  Owned<GAsyncResult> run(const Start& start);

 private:
  struct Landing;
  void iterate_until(const Landing& landing, std::chrono::steady_clock::time_point until);

  GMainContext* context_;
  GCancellable* cancellable_;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace vault::detail
