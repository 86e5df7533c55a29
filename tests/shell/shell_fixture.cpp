/*
 * Runs the desktop shell inside a test process, on a simulated desktop and in directories of its
 * own. IsolatedHome points the environment at those directories and has to exist before the shell
 * starts. run_shell assembles the application, lets the test prepare the desktop, runs the loop,
 * and calls back once setup is done. run_shell_driven does the same but moves the test's body to a
 * second thread, which may block while the loop works; on_loop and wait_for_log are there for such
 * bodies.
 */
#include "tests/shell/shell_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/run_application.hpp"
#include "commands/dispatch.hpp"
#include "context/application_context.hpp"
#include "context/embedded_assets.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/window.hpp"
#include "platform/services/deep_link/deep_link.hpp"
#include "platform/services/window_state/window_state.hpp"
#include "tests/support/threads.hpp"
#include "tests/support/link_log_checks.hpp"

namespace brindell::testing {

namespace {

// Nothing listens on the discard port of the loopback address.
constexpr const char* kClosedProxy = "http://127.0.0.1:9";

}  // namespace

// The directories are made before the variables name them. With the proxy set to a closed port, an
// HTTPS request that honours it fails quickly and does not reach the network.
IsolatedHome::IsolatedHome() {
  for (const char* dir : {"home", "config", "state", "runtime"}) {
    std::filesystem::create_directories(root() / dir);
  }
  // The XDG rules ask for a runtime directory that only its owner can access.
  std::filesystem::permissions(root() / "runtime", std::filesystem::perms::owner_all);
  ::setenv("HOME", (root() / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root() / "config").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (root() / "state").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root() / "runtime").c_str(), 1);
  ::setenv("https_proxy", kClosedProxy, 1);
}

// Only works out the path. A test that puts a file here first has to create the directory.
std::filesystem::path IsolatedHome::config_dir() const {
  return root() / "config" / "com.brindell.desktop";
}

std::filesystem::path IsolatedHome::log_file() const {
  return root() / "state" / "com.brindell.desktop" / "logs" / "links.log";
}

std::filesystem::path IsolatedHome::window_state_file() const {
  return config_dir() / ".window-state.json";
}

// Returns the loop's exit code, or -1 if the application could not be built, or -2 if the update
// thread was still running when the wait for it gave up.
int run_shell(const ShellOptions& options,
              const std::function<void(const trellis::ApplicationHandle&,
                                       trellis::headless::HeadlessDesktop&)>& after_setup) {
  // The program's own assembly, but for the single-instance service, which
  // the end-to-end tests cover on the binary.
  auto builder = trellis::create_application_builder();
  builder.set_command_handler(&dispatch_command);
  builder.register_plugin(trellis::init_link_handling());
  builder.register_plugin(trellis::init_window_state(make_window_state_settings()));
  // A service supplied by the test replaces the real updater. Without one, the updater is set up
  // with the test's certificate file.
  builder.register_plugin(options.update_service ? trellis::init_updater_with(options.update_service)
                                                 : trellis::init_updater_trusting(options.update_test_ca_file));
  builder = register_menu_event_handler(std::move(builder));
  builder = register_setup(std::move(builder));
  builder = register_window_event_handler(std::move(builder));

  auto desktop = std::make_unique<trellis::headless::HeadlessDesktop>();
  // Ownership moves into the application below, so this plain pointer is kept for the callbacks,
  // which run while the application lives.
  auto* simulated = desktop.get();
  // Runs before the application is built, so that monitors and failures set here already apply
  // during setup.
  if (options.prepare) options.prepare(*simulated);
  auto context = build_application_context(make_embedded_assets());
  if (options.adjust_context) options.adjust_context(context);
  auto app = trellis::build_application(std::move(builder), std::move(context), std::move(desktop));
  if (!app) return -1;
  const int code = trellis::run_until_exit(
      std::move(*app), [&](const trellis::ApplicationHandle& handle, trellis::RunEvent event) {
        // The ready event follows a successful setup. If setup fails, the test's callback is never
        // called and only the exit code tells.
        if (event == trellis::RunEvent::ready && after_setup) after_setup(handle, *simulated);
        if (event == trellis::RunEvent::exited && options.after_exit) options.after_exit(*simulated);
      });
  // The update thread can outlast the loop, and a test that asks for this must not go on while it
  // still runs.
  if (options.wait_for_update_thread && !wait_for_threads_to_end("brindell-update")) return -2;
  return code;
}

int run_shell_driven(const ShellOptions& options,
                     const std::function<void(const trellis::ApplicationHandle&,
                                              trellis::headless::HeadlessDesktop&)>& body) {
  std::thread driver;
  const int code = run_shell(options, [&](const trellis::ApplicationHandle& app,
                                          trellis::headless::HeadlessDesktop& desktop) {
    // `body` and `desktop` are held by reference. That works because the exit is posted only after
    // the body has returned, and the thread is joined before this function ends.
    driver = std::thread([&body, app, &desktop] {
      body(app, desktop);
      EXPECT_TRUE(trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); }));
    });
  });
  // No thread was started if the ready event never came, and joining an empty thread object would
  // throw.
  if (driver.joinable()) driver.join();
  return code;
}

void on_loop(const trellis::ApplicationHandle& app, std::function<void()> step) {
  // The step is captured by reference, which relies on this call not returning while the step can
  // still run.
  EXPECT_TRUE(trellis::run_on_main_thread<void>(app, [&step]() -> trellis::Status {
    step();
    return {};
  }));
}

// Polls every 5 ms for up to 10 seconds. The condition is tested before the deadline, so a log
// that is complete at the last moment still counts. Call it off the loop's thread if the loop has
// to produce the lines.
bool wait_for_log(const std::filesystem::path& log,
                  const std::function<bool(const std::vector<std::string>&)>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done(log_messages(log))) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Opens a second window beside the widget, told apart from it by the label "main".
trellis::WindowId open_main_window(const trellis::ApplicationHandle& app) {
  trellis::WindowOptions options;
  options.label = "main";
  options.url = "https://app.brindell.example/";
  return trellis::build_webview_window(app, options).value().id();
}

}  // namespace brindell::testing
