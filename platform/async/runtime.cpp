/*
 * Runs background tasks on a small pool of worker threads that share one locked queue. A thread
 * first enters the run time, which stores a thread-local pointer; spawning then goes through that
 * pointer and returns a handle tied to the task's promise. Shutdown closes the queue and drops
 * what is waiting, which breaks those promises and so releases their joiners.
 */
#include "platform/async/runtime.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/process.hpp"
#include "platform/core/thread.hpp"

namespace trellis::async {

namespace {
// Each thread has its own value, and workers do not set it: a task that spawns another must enter
// the run time itself.
thread_local Runtime* current_runtime = nullptr;

struct Job {
  AsyncTask task;
  std::shared_ptr<std::promise<void>> done;
};
}  // namespace

class Runtime {
 public:
  explicit Runtime(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) {
      auto thread = spawn_named_thread("trellis-async", kDefaultThreadStack, [this] { work(); });
      if (thread) threads_.push_back(std::move(*thread));
    }
  }

  JoinHandle spawn(AsyncTask task) {
    auto done = std::make_shared<std::promise<void>>();
    JoinHandle handle(done->get_future().share());
    {
      // Testing closed_ and queueing under one lock keeps a job from slipping in after shutdown
      // has emptied the queue.
      std::lock_guard lock(mutex_);
      if (closed_) return handle;  // The promise goes unfulfilled: the task was dropped.
      jobs_.push_back(Job{std::move(task), std::move(done)});
    }
    ready_.notify_one();
    return handle;
  }

  void shutdown() {
    std::deque<Job> dropped;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      dropped.swap(jobs_);
    }
    ready_.notify_all();
    dropped.clear();
  }

 private:
  void work() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
        // Reached with an empty queue only after closing, so the worker ends here.
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // A task that throws ends alone; the worker goes on with the next one.
      try {
        job.task();
      } catch (...) {
        write_to_stderr("trellis: a background task failed");
      }
      // The task's captures are destroyed before joiners wake, so whoever returns from join can
      // rely on them being gone.
      job.task = nullptr;
      job.done->set_value();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool closed_ = false;
  std::vector<ThreadHandle> threads_;
};

void JoinHandle::join() const {
  if (!done_.valid()) return;
  try {
    done_.get();
  } catch (const std::future_error&) {
    // Dropped without running.
  }
}

RuntimeContext::RuntimeContext(Runtime* entered) : previous_(current_runtime) {
  current_runtime = entered;
}

RuntimeContext::~RuntimeContext() { current_runtime = previous_; }

// Gives two to four workers: an unknown count of 0 becomes 2, and 16 cores become 4.
Runtime& shared_runtime() {
  // Never destroyed: its workers may still run while the process ends.
  static Runtime* runtime = new Runtime(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
  return *runtime;
}

RuntimeContext enter_async_runtime() { return RuntimeContext(&shared_runtime()); }

JoinHandle spawn_async_task(AsyncTask task) {
  if (current_runtime == nullptr) {
    write_to_stderr("trellis: spawn_async_task called with no run time entered");
    std::abort();
  }
  return current_runtime->spawn(std::move(task));
}

void shutdown_runtime(Runtime& runtime) { runtime.shutdown(); }

}  // namespace trellis::async
