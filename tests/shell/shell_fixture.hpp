#pragma once
// Runs the program's setup on the simulated desktop and lets a test act and
// look once setup has returned.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/application.hpp"
#include "platform/headless/headless_desktop.hpp"
#include "platform/services/updater/updater.hpp"
#include "tests/support/files.hpp"
#include "tests/support/process.hpp"

namespace brindell::testing {

// Points HOME and the XDG directories at a fresh temporary directory, and the
// HTTPS proxy at a closed port of this machine, so that the update check never
// leaves it. Tests run one to a process, and this runs before any thread starts.
class IsolatedHome {
 public:
  IsolatedHome();
  [[nodiscard]] const std::filesystem::path& root() const { return dir_.path(); }
  [[nodiscard]] std::filesystem::path config_dir() const;
  [[nodiscard]] std::filesystem::path log_file() const;
  [[nodiscard]] std::filesystem::path window_state_file() const;

 private:
  TempDir dir_;
};

struct ShellOptions {
  // Runs on the test thread before the application is built.
  std::function<void(trellis::headless::HeadlessDesktop&)> prepare;
  // Runs on the event-loop thread once the loop has ended, before the desktop
  // is taken down.
  std::function<void(trellis::headless::HeadlessDesktop&)> after_exit;
  // Replaces the update service, for the quit routine's update road.
  std::shared_ptr<trellis::UpdateService> update_service;
  // Otherwise the real service, trusting this CA in place of the system's when set.
  std::string update_test_ca_file;
  // Changes the program's context (its update settings, say) before the build.
  std::function<void(trellis::ApplicationContext&)> adjust_context;
  // Whether run_shell returns only once the update thread has ended, so that
  // it never outlives the test.
  bool wait_for_update_thread = true;
};

// Builds the program's services, handlers and setup on a simulated desktop,
// runs setup, then `after_setup` on the event-loop thread, then the loop until
// an exit is asked for (a test ends it with trellis::exit_application).
// Returns the exit code.
int run_shell(const ShellOptions& options,
              const std::function<void(const trellis::ApplicationHandle&,
                                       trellis::headless::HeadlessDesktop&)>& after_setup);

// Runs setup, then `body` on a thread of its own while the event loop runs;
// the loop ends when the body returns. Returns the exit code.
int run_shell_driven(const ShellOptions& options,
                     const std::function<void(const trellis::ApplicationHandle&,
                                              trellis::headless::HeadlessDesktop&)>& body);

// Runs `step` on the event-loop thread and waits for it, from another thread.
void on_loop(const trellis::ApplicationHandle& app, std::function<void()> step);

// Waits, with a deadline, until `done` holds for the messages of the link log.
[[nodiscard]] bool wait_for_log(const std::filesystem::path& log,
                                const std::function<bool(const std::vector<std::string>&)>& done);

// Opens a "main" window at the web application's root and gives its id.
[[nodiscard]] trellis::WindowId open_main_window(const trellis::ApplicationHandle& app);

// Queues `step` on the simulated desktop after what is already queued, so it
// sees the outcome of every event raised before it.
inline void then(trellis::headless::HeadlessDesktop& desktop, std::function<void()> step) {
  desktop.perform([step = std::move(step)](trellis::DesktopSink&) { step(); });
}

}  // namespace brindell::testing
