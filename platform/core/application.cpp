/*
 * Holds the life of an application: the builder collects handlers and plugins in a shared core,
 * build_application starts the plugins and attaches the desktop, and run_until_exit runs setup,
 * the event loop and the teardown. Other threads reach the loop through a locked task queue that
 * the desktop is woken to drain. CoreSink carries the desktop's events to the registered handlers.
 * Queue, windows, trays and managed state have separate mutexes, and handlers and tasks are called
 * with none of them held.
 */
#include "platform/core/application.hpp"

#include <random>

#include <fmt/format.h>

#include "platform/core/application_core.hpp"
#include "platform/core/exit_cleanup.hpp"
#include "platform/core/process.hpp"
#include "platform/core/tray.hpp"
#include "platform/core/window.hpp"
#include "platform/events/event_channel.hpp"
#include "platform/ipc/route.hpp"

namespace trellis {

namespace {

// Four draws of 32 bits, each padded to eight hex digits, so the key is 32 characters long: a draw
// of 0x1f adds "0000001f".
std::string random_key() {
  std::random_device device;
  std::string key;
  for (int i = 0; i < 4; ++i) key += fmt::format("{:08x}", device());
  return key;
}

// What the backend reports, handed to the registered handlers.
class CoreSink final : public DesktopSink {
 public:
  explicit CoreSink(std::shared_ptr<ApplicationCore> core) : core_(std::move(core)) {}

  void drain_tasks() override { core_->drain(); }

  bool window_event(WindowId id, WindowEventKind kind) override {
    // A closed window's page hears nothing more, whether or not its label
    // was already forgotten, and what it made goes.
    if (kind == WindowEventKind::destroyed) {
      if (core_->events) core_->events->remove_page(id);
      release_page(ApplicationHandle(core_), id, PageEnd::window_closed);
    }
    const auto label = core_->label_of(id);
    // With no label there is no window to hand to the handlers, so none runs and the close is not
    // prevented.
    if (!label) return false;
    const Window window(ApplicationHandle(core_), *label, id);
    WindowEvent event(kind);
    // A copy, so that a handler may register another without invalidating the walk.
    const auto handlers = core_->window_handlers;
    for (const auto& handler : handlers) handler(window, event);
    // Comes after the handlers, so that they can still find the window by its label while they
    // deal with its end.
    if (kind == WindowEventKind::destroyed) core_->forget_window(id);
    // All handlers were given the same event object, so a prevention recorded in it by one of them
    // is what the backend gets.
    return event.close_prevented();
  }

  void menu_event(std::string_view item_id) override {
    const ApplicationHandle app(core_);
    const MenuEvent event{std::string(item_id)};
    // Copied for the same reason as in window_event: a handler may change the list.
    const auto handlers = core_->menu_handlers;
    for (const auto& handler : handlers) handler(app, event);
  }

  void tray_event(const TrayEvent& event) override {
    // This is a copy taken under the lock and called after it is released, so the handler may
    // register or forget trays itself.
    if (auto handler = core_->tray_handler(event.tray_id)) {
      handler(TrayIcon(ApplicationHandle(core_), event.tray_id), event);
    }
  }

  void page_command(WindowId window, std::string_view command, CommandPayload arguments,
                    std::move_only_function<void(std::expected<Json, Json>)> reply) override {
    route_page_command(ApplicationHandle(core_), window, command, std::move(arguments),
                       std::move(reply));
  }

  void page_navigated(WindowId window, std::string_view) override {
    // The new document registers listeners and makes resources of its own.
    if (core_->events) core_->events->remove_page(window);
    release_page(ApplicationHandle(core_), window, PageEnd::navigated);
  }

  void page_menu_event(std::uint64_t page_item) override {
    activate_page_menu_item(ApplicationHandle(core_), page_item);
  }

