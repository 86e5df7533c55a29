#pragma once
// A private X desktop for the GTK backend's tests: Xvfb on a display of its
// own, a compositor (xcompmgr), a window manager that checks window states
// (openbox), a session bus, the tests' web application on 127.0.0.1 and a
// stand-in xdg-open that records what it is asked to open. Everything is
// ended when the session goes.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/lib/json.hpp"
#include "tests/support/process.hpp"

namespace brindell::testing {

// What a tool printed, and how it ended.
struct ToolRun {
  std::optional<int> code;
  std::string output;
};

// Whether a status notifier watcher runs on the session's bus.
enum class TrayHost { watcher, none };

class XSession {
 public:
  explicit XSession(TrayHost host);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  [[nodiscard]] const std::filesystem::path& dir() const { return dir_.path(); }
  [[nodiscard]] const std::string& display() const { return display_; }
  [[nodiscard]] int web_port() const { return port_; }
  [[nodiscard]] std::string web_url() const;

  // The program's environment: private XDG directories, this display and
  // bus, BRINDELL_URL at the web application and the stand-in xdg-open first
  // in PATH; no TRELLIS_BACKEND, so the GTK desktop is chosen.
  [[nodiscard]] std::map<std::string, std::string> program_environment() const;
  // Starts the built program in that environment, with `extra` added.
  [[nodiscard]] std::unique_ptr<ChildProcess> start_program(
      const std::map<std::string, std::string>& extra = {}) const;

  // Runs a tool of the session (xprop, xdotool, ...) to its end.
  ToolRun run(const std::string& program, std::vector<std::string> args) const;

  // Queues a command for the page; its sequence number.
  int queue_command(const trellis::Json& step) const;
  // What the page reported, in order.
  [[nodiscard]] std::vector<trellis::Json> reports() const;
  // The first report that `match` accepts, waiting up to `deadline`.
  std::optional<trellis::Json> wait_for_report(const std::function<bool(const trellis::Json&)>& match,
                                               std::chrono::milliseconds deadline =
                                                   std::chrono::seconds(20)) const;
  // The page's answer to the command with sequence number `seq`.
  std::optional<trellis::Json> answer(int seq) const;
  // The request lines the web application received.
  [[nodiscard]] std::vector<std::string> requests() const;
  // What the stand-in xdg-open was asked to open.
  [[nodiscard]] std::vector<std::string> opened() const;

 private:
  std::map<std::string, std::string> tool_environment() const;
  std::unique_ptr<ChildProcess> start(const std::string& program, std::vector<std::string> args) const;

  TempDir dir_;
  std::string display_;
  int port_ = 0;
  // Ended in the reverse order of their start.
  std::vector<std::unique_ptr<ChildProcess>> services_;
};

// Waits until `done` holds, polling; whether it did within `deadline`.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds deadline = std::chrono::seconds(20));

[[nodiscard]] std::filesystem::path test_script(const std::string& name);

}  // namespace brindell::testing
