#pragma once

// A mutex over a value that remembers a holder that left by an exception.
// When a guard is released by stack unwinding that began after it locked, the
// value may be half-changed, so the mutex is marked poisoned for good; every
// later lock reports it and the holder decides whether to touch the value.

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

namespace trellis {

template <class T>
class PoisonMutex {
 public:
  class Guard;

  // A held lock and whether the mutex was poisoned when it was taken.
  struct Locked {
    Guard guard;
    bool poisoned;
  };

  PoisonMutex() = default;
  explicit PoisonMutex(T value) : value_(std::move(value)) {}
  PoisonMutex(const PoisonMutex&) = delete;
  PoisonMutex& operator=(const PoisonMutex&) = delete;

  [[nodiscard]] Locked lock() {
    Guard guard(*this);
    const bool poisoned = poisoned_.load(std::memory_order_acquire);
    return Locked{std::move(guard), poisoned};
  }

  [[nodiscard]] bool is_poisoned() const { return poisoned_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

template <class T>
class PoisonMutex<T>::Guard {
 public:
  Guard(Guard&& other) noexcept
      : owner_(std::exchange(other.owner_, nullptr)),
        lock_(std::move(other.lock_)),
        exceptions_at_lock_(other.exceptions_at_lock_) {}
  Guard& operator=(Guard&&) = delete;
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  ~Guard() {
    // A guard made inside a destructor that runs during an unwinding sees the
    // same count when it is released in that unwinding, and poisons nothing.
    if (owner_ != nullptr && std::uncaught_exceptions() > exceptions_at_lock_) {
      owner_->poisoned_.store(true, std::memory_order_release);
    }
  }

  [[nodiscard]] T& operator*() const { return owner_->value_; }
  [[nodiscard]] T* operator->() const { return &owner_->value_; }

 private:
  friend class PoisonMutex<T>;

  explicit Guard(PoisonMutex& owner)
      : owner_(&owner), lock_(owner.mutex_), exceptions_at_lock_(std::uncaught_exceptions()) {}

  PoisonMutex* owner_;
  std::unique_lock<std::mutex> lock_;
  int exceptions_at_lock_;
};

}  // namespace trellis
