/*
 * Drives claim_instance through real lock files and Unix sockets in a temporary directory. The
 * first claim yields a Listener; a later one connects to that listener's socket and yields
 * HandedOver once the listener's callback has accepted its arguments, or an error when the
 * deadline passes first. Many tests play both launches in one process, while raw clients, a bare
 * flock and forked children stand in for peers that send garbage, hang or belong to another user.
 * Both sides read the fixture's options_, so a changed deadline or identifier applies to the
 * claims made after it.
 */
#include "platform/services/single_instance/claim.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/single_instance/wire.hpp"

namespace trellis::single_instance {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Upper bound for steps that should succeed. Waits return as soon as their condition holds, so
// only a failing test takes this long.
constexpr auto kWait = 10s;

// Collects what reaches a listener's callback.
class Received {
 public:
  // The returned callback keeps a pointer to this object, so a Received must outlive the listener
  // it serves; tests declare it first. It runs on another thread than the test's, hence the mutex.
  // Returning true accepts the hand-over, which lets the later launch count it as delivered.
  HandoverCallback callback() {
    return [this](Handover handover) {
      const std::lock_guard lock(mutex_);
      handovers_.push_back(std::move(handover));
      changed_.notify_all();
      return true;
    };
  }

  // The hand-overs once there are `count` of them, or what there is at the deadline.
  std::vector<Handover> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so hand-overs that arrived before this call are
    // not missed.
    changed_.wait_for(lock, kWait, [&] { return handovers_.size() >= count; });
    return handovers_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Handover> handovers_;
};

// For claims expected to hand over: claim_instance rejects a null callback, so they still need
// one, and this one fails the test if it ever runs.
HandoverCallback never_called() {
  return [](const Handover&) {
    ADD_FAILURE() << "a later launch must not receive hand-overs";
    return false;
  };
}

const Handover kLaterLaunch{{"/usr/bin/brindell", "brindell://auth?th=abc"}, "/home/someone/work"};

class SingleInstance : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string, and root_ may be
    // set only afterwards.
    std::string pattern = "/tmp/si-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    options_.identifier = "com.brindell.desktop";
    options_.directory = root_;
    options_.handover_deadline = kWait;
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Both names repeat the identifier set in SetUp and must change together with it.
  fs::path lock_path() const { return root_ / "com.brindell.desktop.lock"; }
  fs::path socket_path() const { return root_ / "com.brindell.desktop.sock"; }

  // Claims and expects to become the first instance.
  Listener first(Received& received) {
    auto claimed = claim_instance(options_, Handover{{"/usr/bin/brindell"}, "/"}, received.callback());
    // The streamed message is evaluated only when the check fails, so error() is not read on a
    // successful claim.
    EXPECT_TRUE(claimed.has_value()) << claimed.error().message;
    EXPECT_TRUE(claimed.has_value() && std::holds_alternative<Listener>(*claimed));
    return std::get<Listener>(std::move(*claimed));
  }

  // Holds the instance lock as a running instance does, without serving the socket.
  int hold_lock() const {
    // A flock belongs to the open file description, not to the process, so this lock conflicts
    // with a claim made in the same process. The caller owns the descriptor; closing it frees the
    // lock.
    const int fd = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  }

  fs::path root_;
  Options options_;
};

// A plain client of the instance socket.
int connect_to(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zero-initialised and its last byte is left alone, so the copied path stays
  // terminated.
  path.native().copy(address.sun_path, sizeof address.sun_path - 1);
  EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// What the listener answers before it closes the connection, within the deadline.
std::string answer_of(int fd) {
  std::string answer;
  pollfd ready{fd, POLLIN, 0};
  while (::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kWait).count())) > 0) {
    char byte = 0;
    // End of file and a read error, such as a reset connection, both count as the end of the
    // answer. The deadline starts anew for each byte.
    if (::read(fd, &byte, 1) != 1) return answer;
    answer.push_back(byte);
  }
  // The suffix keeps a connection that merely stayed open from looking like one closed without an
  // answer, which gives "".
  return answer + "<no end>";
}