 private:
  std::shared_ptr<ApplicationCore> core_;
};

}  // namespace

// ---- The queue -------------------------------------------------------------

void ApplicationCore::attach_desktop(std::unique_ptr<Desktop> made) {
  std::lock_guard lock(queue_mutex_);
  desktop = std::move(made);
}

// May be called from any thread. Success means that the task was queued, not that it will run: an
// exit request can still cause it to be dropped.
Status ApplicationCore::post(Task task) {
  Desktop* target = nullptr;
  {
    std::lock_guard lock(queue_mutex_);
    if (loop_state_ == LoopState::ended) return fail("the event loop has ended");
    queue_.push_back(std::move(task));
    // The pointer is read under the lock that attach_desktop takes, but wake is called after the
    // lock is released, since a wake that led straight to drain would lock the mutex twice.
    target = desktop.get();
  }
  // Without a desktop yet, the loop drains the queue when it starts.
  if (target) target->wake();
  return {};
}

// Takes the whole queue at once and runs it unlocked, so tasks may post. What they post waits for
// the next drain, so a task that keeps posting itself cannot hold the loop here.
void ApplicationCore::drain() {
  std::deque<Task> batch;
  {
    std::lock_guard lock(queue_mutex_);
    batch.swap(queue_);
  }
  while (!batch.empty() && !exit_requested) {
    auto task = std::move(batch.front());
    batch.pop_front();
    task();
  }
  if (!batch.empty()) {
    // Put back for close_queue to drop, so that their waiters fail.
    std::lock_guard lock(queue_mutex_);
    // Walking backwards while pushing to the front keeps the order. If B of A, B, C requests the
    // exit and D was posted meanwhile, the queue becomes C, D.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) queue_.push_front(std::move(*it));
  }
}

LoopState ApplicationCore::loop_state() const {
  std::lock_guard lock(queue_mutex_);
  return loop_state_;
}

void ApplicationCore::set_loop_state(LoopState state) {
  std::lock_guard lock(queue_mutex_);
  loop_state_ = state;
}

// The state and the queue change under one lock, so a racing post either lands among the dropped
// tasks or fails; none is left in the queue with nobody to run it.
void ApplicationCore::close_queue() {
  std::deque<Task> dropped;
  {
    std::lock_guard lock(queue_mutex_);
    loop_state_ = LoopState::ended;
    dropped.swap(queue_);
  }
  // Destroyed outside the lock: a task's destructor may post.
  dropped.clear();
}

// ---- Windows, trays, state -------------------------------------------------

void ApplicationCore::register_window(const std::string& label, WindowId id) {
  std::lock_guard lock(windows_mutex_);
  // A label names one window at a time; registering it again points it at the new id.
  windows_[label] = id;
}

void ApplicationCore::forget_window(WindowId id) {
  std::lock_guard lock(windows_mutex_);
  // Matches the id and not the label, so a label that has since been given to another window stays
  // registered.
  std::erase_if(windows_, [id](const auto& entry) { return entry.second == id; });
}

std::optional<WindowId> ApplicationCore::window_by_label(std::string_view label) const {
  std::lock_guard lock(windows_mutex_);
  if (auto it = windows_.find(label); it != windows_.end()) return it->second;
  return std::nullopt;
}

std::optional<std::string> ApplicationCore::label_of(WindowId id) const {
  std::lock_guard lock(windows_mutex_);
  for (const auto& [label, window] : windows_) {
    if (window == id) return label;
  }
  return std::nullopt;
}

// Returns a snapshot, so callers can walk it without the lock while windows come and go.
std::vector<std::pair<std::string, WindowId>> ApplicationCore::windows() const {
  std::lock_guard lock(windows_mutex_);
  return {windows_.begin(), windows_.end()};
}

void ApplicationCore::register_tray(const std::string& id, TrayIconEventHandler handler) {
  std::lock_guard lock(trays_mutex_);
  trays_[id] = std::move(handler);
}

TrayIconEventHandler ApplicationCore::tray_handler(std::string_view id) const {
  std::lock_guard lock(trays_mutex_);
  if (auto it = trays_.find(id); it != trays_.end()) return it->second;
  // An empty handler stands for an unknown tray; CoreSink tests for it before calling.
  return {};
}

void ApplicationCore::forget_tray(std::string_view id) {
  // Released outside the lock.
  TrayIconEventHandler handler;
  {
    std::lock_guard lock(trays_mutex_);
    const auto it = trays_.find(id);
    if (it == trays_.end()) return;
    handler = std::move(it->second);
    trays_.erase(it);
  }
}

void ApplicationCore::put_state(std::type_index type, std::shared_ptr<void> state) {
  std::lock_guard lock(state_mutex_);
  // There is one state per type. A second one replaces the first, which lives on for as long as
  // someone still holds its pointer.
  state_[type] = std::move(state);
}

std::shared_ptr<void> ApplicationCore::find_state(std::type_index type) const {
  std::lock_guard lock(state_mutex_);
  if (auto it = state_.find(type); it != state_.end()) return it->second;
  return nullptr;
}

// Called after the loop has ended and the plugins have shut down. Handlers, setup or state that
// hold a shared reference to the core would otherwise keep it alive in a cycle.
void ApplicationCore::clear_registrations() {
  command_handler = nullptr;
  menu_handlers.clear();
  window_handlers.clear();
  setup = nullptr;
  if (events) events->clear();
  std::map<std::string, TrayIconEventHandler, std::less<>> trays;
  std::unordered_map<std::type_index, std::shared_ptr<void>> state;
  {
    std::lock_guard lock(trays_mutex_);
    trays.swap(trays_);
  }
  {
    std::lock_guard lock(state_mutex_);
    state.swap(state_);
  }
  // Released outside the locks; plugins last, after everything that may use them.
  trays.clear();
  state.clear();
  pages = PageState{};
  plugins.clear();
}

// ---- The builder -------------------------------------------------------------

ApplicationBuilder::ApplicationBuilder() : core_(std::make_shared<ApplicationCore>()) {
  // Until set_command_handler replaces it, this handler declines each command, so a page's call is
  // answered even when the program registers none.
  core_->command_handler = [](CommandInvocation invocation) {
    decline_command(std::move(invocation));
    return false;
  };
}
ApplicationBuilder::ApplicationBuilder(ApplicationBuilder&&) noexcept = default;
ApplicationBuilder& ApplicationBuilder::operator=(ApplicationBuilder&&) noexcept = default;
ApplicationBuilder::~ApplicationBuilder() = default;

ApplicationBuilder& ApplicationBuilder::set_command_handler(CommandHandler handler) {
  registrations_.emplace_back("command handler");
  core_->command_handler = std::move(handler);
  return *this;
}

ApplicationBuilder& ApplicationBuilder::register_plugin(std::unique_ptr<Plugin> plugin) {
  // The name has to be read before the plugin is moved into the core on the next line.
  registrations_.push_back("service " + std::string(plugin->name()));
  core_->plugins.push_back(std::move(plugin));
  return *this;
}

ApplicationBuilder& ApplicationBuilder::add_menu_event_handler(MenuEventHandler handler) {
  registrations_.emplace_back("menu event handler");
  // Handlers add up and run in the order of registration, whereas the command handler and setup
  // are single and the last one set wins.
  core_->menu_handlers.push_back(std::move(handler));
  return *this;
}

ApplicationBuilder& ApplicationBuilder::add_window_event_handler(WindowEventHandler handler) {
  registrations_.emplace_back("window event handler");
  core_->window_handlers.push_back(std::move(handler));
  return *this;
}

ApplicationBuilder& ApplicationBuilder::set_setup(SetupRoutine setup) {
  registrations_.emplace_back("setup");
  core_->setup = std::move(setup);
  return *this;
}

ApplicationBuilder create_application_builder() { return ApplicationBuilder(); }

// ---- Building and running ------------------------------------------------------

Result<Application> build_application(ApplicationBuilder&& builder, ApplicationContext&& context,
                                      DesktopFactory make_desktop) {
  // Moving the core out leaves the builder empty, which is how a second build with the same
  // builder is detected.
  auto core = std::move(builder.core_);
  if (!core) return fail("the builder was already used");
  core->context = std::move(context);
  // The building thread becomes the main thread, so run_until_exit belongs on this same thread.
  core->main_thread = std::this_thread::get_id();
  core->invoke_key = random_key();
  core->events = std::make_shared<EventChannel>();
  const ApplicationHandle app(core);
  // Context, key and event channel are set by now because plugins receive the application handle.
  // The desktop does not exist yet: a plugin may post tasks from start, but must not call
  // desktop_of there.
  for (const auto& plugin : core->plugins) {
    if (auto started = plugin->start(app); !started) {
      return fail(fmt::format("service \"{}\" failed to start: {}", plugin->name(),
                              started.error().message));
    }
  }
  auto desktop = make_desktop();
  if (!desktop) return std::unexpected(desktop.error());
  core->attach_desktop(std::move(*desktop));
  core->desktop->attach_application(core->context, core->invoke_key);
  return Application(std::move(core));
}

Result<Application> build_application(ApplicationBuilder&& builder, ApplicationContext&& context,
                                      std::unique_ptr<Desktop> desktop) {
  // Wraps the finished desktop in a factory that can be called once, since the call moves the
  // desktop out.
  return build_application(std::move(builder), std::move(context),
                           [made = std::move(desktop)]() mutable -> Result<std::unique_ptr<Desktop>> {
                             return std::move(made);
                           });
}

// Returns the exit code, or 101 when setup fails. In that case neither the loop nor the callback
// runs, but the teardown at the end does.
int run_until_exit(Application&& application, const RunEventCallback& on_event) {
  const ApplicationHandle app = application.handle();
  auto& core = app.core();
  // Set before setup runs, so that post_to_main_thread called from setup on this thread runs its
  // task at once instead of queueing it.
  core.set_loop_state(LoopState::running);
  int code = 0;
  if (core.setup) {
    // Moved out of the core so that the routine runs once and its captures are released when this
    // block ends.
    auto setup = std::move(core.setup);
    core.setup = nullptr;
    if (auto done = setup(app); !done) {
      write_to_stderr(fmt::format("Failed to setup app: {}", done.error().message));
      code = 101;
    }
  }
  if (code == 0) {
    core.setup_returned = true;
    if (on_event) on_event(app, RunEvent::ready);
    // Tasks that plugins posted before the desktop was attached woke nobody; this wake makes up
    // for it.
    core.desktop->wake();
    CoreSink sink(app.shared_core());
    core.desktop->run_loop(sink);
    if (on_event) on_event(app, RunEvent::exited);
    code = core.exit_code.load();
  }
  // The order matters: closing the queue first fails anyone waiting on a dropped task and refuses
  // new ones, then plugins shut down while handlers and state still exist, and only then are those
  // released.
  core.close_queue();
  for (const auto& plugin : core.plugins) plugin->shutdown();
  core.clear_registrations();
  return code;
}

void run_event_loop(Application&& application, const RunEventCallback& on_event) {
  // Taken before the application is moved away, because the clean-up after the loop still needs a
  // handle.
  const ApplicationHandle app = application.handle();
  const int code = run_until_exit(std::move(application), on_event);
  clean_up_before_exit(app);
  end_process(code);
}

void exit_application(const ApplicationHandle& app, int code) {
  auto& core = app.core();
  // Queued even on the event-loop thread, so the current handler finishes
  // first; the first request that the loop carries out decides the code.
  bool queued = false;
  if (core.loop_state() != LoopState::ended) {
    // The task sits in the core's own queue, so it holds the core weakly to avoid a cycle. If
    // exits with 3 and then 5 are requested, the first sets code 3 and the second changes nothing.
    auto posted = core.post([weak = std::weak_ptr<ApplicationCore>(app.shared_core()), code] {
      auto alive = weak.lock();
      if (!alive || alive->exit_requested) return;
      alive->exit_code = code;
      alive->exit_requested = true;
      alive->desktop->stop_loop();
    });
    // The loop may end between the check above and the post; a failed post then falls through to
    // ending the process from the calling thread.
    queued = posted.has_value();
  }
  if (!queued) {
    clean_up_before_exit(app);
    end_process(code);
  }
}

Status post_to_main_thread(const ApplicationHandle& app, Task task) {
  auto& core = app.core();
  // An inline task runs ahead of those already queued. Before the loop state is running, a call
  // from the main thread is queued as well, and after the end the post fails.
  if (is_main_thread(app) && core.loop_state() == LoopState::running) {
    task();
    return {};
  }
  return core.post(std::move(task));
}

bool is_main_thread(const ApplicationHandle& app) {
  return std::this_thread::get_id() == app.core().main_thread;
}

const ApplicationContext& get_context(const ApplicationHandle& app) { return app.core().context; }

const Version& get_package_version(const ApplicationHandle& app) {
  return app.core().context.package.version;
}

void manage_state_erased(const ApplicationHandle& app, std::type_index type,
                         std::shared_ptr<void> state) {
  app.core().put_state(type, std::move(state));
}

std::shared_ptr<void> managed_state_erased(const ApplicationHandle& app, std::type_index type) {
  return app.core().find_state(type);
}

// Valid only once build_application has attached the desktop, since the pointer is dereferenced
// unchecked.
Desktop& desktop_of(const ApplicationHandle& app) { return *app.core().desktop; }

}  // namespace trellis
