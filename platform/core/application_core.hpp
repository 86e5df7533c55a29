#pragma once
// The running application's shared state. Internal to the toolkit.

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <typeindex>
#include <unordered_map>

#include "platform/core/application.hpp"
#include "platform/core/exit_cleanup.hpp"
#include "platform/core/page_state.hpp"
#include "platform/core/tray.hpp"
#include "platform/core/tray_model.hpp"

namespace trellis {

class Window;
class EventChannel;

enum class LoopState { not_started, running, ended };

class ApplicationCore {
 public:
  // Set while building; constant afterwards. The desktop is attached once the
  // services have started, under the queue's lock, since a service's thread
  // may already post to the loop.
  std::unique_ptr<Desktop> desktop;
  ApplicationContext context;
  std::thread::id main_thread;
  std::string invoke_key;
  std::shared_ptr<EventChannel> events;

  // Registrations, in order. Cleared when the loop ends: their closures hold
  // handle clones, which would otherwise keep the core alive forever.
  CommandHandler command_handler;
  std::vector<std::unique_ptr<Plugin>> plugins;
  std::vector<MenuEventHandler> menu_handlers;
  std::vector<WindowEventHandler> window_handlers;
  SetupRoutine setup;
  std::atomic<bool> setup_returned{false};

  void attach_desktop(std::unique_ptr<Desktop> made);

  // The event loop's queue.
  [[nodiscard]] Status post(Task task);
  // Runs the queued tasks, each outside the lock.
  void drain();
  [[nodiscard]] LoopState loop_state() const;
  void set_loop_state(LoopState state);
  // Drops every queued task without running it; their waiters fail.
  void close_queue();

  std::atomic<int> exit_code{0};
  // Set by the exit request; tasks still queued then are dropped, not run.
  std::atomic<bool> exit_requested{false};

  // Windows by label.
  void register_window(const std::string& label, WindowId id);
  void forget_window(WindowId id);
  [[nodiscard]] std::optional<WindowId> window_by_label(std::string_view label) const;
  [[nodiscard]] std::optional<std::string> label_of(WindowId id) const;
  [[nodiscard]] std::vector<std::pair<std::string, WindowId>> windows() const;

  // Trays by id, with their handlers.
  void register_tray(const std::string& id, TrayIconEventHandler handler);
  [[nodiscard]] TrayIconEventHandler tray_handler(std::string_view id) const;
  // A page's tray, when it goes.
  void forget_tray(std::string_view id);

  // What pages made and reached; on the event-loop thread only.
  PageState pages;

  // Managed state.
  void put_state(std::type_index type, std::shared_ptr<void> state);
  [[nodiscard]] std::shared_ptr<void> find_state(std::type_index type) const;

  // Clears the tables that hold closures; called once the loop has ended.
  void clear_registrations();

  // The clean-up before exit (exit_cleanup.hpp). Kept past the loop's end,
  // since the process may end later.
  void add_exit_cleanup(ExitCleanup cleanup);
  void run_exit_cleanups();

 private:
  mutable std::mutex queue_mutex_;
  std::deque<Task> queue_;
  LoopState loop_state_ = LoopState::not_started;

  mutable std::mutex windows_mutex_;
  std::map<std::string, WindowId, std::less<>> windows_;

  mutable std::mutex trays_mutex_;
  std::map<std::string, TrayIconEventHandler, std::less<>> trays_;

  mutable std::mutex state_mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> state_;

  std::mutex cleanup_run_mutex_;
  std::mutex cleanups_mutex_;
  std::vector<ExitCleanup> cleanups_;
};

}  // namespace trellis