// Descriptors of this process that a started program would inherit.
std::vector<int> inheritable_descriptors() {
  std::vector<int> found;
  DIR* dir = ::opendir("/proc/self/fd");
  while (const dirent* entry = ::readdir(dir)) {
    const int fd = std::atoi(entry->d_name);
    // The entries "." and ".." become 0 through atoi and drop out with the standard streams. The
    // descriptor that opendir itself uses is left out too.
    if (fd > 2 && fd != ::dirfd(dir) && (::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) found.push_back(fd);
  }
  ::closedir(dir);
  return found;
}

TEST_F(SingleInstance, LaterLaunchHandsOverToTheFirst) {
  // What the test runner itself left open is not ours to judge.
  const std::vector<int> inherited = inheritable_descriptors();
  Received received;
  Listener listener = first(received);
  EXPECT_EQ(listener.socket_path(), socket_path());
  // Any descriptor the listener opened without close-on-exec would show up here as a difference.
  EXPECT_EQ(inheritable_descriptors(), inherited);

  auto later = claim_instance(options_, kLaterLaunch, never_called());
  ASSERT_TRUE(later.has_value()) << later.error().message;
  EXPECT_TRUE(std::holds_alternative<HandedOver>(*later));
  EXPECT_EQ(received.wait_for(1), std::vector<Handover>{kLaterLaunch});

  // An empty working directory must arrive unchanged as well.
  const Handover another{{"/usr/bin/brindell"}, ""};
  auto again = claim_instance(options_, another, never_called());
  ASSERT_TRUE(again.has_value()) << again.error().message;
  EXPECT_TRUE(std::holds_alternative<HandedOver>(*again));
  EXPECT_EQ(received.wait_for(2), (std::vector<Handover>{kLaterLaunch, another}));
  EXPECT_EQ(inheritable_descriptors(), inherited);
}

TEST_F(SingleInstance, MalformedMessagesAreDroppedAndTheListenerGoesOn) {
  Received received;
  Listener listener = first(received);

  // Prefixes a body with the eight fixed header bytes and its length, lowest byte first: a body of
  // 10 bytes gives 0A 00 00 00.
  auto framed = [](std::string body) {
    std::string header = "TRSI";
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x01\x00\x00\x00", 4);
    for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>((body.size() >> shift) & 0xFFU));
    return header + body;
  };
  // The third case announces 0x7FFFFFFF bytes and sends none. The two framed cases carry a correct
  // outer length, so their bodies alone must get them dropped.
  const std::string cases[] = {
      "hello world!",                                                        // not our header
      "TRSI",                                                                // truncated header
      std::string("TRSI\x01\x00\x00\x00\xFF\xFF\xFF\x7F", 12),               // announces too much
      framed(std::string("\x01\x00\x00\x00\x05\x00\x00\x00", 8) + "ab"),     // truncated body
      framed(std::string("\x01\x00\x00\x00\x01\x00\x00\x00\xFF\x00\x00\x00\x00", 13)),  // bad UTF-8
  };
  for (const std::string& bytes : cases) {
    const int fd = connect_to(socket_path());
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::shutdown(fd, SHUT_WR);
    // With the write side shut down, the listener sees the end of a truncated message instead of
    // waiting for more. An empty answer means it closed without acknowledging.
    EXPECT_EQ(answer_of(fd), "") << testing::PrintToString(bytes);
    ::close(fd);
  }

  // A client that connects and says nothing holds the listener only briefly.
  const int silent = connect_to(socket_path());
  // The silent client connected first, so this claim succeeds only if the listener gets past it
  // within the hand-over deadline.
  auto later = claim_instance(options_, kLaterLaunch, never_called());
  ASSERT_TRUE(later.has_value()) << later.error().message;
  EXPECT_TRUE(std::holds_alternative<HandedOver>(*later));
  // Exactly one hand-over also shows that none of the malformed messages reached the callback.
  EXPECT_EQ(received.wait_for(1), std::vector<Handover>{kLaterLaunch});
  ::close(silent);
}

TEST_F(SingleInstance, HandoverThatIsNotDeliveredIsNotAcknowledged) {
  struct Case {
    const char* name;
    HandoverCallback callback;
  };
  const Case cases[] = {
      {"refused", [](const Handover&) { return false; }},
      {"throws", [](const Handover&) -> bool { throw std::runtime_error("not now"); }},
  };
  // Sending the encoded message by hand lets the test see the raw answer, where claim_instance
  // reports only an outcome.
  const auto message = encode_handover(kLaterLaunch);
  ASSERT_TRUE(message.has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Atomic because the listener's callback runs on another thread, and declared before the claim
    // so that it outlives the listener. Each round's listener ends with the round, which lets the
    // next case become first again.
    std::atomic<int> calls = 0;
    auto claimed = claim_instance(options_, Handover{{"/usr/bin/brindell"}, "/"},
                                  [&, callback = c.callback](Handover handover) {
                                    ++calls;
                                    return callback(std::move(handover));
                                  });
    ASSERT_TRUE(claimed.has_value()) << claimed.error().message;
    ASSERT_TRUE(std::holds_alternative<Listener>(*claimed));

    const int fd = connect_to(socket_path());
    ASSERT_EQ(::write(fd, message->data(), message->size()), static_cast<ssize_t>(message->size()));
    EXPECT_EQ(answer_of(fd), "");
    ::close(fd);
    EXPECT_EQ(calls.load(), 1);

    // A later launch that nothing received does not count as handed over.
    options_.handover_deadline = 200ms;
    // The listener still holds the instance, so this claim can neither take over nor get an
    // acknowledgement and must run into its deadline. That is why the deadline is short here and
    // restored right after.
    const auto later = claim_instance(options_, kLaterLaunch, never_called());
    options_.handover_deadline = kWait;
    ASSERT_FALSE(later.has_value());
    EXPECT_NE(later.error().message.find("did not answer"), std::string::npos) << later.error().message;
  }
}

