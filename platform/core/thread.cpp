/*
 * Runs a callable on a POSIX thread and brings back one fact about it, whether an exception
 * escaped. The spawning side fills a shared state and hands the new thread a reference of its own,
 * while the handle keeps another, so the state lives until both have let go. The thread writes the
 * abnormal flag before it ends and join_thread reads it after pthread_join, which is why a plain
 * bool without a lock is enough.
 */
#include "platform/core/thread.hpp"

#include <cstring>
#include <exception>

#include <fmt/format.h>

#include "platform/core/process.hpp"

namespace trellis {

namespace detail {
struct ThreadState {
  std::string name;
  std::move_only_function<void()> body;
  bool abnormal = false;
};
}  // namespace detail

namespace {

void* thread_main(void* raw) {
  // The start routine owns one reference to the state until the body is done.
  auto* owned = static_cast<std::shared_ptr<detail::ThreadState>*>(raw);
  // The heap holder only carries the reference through the void pointer of pthread_create. After
  // the move the reference lives on this stack, and the holder can go.
  std::shared_ptr<detail::ThreadState> state = std::move(*owned);
  delete owned;
  // A 20-byte name is cut to its first 15 bytes here, while the failure messages below print it
  // whole.
  if (!state->name.empty()) {
    // Linux limits thread names to 15 bytes.
    ::pthread_setname_np(::pthread_self(), state->name.substr(0, 15).c_str());
  }
  try {
    state->body();
  } catch (const std::exception& e) {
    state->abnormal = true;
    write_to_stderr(fmt::format("thread '{}' failed: {}",
                                state->name.empty() ? "<unnamed>" : state->name, e.what()));
  } catch (...) {
    state->abnormal = true;
    write_to_stderr(fmt::format("thread '{}' failed with an unknown exception",
                                state->name.empty() ? "<unnamed>" : state->name));
  }
  // Destroys the closure on this thread, before a join can return. The handle may keep the state
  // much longer, and the captures would otherwise stay alive with it.
  state->body = nullptr;
  return nullptr;
}

}  // namespace

ThreadHandle::ThreadHandle(pthread_t id, std::shared_ptr<detail::ThreadState> state)
    : id_(id), joinable_(true), state_(std::move(state)) {}

ThreadHandle::ThreadHandle(ThreadHandle&& other) noexcept
    : id_(other.id_), joinable_(other.joinable_), state_(std::move(other.state_)) {
  // Leaves one handle in charge of the thread, so it is joined or detached once.
  other.joinable_ = false;
}

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
  if (this != &other) {
    // The thread held so far is let go, not waited for. This must come before id_ is overwritten,
    // which would lose its id.
    if (joinable_) ::pthread_detach(id_);
    id_ = other.id_;
    joinable_ = other.joinable_;
    state_ = std::move(other.state_);
    other.joinable_ = false;
  }
  return *this;
}

ThreadHandle::~ThreadHandle() {
  if (joinable_) ::pthread_detach(id_);
}

Result<ThreadHandle> spawn_named_thread(std::string name, std::size_t stack_size,
                                        std::move_only_function<void()> body) {
  auto state = std::make_shared<detail::ThreadState>();
  state->name = std::move(name);
  state->body = std::move(body);

  pthread_attr_t attr;
  if (const int rc = ::pthread_attr_init(&attr); rc != 0) {
    return fail(fmt::format("pthread_attr_init: {}", std::strerror(rc)));
  }
  if (const int rc = ::pthread_attr_setstacksize(&attr, stack_size); rc != 0) {
    ::pthread_attr_destroy(&attr);
    return fail(fmt::format("invalid stack size {}: {}", stack_size, std::strerror(rc)));
  }
  auto* arg = new std::shared_ptr<detail::ThreadState>(state);
  pthread_t id{};
  const int rc = ::pthread_create(&id, &attr, &thread_main, arg);
  ::pthread_attr_destroy(&attr);
  if (rc != 0) {
    // No thread was started to free the holder, so it is freed here; on success thread_main does
    // it.
    delete arg;
    return fail(fmt::format("pthread_create: {}", std::strerror(rc)));
  }
  return ThreadHandle(id, std::move(state));
}

Result<ThreadHandle> spawn_thread(std::move_only_function<void()> body) {
  return spawn_named_thread(std::string(), kDefaultThreadStack, std::move(body));
}

ThreadEnd join_thread(ThreadHandle&& handle) {
  // Covers handles already joined or moved from. The latter have no state left, so the flag below
  // must not be read.
  if (!handle.joinable_) return ThreadEnd::abnormal;
  ::pthread_join(handle.id_, nullptr);
  // Keeps the destructor from detaching an id that the join has already used up.
  handle.joinable_ = false;
  return handle.state_->abnormal ? ThreadEnd::abnormal : ThreadEnd::normal;
}

}  // namespace trellis
