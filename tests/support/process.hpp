#pragma once
// Child processes for end-to-end tests: started with a chosen environment,
// their output written to files, killed by the guard when the test ends.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/lib/json.hpp"

namespace brindell::testing {

// A private temporary directory with short paths (sockets allow 108 bytes).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ChildProcess {
 public:
  // Starts `program` with `args` in an environment of only `environment`.
  ChildProcess(const std::filesystem::path& program, std::vector<std::string> args,
               const std::map<std::string, std::string>& environment,
               const std::filesystem::path& output_dir);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit code once the process has ended within `deadline`; nothing when it
  // is still running then, or was ended by a signal (-signal).
  std::optional<int> wait(std::chrono::milliseconds deadline);
  [[nodiscard]] bool running();
  void kill_now();
  [[nodiscard]] std::string standard_error() const;
  [[nodiscard]] std::string standard_output() const;
  [[nodiscard]] pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path stderr_path_;
  std::filesystem::path stdout_path_;
};

// The environment of a program run: its own HOME and XDG directories under `root`.
[[nodiscard]] std::map<std::string, std::string> isolated_environment(const std::filesystem::path& root);

// Sends one request to a control socket and reads the answer line; nothing
// when the socket does not answer within the deadline.
[[nodiscard]] std::optional<trellis::Json> control_request(const std::filesystem::path& socket,
                                                           const trellis::Json& request,
                                                           std::chrono::milliseconds deadline =
                                                               std::chrono::milliseconds(3000));

// Polls the control socket until `predicate` holds for the state, or the deadline passes.
// Whether a state answer says the event loop runs and setup has returned.
[[nodiscard]] inline bool loop_is_running(const trellis::Json& state) {
  return state.value("loop_running", false) && state.value("setup_returned", false);
}

[[nodiscard]] std::optional<trellis::Json> wait_for_state(
    const std::filesystem::path& socket, const std::function<bool(const trellis::Json&)>& predicate,
    std::chrono::milliseconds deadline = std::chrono::milliseconds(10000));

[[nodiscard]] std::filesystem::path brindell_binary();

}  // namespace brindell::testing
