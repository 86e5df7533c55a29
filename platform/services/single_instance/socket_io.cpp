/*
 * Moves whole messages over non-blocking sockets within a deadline, and supplies the peer check
 * and address that the two ends need. Both transfer loops try the socket first and wait in poll
 * only when it would block, then try again. A second descriptor can end that wait early, so a
 * thread being stopped need not sit out the deadline.
 */
#include "platform/services/single_instance/socket_io.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace trellis::single_instance {

namespace {

enum class Readiness { ready, timed_out, woken, failed };

Readiness wait_for(int fd, short events, Clock::time_point deadline, int wake_fd) {
  for (;;) {
    // Rounded up: with 0.4 ms left this polls for 1 ms, where rounding down would report the
    // timeout early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Readiness::timed_out;
    std::array<pollfd, 2> fds{{{fd, events, 0}, {wake_fd, POLLIN, 0}}};
    const nfds_t count = wake_fd >= 0 ? 2 : 1;
    // The cap keeps a far deadline within poll's int. A wait that ends at the cap goes round and
    // works out the time left anew.
    const int timeout = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 60'000));
    const int result = ::poll(fds.data(), count, timeout);
    if (result < 0) {
      if (errno == EINTR) continue;
      return Readiness::failed;
    }
    if (result == 0) continue;
    // Being woken wins over a ready socket. The wake descriptor is not read, so it stays readable
    // for later waits.
    if (count == 2 && fds[1].revents != 0) return Readiness::woken;
    // Errors and hang-ups are reported by the read or write that follows.
    if (fds[0].revents != 0) return Readiness::ready;
  }
}

// Both callers handle ready themselves, so it does not arrive here.
Transfer from(Readiness readiness) {
  switch (readiness) {
    case Readiness::timed_out:
      return Transfer::timed_out;
    case Readiness::woken:
      return Transfer::woken;
    case Readiness::ready:
    case Readiness::failed:
      break;
  }
  return Transfer::failed;
}

}  // namespace

std::string system_text(int error) { return std::generic_category().message(error); }

Transfer receive_exact(int fd, std::string& out, std::size_t size, Clock::time_point deadline,
                       int wake_fd) {
  // The text has its full size from the start; after a result other than done, its tail is zeros,
  // not received data.
  out.assign(size, '\0');
  std::size_t received = 0;
  while (received < size) {
    const ssize_t count = ::recv(fd, out.data() + received, size - received, 0);
    if (count > 0) {
      received += static_cast<std::size_t>(count);
      continue;
    }
    // The peer closed with bytes still missing.
    if (count == 0) return Transfer::closed;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Transfer::failed;
    const Readiness readiness = wait_for(fd, POLLIN, deadline, wake_fd);
    if (readiness != Readiness::ready) return from(readiness);
  }
  return Transfer::done;
}

Transfer send_all(int fd, std::string_view data, Clock::time_point deadline, int wake_fd) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE; the default SIGPIPE would end the
    // process.
    const ssize_t count = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (count >= 0) {
      data.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EPIPE || errno == ECONNRESET) return Transfer::closed;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Transfer::failed;
    const Readiness readiness = wait_for(fd, POLLOUT, deadline, wake_fd);
    if (readiness != Readiness::ready) return from(readiness);
  }
  return Transfer::done;
}

// An empty result compares unequal to every uid, so a caller that tests against geteuid() treats a
// failed query as another user.
std::optional<uid_t> peer_uid(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      length != sizeof credentials) {
    return std::nullopt;
  }
  return credentials.uid;
}

Result<sockaddr_un> unix_address(const std::filesystem::path& path) {
  // Zeroed first, so the copied path is followed by its NUL.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  // The terminating NUL must fit as well.
  if (text.empty() || text.size() >= sizeof address.sun_path) {
    return fail("the socket path " + text + " is longer than the " +
                std::to_string(sizeof address.sun_path - 1) + " bytes a socket address holds");
  }
  std::memcpy(address.sun_path, text.data(), text.size());
  return address;
}

}  // namespace trellis::single_instance
