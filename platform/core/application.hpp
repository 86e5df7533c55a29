#pragma once
// The application builder, the built application and the handle that every
// handler, command and task receives.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/desktop.hpp"
#include "platform/lib/error.hpp"

namespace trellis {

class ApplicationCore;
class Window;
class WindowEvent;
struct CommandInvocation;

// A cheap, copyable reference to the running application. Clones may move to
// any thread; the application lives as long as a clone does.
class ApplicationHandle {
 public:
  explicit ApplicationHandle(std::shared_ptr<ApplicationCore> core) : core_(std::move(core)) {}
  [[nodiscard]] ApplicationCore& core() const { return *core_; }
  [[nodiscard]] const std::shared_ptr<ApplicationCore>& shared_core() const { return core_; }

 private:
  std::shared_ptr<ApplicationCore> core_;
};

[[nodiscard]] inline ApplicationHandle clone_application_handle(const ApplicationHandle& app) {
  return app;
}

struct MenuEvent {
  std::string id;
};

using Task = std::move_only_function<void()>;
using CommandHandler = std::function<bool(CommandInvocation)>;
using MenuEventHandler = std::function<void(const ApplicationHandle&, const MenuEvent&)>;
using WindowEventHandler = std::function<void(const Window&, WindowEvent&)>;
using SetupRoutine = std::function<Status(const ApplicationHandle&)>;

// A service that the builder keeps in registration order and starts, in that
// order, while the application is built.
class Plugin {
 public:
  virtual ~Plugin() = default;
  [[nodiscard]] virtual std::string_view name() const = 0;
  [[nodiscard]] virtual Status start(const ApplicationHandle& app) = 0;
  // Called on the event-loop thread right after a window was created.
  virtual void window_created(const Window& window) { (void)window; }
  // Called on the event-loop thread once the loop has ended.
  virtual void shutdown() {}
};

// Makes the desktop an application runs on.
using DesktopFactory = std::move_only_function<Result<std::unique_ptr<Desktop>>()>;

class ApplicationBuilder {
 public:
  ApplicationBuilder();
  ApplicationBuilder(ApplicationBuilder&&) noexcept;
  ApplicationBuilder& operator=(ApplicationBuilder&&) noexcept;
  ~ApplicationBuilder();

  // Replaces the command handler; the earlier one is released.
  ApplicationBuilder& set_command_handler(CommandHandler handler);
  ApplicationBuilder& register_plugin(std::unique_ptr<Plugin> plugin);
  ApplicationBuilder& add_menu_event_handler(MenuEventHandler handler);
  ApplicationBuilder& add_window_event_handler(WindowEventHandler handler);
  // Replaces the setup routine; the earlier one is released.
  ApplicationBuilder& set_setup(SetupRoutine setup);

  // What was registered, in order: "command handler", "service NAME", "menu
  // event handler", "setup" and "window event handler".
  [[nodiscard]] const std::vector<std::string>& registrations() const { return registrations_; }

 private:
  friend Result<class Application> build_application(ApplicationBuilder&&, ApplicationContext&&,
                                                     DesktopFactory);
  std::shared_ptr<ApplicationCore> core_;
  std::vector<std::string> registrations_;
};

// A builder with the toolkit's defaults, as a default-constructed one has them:
// a command handler that declines everything, no services and no handlers. The
// application built from it gets a fresh random key for page commands.
[[nodiscard]] ApplicationBuilder create_application_builder();

class Application {
 public:
  [[nodiscard]] ApplicationHandle handle() const { return ApplicationHandle(core_); }

 private:
  friend Result<Application> build_application(ApplicationBuilder&&, ApplicationContext&&,
                                               DesktopFactory);
  explicit Application(std::shared_ptr<ApplicationCore> core) : core_(std::move(core)) {}
  std::shared_ptr<ApplicationCore> core_;
};

// Builds the application: starts the services in registration order, then
// makes the desktop with `make_desktop`. The services come first so that a
// later launch hands over to the running instance before it opens a display.
// The calling thread becomes the event-loop thread.
[[nodiscard]] Result<Application> build_application(ApplicationBuilder&& builder,
                                                    ApplicationContext&& context,
                                                    DesktopFactory make_desktop);

// Builds the application on `desktop`.
[[nodiscard]] Result<Application> build_application(ApplicationBuilder&& builder,
                                                    ApplicationContext&& context,
                                                    std::unique_ptr<Desktop> desktop);

// Builds the application on the backend that the environment selects. Defined
// beside the backends, so that only what runs a real desktop links them.
[[nodiscard]] Result<Application> build_application(ApplicationBuilder&& builder,
                                                    ApplicationContext&& context);

enum class RunEvent { ready, exit_requested, exited };
using RunEventCallback = std::function<void(const ApplicationHandle&, RunEvent)>;

// Runs setup and the event loop on the calling thread until an exit is asked
// for, and returns the exit code. A failing setup is reported as
// "Failed to setup app: {}" and gives 101.
[[nodiscard]] int run_until_exit(Application&& app, const RunEventCallback& on_event = {});

// Runs the event loop and, when it ends, the platform's clean-up before exit;
// then ends the process with the exit code.
[[noreturn]] void run_event_loop(Application&& app, const RunEventCallback& on_event = {});

// Asks the event loop to end with `code` once the current handler has returned.
// When the loop has already ended, the platform's clean-up before exit runs
// and the process ends here with `code`.
void exit_application(const ApplicationHandle& app, int code);

// Runs `task` at once when called on the event-loop thread while the loop runs;
// otherwise queues it for the loop (tasks posted before the loop starts run
// after setup). Fails once the loop has ended.
[[nodiscard]] Status post_to_main_thread(const ApplicationHandle& app, Task task);

[[nodiscard]] bool is_main_thread(const ApplicationHandle& app);

// The configuration record the application was built from.
[[nodiscard]] const ApplicationContext& get_context(const ApplicationHandle& app);
[[nodiscard]] const Version& get_package_version(const ApplicationHandle& app);

// State registered by services, found by type.
void manage_state_erased(const ApplicationHandle& app, std::type_index type,
                         std::shared_ptr<void> state);
[[nodiscard]] std::shared_ptr<void> managed_state_erased(const ApplicationHandle& app,
                                                         std::type_index type);

template <class T>
void manage_state(const ApplicationHandle& app, std::shared_ptr<T> state) {
  manage_state_erased(app, std::type_index(typeid(T)), std::move(state));
}

template <class T>
[[nodiscard]] std::shared_ptr<T> get_managed_state(const ApplicationHandle& app) {
  return std::static_pointer_cast<T>(managed_state_erased(app, std::type_index(typeid(T))));
}

// The backend, for code of the toolkit that talks to it directly.
[[nodiscard]] Desktop& desktop_of(const ApplicationHandle& app);

}  // namespace trellis
