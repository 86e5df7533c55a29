/*
 * Decides by a file lock which process becomes the listener and which one hands its message over.
 * Each round tries the lock first; the winner moves it into a Listener, while a loser connects to
 * the socket, sends its message and waits for one answer byte. Rounds repeat until the lock is
 * won, the message is acknowledged, an error occurs or the deadline passes. Lock and socket take
 * their names from the same identifier and directory, so two launches meet only when they agree on
 * both.
 */
#include "platform/services/single_instance/claim.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/services/single_instance/runtime_directory.hpp"
#include "platform/services/single_instance/socket_io.hpp"
#include "platform/lib/unique_fd.hpp"
#include "platform/services/single_instance/wire.hpp"

namespace trellis::single_instance {

namespace {

// With the default deadline of 2000 ms this allows about 80 rounds at most.
constexpr auto kRetryPause = std::chrono::milliseconds(25);

// unanswered stands for whatever another round may cure; foreign ends the claim at once.
enum class Attempt { delivered, unanswered, foreign };

Status check_identifier(const std::string& identifier) {
  // The explicit length of 2 keeps the NUL in the searched set. A NUL in the identifier would cut
  // the lock's path short at c_str().
  if (identifier.empty() || identifier == "." || identifier == ".." ||
      identifier.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    return fail("the instance identifier \"" + identifier + "\" cannot name a file");
  }
  return {};
}

// One try at handing `message` over through the socket at `address`.
Attempt hand_over(const sockaddr_un& address, std::string_view message, Clock::time_point deadline) {
  // Non-blocking, so that a full backlog fails the connect at once and the transfers below can
  // keep to the deadline.
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!socket.valid()) return Attempt::unanswered;
  // A Unix-domain connect completes at once or fails (missing file, no listener,
  // full backlog); every failure is worth another try.
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return Attempt::unanswered;
  }
  // The arguments may carry a sign-in token: never send them to another user.
  if (peer_uid(socket.get()) != ::geteuid()) return Attempt::foreign;
  // There is no wake descriptor on this side, hence -1: a wait ends by readiness, failure or the
  // deadline.
  if (send_all(socket.get(), message, deadline, -1) != Transfer::done) return Attempt::unanswered;
  std::string answer;
  // A listener that drops the message closes the connection without a byte, which ends up here as
  // unanswered, and the next round sends the message again.
  if (receive_exact(socket.get(), answer, 1, deadline, -1) != Transfer::done) return Attempt::unanswered;
  return answer[0] == kAcknowledgement ? Attempt::delivered : Attempt::unanswered;
}

// Whether the lock on `lock` is now ours.
Result<bool> try_lock(const UniqueFd& lock) {
  // flock with LOCK_NB returns at once with EWOULDBLOCK while another open file holds the lock.
  // That is an ordinary false, not an error.
  for (;;) {
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) return fail("cannot lock the instance lock: " + system_text(errno));
  }
}

}  // namespace

Result<std::variant<Listener, HandedOver>> claim_instance(const Options& options, const Handover& mine,
                                                          HandoverCallback on_handover) {
  if (!on_handover) return fail("the single-instance service needs a hand-over callback");
  if (auto valid = check_identifier(options.identifier); !valid) return std::unexpected(valid.error());
  auto directory = options.directory.empty() ? runtime_directory() : Result<std::filesystem::path>(options.directory);
  if (!directory) return std::unexpected(directory.error());
  const std::filesystem::path lock_path = *directory / (options.identifier + ".lock");
  const std::filesystem::path socket_path = *directory / (options.identifier + ".sock");
  const auto address = unix_address(socket_path);
  if (!address) return std::unexpected(address.error());

  // The lock file stays in place for good: removing it would let two processes
  // lock two different files of the same name.
  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.valid()) return fail("cannot open " + lock_path.string() + ": " + system_text(errno));

  // One deadline covers the sends, answers and pauses of all rounds; a new try gets no fresh time.
  const auto deadline = Clock::now() + options.handover_deadline;
  std::optional<std::string> message;
  for (;;) {
    const auto locked = try_lock(lock);
    if (!locked) return std::unexpected(locked.error());
    if (*locked) {
      // The lock belongs to the open file, so moving its descriptor into the listener keeps it
      // held without a gap. This branch always returns, so the moved-from lock and callback are
      // not used again.
      auto listener = Listener::start(std::move(lock), socket_path, std::move(on_handover));
      if (!listener) return std::unexpected(listener.error());
      return std::variant<Listener, HandedOver>(std::move(*listener));
    }
    // Encoded once, and only after the lock was found taken; a process that wins the lock at once
    // never needs it.
    if (!message) {
      auto encoded = encode_handover(mine);
      if (!encoded) return std::unexpected(encoded.error());
      message = std::move(*encoded);
    }
    switch (hand_over(*address, *message, deadline)) {
      case Attempt::delivered:
        return HandedOver{};
      case Attempt::foreign:
        return fail("the instance socket " + socket_path.string() + " is served by another user");
      case Attempt::unanswered:
        break;
    }
    const auto now = Clock::now();
    // Checked after the try, so even a deadline of 0 ms gets one round.
    if (now >= deadline) {
      return fail("the running instance of " + options.identifier + " did not answer within " +
                  std::to_string(options.handover_deadline.count()) + " ms");
    }
    // With 10 ms left the pause is 10 ms, not 25, and one last round follows.
    std::this_thread::sleep_for(std::min<Clock::duration>(kRetryPause, deadline - now));
  }
}

}  // namespace trellis::single_instance
