#pragma once
// Threads with a chosen stack size, and joins that tell a normal end from an
// abnormal one (an exception that escaped the body).

#include <pthread.h>

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/lib/error.hpp"

namespace trellis {

inline constexpr std::size_t kDefaultThreadStack = 2 * 1024 * 1024;

namespace detail {
struct ThreadState;
}

enum class ThreadEnd { normal, abnormal };

// A running thread. Releasing the handle detaches the thread; it never ends it.
class ThreadHandle {
 public:
  ThreadHandle(ThreadHandle&& other) noexcept;
  ThreadHandle& operator=(ThreadHandle&& other) noexcept;
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;
  ~ThreadHandle();

 private:
  friend Result<ThreadHandle> spawn_named_thread(std::string name, std::size_t stack_size,
                                                 std::move_only_function<void()> body);
  friend ThreadEnd join_thread(ThreadHandle&& handle);
  ThreadHandle(pthread_t id, std::shared_ptr<detail::ThreadState> state);
  pthread_t id_{};
  bool joinable_ = false;
  std::shared_ptr<detail::ThreadState> state_;
};

// Starts `body` on a new thread with `stack_size` bytes of stack. An empty
// name leaves the thread unnamed. An exception escaping the body is reported
// on standard error and makes the end abnormal; it never ends the process.
[[nodiscard]] Result<ThreadHandle> spawn_named_thread(std::string name, std::size_t stack_size,
                                                      std::move_only_function<void()> body);

// Starts an unnamed thread with the default stack.
[[nodiscard]] Result<ThreadHandle> spawn_thread(std::move_only_function<void()> body);

// Waits until the thread has ended and tells how it ended.
ThreadEnd join_thread(ThreadHandle&& handle);

// A thread whose body produces a value.
template <class T>
struct JoinHandle {
  ThreadHandle thread;
  std::shared_ptr<std::optional<T>> result;
};

struct AbnormalEnd {};

template <class T>
[[nodiscard]] Result<JoinHandle<T>> spawn_named_thread(std::string name, std::size_t stack_size,
                                                       std::move_only_function<T()> body) {
  auto result = std::make_shared<std::optional<T>>();
  auto thread = spawn_named_thread(
      std::move(name), stack_size,
      [result, body = std::move(body)]() mutable { result->emplace(body()); });
  if (!thread) return std::unexpected(thread.error());
  return JoinHandle<T>{std::move(*thread), std::move(result)};
}

template <class T>
[[nodiscard]] std::expected<T, AbnormalEnd> join_thread(JoinHandle<T>&& handle) {
  if (join_thread(std::move(handle.thread)) == ThreadEnd::abnormal || !*handle.result) {
    return std::unexpected(AbnormalEnd{});
  }
  return std::move(**handle.result);
}

}  // namespace trellis
