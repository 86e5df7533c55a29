#include "platform/services/single_instance/listener.hpp"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/services/single_instance/socket_io.hpp"
#include "platform/services/single_instance/wire.hpp"

namespace trellis::single_instance {

namespace {

// How long one connection may take to deliver its message: a client that hangs
// delays the launches queued behind it by no more than this.
constexpr auto kReadDeadline = std::chrono::milliseconds(1000);

// A pause after a failed accept (out of descriptors, say), so the thread does
// not spin on a socket that stays readable.
constexpr int kAcceptPauseMs = 100;

}  // namespace

struct Listener::State {
  UniqueFd lock;
  std::filesystem::path socket_path;
  UniqueFd socket;
  UniqueFd wake;
  // Guards `bound` and `lock`, which release() may change from any thread.
  std::mutex release_mutex;
  bool bound = false;
  HandoverCallback on_handover;
  std::thread thread;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  ~State() {
    if (thread.joinable()) {
      stop_serving();
      thread.join();
    }
    socket.reset();
    release();
  }

  void stop_serving() {
    const std::uint64_t one = 1;
    // An eventfd write of 8 bytes cannot be partial.
    [[maybe_unused]] const ssize_t written = ::write(wake.get(), &one, sizeof one);
  }

  void release() {
    std::lock_guard guard(release_mutex);
    // Remove the file while the lock is still ours, so that it never removes
    // the socket of an instance that starts after us.
    if (bound) ::unlink(socket_path.c_str());
    bound = false;
    lock.reset();
  }

  void serve() {
    for (;;) {
      std::array<pollfd, 2> fds{{{socket.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}}};
      const int result = ::poll(fds.data(), fds.size(), -1);
      if (result < 0) {
        if (errno == EINTR) continue;
        if (pause()) return;
        continue;
      }
      if (fds[1].revents != 0) return;
      if (fds[0].revents == 0) continue;
      UniqueFd connection(::accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (!connection.valid()) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) continue;
        if (pause()) return;
        continue;
      }
      serve_connection(connection.get());
    }
  }

  // Waits a moment; true when the listener is being stopped meanwhile.
  bool pause() {
    pollfd fd{wake.get(), POLLIN, 0};
    return ::poll(&fd, 1, kAcceptPauseMs) > 0;
  }

  void serve_connection(int connection) {
    // The arguments may carry a sign-in token: only our own user may hand over.
    if (peer_uid(connection) != ::geteuid()) return;
    const auto deadline = Clock::now() + kReadDeadline;
    std::string header;
    if (receive_exact(connection, header, kHeaderSize, deadline, wake.get()) != Transfer::done) return;
    const auto length = body_length(header);
    if (!length) return;
    std::string body;
    if (receive_exact(connection, body, *length, deadline, wake.get()) != Transfer::done) return;
    auto handover = decode_body(body);
    if (!handover) return;
    bool delivered = false;
    try {
      delivered = on_handover(std::move(*handover));
    } catch (...) {
      // Not delivered, so not acknowledged; the thread must outlive the fault.
      return;
    }
    // The later launch ends as if served only on an acknowledgement, so one
    // that nothing received is never acknowledged.
    if (!delivered) return;
    [[maybe_unused]] const Transfer answered =
        send_all(connection, std::string_view(&kAcknowledgement, 1), Clock::now() + kReadDeadline, wake.get());
  }
};

Result<Listener> Listener::start(UniqueFd lock, const std::filesystem::path& socket_path,
                                 HandoverCallback on_handover) {
  const auto address = unix_address(socket_path);
  if (!address) return std::unexpected(address.error());

  auto state = std::make_unique<State>();
  state->lock = std::move(lock);
  state->socket_path = socket_path;
  state->on_handover = std::move(on_handover);

  state->socket = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!state->socket.valid()) return fail("cannot create the instance socket: " + system_text(errno));
  state->wake = UniqueFd(::eventfd(0, EFD_CLOEXEC));
  if (!state->wake.valid()) return fail("cannot create the instance wake-up: " + system_text(errno));

  if (::unlink(socket_path.c_str()) != 0 && errno != ENOENT) {
    return fail("cannot remove the stale " + socket_path.string() + ": " + system_text(errno));
  }
  if (::bind(state->socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return fail("cannot bind " + socket_path.string() + ": " + system_text(errno));
  }
  state->bound = true;
  // The directory already keeps others out; the socket file does so as well.
  if (::chmod(socket_path.c_str(), 0600) != 0) {
    return fail("cannot set the mode of " + socket_path.string() + ": " + system_text(errno));
  }
  if (::listen(state->socket.get(), 16) != 0) {
    return fail("cannot listen on " + socket_path.string() + ": " + system_text(errno));
  }

  try {
    State* serving = state.get();
    state->thread = std::thread([serving] {
      serving->serve();
      // Closed here, so that a released listener closes its socket without
      // anyone waiting for this thread.
      serving->socket.reset();
    });
  } catch (const std::system_error& error) {
    return fail(std::string("cannot start the instance listener thread: ") + error.what());
  }
  ::pthread_setname_np(state->thread.native_handle(), "trellis-single");
  return Listener(std::move(state));
}

Listener::Listener(std::unique_ptr<State> state) : state_(std::move(state)) {}
Listener::Listener(Listener&& other) noexcept = default;
Listener& Listener::operator=(Listener&& other) noexcept = default;
Listener::~Listener() = default;

void Listener::release() {
  if (!state_) return;
  state_->release();
  state_->stop_serving();
}

const std::filesystem::path& Listener::socket_path() const {
  static const std::filesystem::path none;
  return state_ ? state_->socket_path : none;
}

}  // namespace trellis::single_instance
