#pragma once
// Serves line-delimited JSON requests on a Unix-domain socket, to peers of the
// same user only, so that end-to-end tests can drive and observe the binary.

#include <filesystem>
#include <memory>

#include "platform/core/thread.hpp"
#include "platform/lib/error.hpp"
#include "platform/lib/json.hpp"

namespace trellis::headless {

class HeadlessDesktop;

class ControlServer {
 public:
  [[nodiscard]] static Result<std::unique_ptr<ControlServer>> start(HeadlessDesktop& desktop,
                                                                    std::filesystem::path path);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

 private:
  ControlServer(HeadlessDesktop& desktop, std::filesystem::path path, int listen_fd, int wake_fd[2]);
  void serve();
  void serve_connection(int fd);

  HeadlessDesktop& desktop_;
  std::filesystem::path path_;
  int listen_fd_;
  int wake_read_;
  int wake_write_;
  std::optional<ThreadHandle> thread_;
};

// Answers one request; exposed for tests.
[[nodiscard]] Json answer_control_request(HeadlessDesktop& desktop, const Json& request);

// The state answer: loop, windows, tray, launches and what pages received.
[[nodiscard]] Json describe_state(const HeadlessDesktop& desktop);

}  // namespace trellis::headless
