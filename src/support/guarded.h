// A value behind a mutex that remembers a holder that failed: when an exception leaves a locked
// section, the lock is marked broken and every later attempt to take it is refused, so state
// left half-changed is never used again.
#pragma once

#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace tolvane {

template <class T>
class Guarded {
 public:
  class Locked {
   public:
    Locked(Locked&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_(other.exceptions_) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() {
      if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_) owner_->broken_ = true;
    }
    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }

   private:
    friend class Guarded;
    explicit Locked(Guarded& owner)
        : owner_(&owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Guarded* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  template <class... Args>
  explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...) {}

  // The locked value, or nothing when the lock is broken.
  std::optional<Locked> lock() {
    Locked locked(*this);
    if (broken_) return std::nullopt;
    return std::optional<Locked>(std::move(locked));
  }

 private:
  std::mutex mutex_;
  bool broken_ = false;  // guarded by mutex_
  T value_;
};

}  // namespace tolvane
