#pragma once

// Deadline-bound reads and writes on the instance socket, and the peer check.

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lib/error.hpp"

namespace trellis::single_instance {

using Clock = std::chrono::steady_clock;

enum class Transfer { done, timed_out, closed, failed, woken };

// Reads exactly `size` bytes from the non-blocking `fd` into `out`. The wait
// ends at `deadline`, or when `wake_fd` (unless -1) becomes readable.
[[nodiscard]] Transfer receive_exact(int fd, std::string& out, std::size_t size,
                                     Clock::time_point deadline, int wake_fd);

// Writes all of `data` to the non-blocking `fd`, never raising SIGPIPE.
[[nodiscard]] Transfer send_all(int fd, std::string_view data, Clock::time_point deadline, int wake_fd);

// The effective user of the process at the other end of the connected `fd`.
[[nodiscard]] std::optional<uid_t> peer_uid(int fd);

// The address of the socket file `path`, or an error when it does not fit.
[[nodiscard]] Result<sockaddr_un> unix_address(const std::filesystem::path& path);

// The system's description of an errno value.
[[nodiscard]] std::string system_text(int error);

}  // namespace trellis::single_instance
