#pragma once
// The shared multi-thread run time for background tasks: created on first use,
// made current on a thread with enter_async_runtime, and closed on shutdown.

#include <functional>
#include <future>
#include <memory>

namespace trellis::async {

using AsyncTask = std::move_only_function<void()>;

class Runtime;

// A task's join handle. Releasing it neither cancels the task nor waits for it.
class JoinHandle {
 public:
  JoinHandle() = default;
  explicit JoinHandle(std::shared_future<void> done) : done_(std::move(done)) {}
  // Waits until the task has run, or has been dropped without running.
  void join() const;
  // Forgets the task; it goes on as before.
  void detach() { done_ = {}; }

 private:
  std::shared_future<void> done_;
};

// Restores the thread's previous run time when released.
class [[nodiscard]] RuntimeContext {
 public:
  explicit RuntimeContext(Runtime* entered);
  RuntimeContext(const RuntimeContext&) = delete;
  RuntimeContext& operator=(const RuntimeContext&) = delete;
  ~RuntimeContext();

 private:
  Runtime* previous_;
};

// The process's shared run time, created on first use.
[[nodiscard]] Runtime& shared_runtime();

// Makes the shared run time current on the calling thread until the result is released.
[[nodiscard]] RuntimeContext enter_async_runtime();

// Starts `task` on the run time that is current on the calling thread. With no
// current run time this is a programming error, and the process aborts. A run
// time that is shutting down drops the task without running it.
[[nodiscard]] JoinHandle spawn_async_task(AsyncTask task);

// Closes `runtime`: no new task starts; queued ones are dropped; running ones finish.
void shutdown_runtime(Runtime& runtime);

}  // namespace trellis::async