TEST_F(SingleInstance, StaleSocketFileDoesNotStopTheFirst) {
  {
    // Closing a bound socket does not remove its file, and a later bind to an existing path fails
    // with EADDRINUSE. The first instance therefore has to clear the leftover, which no lock
    // protects.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_path().native().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  ASSERT_TRUE(fs::is_socket(socket_path()));

  Received received;
  Listener listener = first(received);
  auto later = claim_instance(options_, kLaterLaunch, never_called());
  ASSERT_TRUE(later.has_value()) << later.error().message;
  EXPECT_TRUE(std::holds_alternative<HandedOver>(*later));
  EXPECT_EQ(received.wait_for(1), std::vector<Handover>{kLaterLaunch});
}

TEST_F(SingleInstance, EndedListenerLeavesTheInstanceFree) {
  Received received;
  { Listener listener = first(received); }
  EXPECT_FALSE(fs::exists(socket_path()));
  // This succeeds only if the ended listener also released its lock, which would conflict even
  // within one process.
  Listener next = first(received);
  EXPECT_TRUE(fs::is_socket(socket_path()));

  // A moved listener serves on; the moved-from one releases nothing.
  Listener moved = std::move(next);
  auto later = claim_instance(options_, kLaterLaunch, never_called());
  ASSERT_TRUE(later.has_value()) << later.error().message;
  EXPECT_TRUE(std::holds_alternative<HandedOver>(*later));
}

// As before the process ends: the instance is given up at once, though a
// hand-over's callback still waits (for a busy event loop, say), and a second
// release or the listener's end leaves the next instance's socket alone.
TEST_F(SingleInstance, AReleasedListenerGivesTheInstanceUpWithoutWaitingForItsCallback) {
  std::promise<void> entered;
  std::promise<void> go_on;
  // The future is shared because the callback gets copied, which a plain std::future does not
  // allow. The callback may run only once, since a second set_value on the promise throws.
  auto waiting = [&entered, released = go_on.get_future().share()](const Handover&) {
    entered.set_value();
    released.wait();
    return true;
  };
  auto claimed = claim_instance(options_, Handover{{"/usr/bin/brindell"}, "/"}, waiting);
  ASSERT_TRUE(claimed.has_value()) << claimed.error().message;
  // Held in an optional so that the test can destroy the listener at a chosen moment.
  std::optional<Listener> listener(std::get<Listener>(std::move(*claimed)));
  std::thread later([this] { (void)claim_instance(options_, kLaterLaunch, never_called()); });
  ASSERT_EQ(entered.get_future().wait_for(kWait), std::future_status::ready);

  // The callback is still blocked here, as go_on is set only further down, so a release that
  // waited for it would hang.
  listener->release();
  EXPECT_FALSE(fs::exists(socket_path()));
  Received received;
  Listener next = first(received);
  // The path now belongs to the next instance; this second release must not remove its socket.
  listener->release();
  go_on.set_value();
  later.join();
  listener.reset();
  EXPECT_TRUE(fs::is_socket(socket_path())) << "the next instance's socket stays";
  auto again = claim_instance(options_, kLaterLaunch, never_called());
  ASSERT_TRUE(again.has_value()) << again.error().message;
  EXPECT_TRUE(std::holds_alternative<HandedOver>(*again));
  EXPECT_EQ(received.wait_for(1), std::vector<Handover>{kLaterLaunch});
}

TEST_F(SingleInstance, UnansweredHandoverFailsAtTheDeadline) {
  // The lock is taken but no socket exists, so the claim can neither become first nor reach
  // anyone.
  const int holder = hold_lock();
  options_.handover_deadline = 200ms;
  const auto later = claim_instance(options_, kLaterLaunch, never_called());
  ASSERT_FALSE(later.has_value());
  EXPECT_NE(later.error().message.find("did not answer"), std::string::npos) << later.error().message;
  ::close(holder);
}

TEST_F(SingleInstance, ClaimTakesOverWhenTheRunningInstanceEnds) {
  const int holder = hold_lock();
  Received received;
  auto claim = std::async(std::launch::async, [&] { return claim_instance(options_, kLaterLaunch, received.callback()); });
  // Gives the claim time to find the lock taken. Should it start later, the test still passes but
  // does not exercise the waiting.
  std::this_thread::sleep_for(100ms);
  ::close(holder);
  ASSERT_EQ(claim.wait_for(kWait), std::future_status::ready);
  auto claimed = claim.get();
  ASSERT_TRUE(claimed.has_value()) << claimed.error().message;
  EXPECT_TRUE(std::holds_alternative<Listener>(*claimed));
}

TEST_F(SingleInstance, UnfitSettingsAreErrors) {
  // The identifier becomes part of file names, so empty, dot and slash forms are unfit. The 120
  // characters exceed the 108 bytes that a Linux socket address has for its path.
  const std::string unfit[] = {"", ".", "..", "a/b", std::string(120, 'x')};
  for (const std::string& identifier : unfit) {
    options_.identifier = identifier;
    EXPECT_FALSE(claim_instance(options_, kLaterLaunch, never_called()).has_value()) << identifier;
  }
  // With a valid identifier again, only the null callback can cause the error.
  options_.identifier = "com.brindell.desktop";
  EXPECT_FALSE(claim_instance(options_, kLaterLaunch, nullptr).has_value());
}

// Runs `body` in a child process as the unprivileged user; its result is the exit code.
int as_other_user(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, because setgid is no longer permitted once root is given up. Using
    // _exit skips the exit handlers copied from the test process. Code 90 means the switch failed
    // and 99 that the child did not exit normally.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(SingleInstance, PeersOfAnotherUserAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // mkdtemp creates the directory with mode 0700, which would keep the other user from reaching or
  // creating a socket in it.
  ASSERT_EQ(::chmod(root_.c_str(), 0777), 0);

  {
    // Another user's hand-over is dropped unanswered.
    Received received;
    Listener listener = first(received);
    // Connecting needs write permission on the socket file. Granting it makes the listener's own
    // check of the peer the thing under test.
    ASSERT_EQ(::chmod(socket_path().c_str(), 0666), 0);
    const auto message = encode_handover(kLaterLaunch);
    ASSERT_TRUE(message.has_value());
    const std::string path = socket_path();
    // The child returns 0 when refused, 1 when answered, 2 when it could not connect and 3 when
    // sending failed otherwise. MSG_NOSIGNAL turns a closed connection into EPIPE instead of a
    // signal that would kill it.
    EXPECT_EQ(as_other_user([&] {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                path.copy(address.sun_path, sizeof address.sun_path - 1);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 2;
                // The listener may close before the message is written; that is a refusal too.
                const ssize_t sent = ::send(fd, message->data(), message->size(), MSG_NOSIGNAL);
                if (sent < 0) return errno == EPIPE || errno == ECONNRESET ? 0 : 3;
                if (sent != static_cast<ssize_t>(message->size())) return 3;
                // The listener closes with the message unread, which may reset the connection.
                char byte = 0;
                return ::read(fd, &byte, 1) == 1 ? 1 : 0;
              }),
              0);
  }

  // A running instance of another user is never sent the arguments.
  const int holder = hold_lock();
  const std::string path = socket_path();
  int listening[2];
  ASSERT_EQ(::pipe(listening), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(listening[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
    // Created and bound after the user switch, so that the serving peer belongs to the other user.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) ::_exit(2);
    // Tell the parent the socket is served, so a loaded machine cannot make it time out first.
    const char ready_byte = 1;
    if (::write(listening[1], &ready_byte, 1) != 1) ::_exit(4);
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 10'000) != 1) ::_exit(3);
    const int connection = ::accept(fd, nullptr, nullptr);
    // End of file without a byte proves that the claim closed the connection before sending
    // anything.
    char byte = 0;
    ::_exit(::read(connection, &byte, 1) == 0 ? 0 : 1);
  }
  ::close(listening[1]);
  char ready_byte = 0;
  // The parent has closed its own write end, so a child that dies early makes this read return 0
  // instead of blocking.
  ASSERT_EQ(::read(listening[0], &ready_byte, 1), 1);
  ::close(listening[0]);
  const auto later = claim_instance(options_, kLaterLaunch, never_called());
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_FALSE(later.has_value());
  EXPECT_NE(later.error().message.find("another user"), std::string::npos) << later.error().message;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(holder);
}

}  // namespace
}  // namespace trellis::single_instance
