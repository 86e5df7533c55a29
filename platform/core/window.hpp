#pragma once
// Windows, found again by label each time. A Window is only a name for a
// window the toolkit owns: releasing it never closes anything.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/application.hpp"
#include "platform/core/geometry.hpp"
#include "platform/core/window_options.hpp"

namespace trellis {

class Window {
 public:
  Window(ApplicationHandle app, std::string label, WindowId id)
      : app_(std::move(app)), label_(std::move(label)), id_(id) {}
  [[nodiscard]] const ApplicationHandle& app() const { return app_; }
  [[nodiscard]] const std::string& label() const { return label_; }
  [[nodiscard]] WindowId id() const { return id_; }

 private:
  ApplicationHandle app_;
  std::string label_;
  WindowId id_;
};

class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
  [[nodiscard]] WindowEventKind kind() const { return kind_; }
  [[nodiscard]] bool close_prevented() const { return close_prevented_; }

 private:
  friend void prevent_window_close(WindowEvent& event);
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

// Keeps the window open; only meaningful while a close request is handled.
void prevent_window_close(WindowEvent& event);

// Safe from any thread.
[[nodiscard]] std::optional<Window> find_window(const ApplicationHandle& app,
                                                std::string_view label);

// The operations below run on the event-loop thread: at once there, posted
// and waited for from any other thread. The queries among them (visibility,
// geometry, monitors, cursor, page address) are answered on the calling thread
// instead when the backend allows it.
[[nodiscard]] Result<Window> build_webview_window(const ApplicationHandle& app, WindowOptions options);
[[nodiscard]] Status show_window(const Window& window);
[[nodiscard]] Status hide_window(const Window& window);
[[nodiscard]] Result<bool> is_window_visible(const Window& window);
[[nodiscard]] Result<PhysicalPosition> get_window_outer_position(const Window& window);
[[nodiscard]] Result<PhysicalPosition> get_window_inner_position(const Window& window);
[[nodiscard]] Result<PhysicalSize> get_window_outer_size(const Window& window);
[[nodiscard]] Result<PhysicalSize> get_window_inner_size(const Window& window);
[[nodiscard]] Result<double> get_window_scale_factor(const Window& window);
[[nodiscard]] Status set_window_position(const Window& window, Position position);
[[nodiscard]] Status set_window_size(const Window& window, LogicalSize size);
[[nodiscard]] Status set_window_focusable(const Window& window, bool focusable);
[[nodiscard]] Status focus_window(const Window& window);
[[nodiscard]] Result<std::optional<Monitor>> get_current_monitor(const Window& window);
[[nodiscard]] Result<std::optional<Monitor>> get_primary_monitor(const ApplicationHandle& app);
[[nodiscard]] Result<std::vector<Monitor>> get_available_monitors(const ApplicationHandle& app);
[[nodiscard]] Result<CursorPosition> get_cursor_position(const ApplicationHandle& app);
[[nodiscard]] Result<std::string> get_window_url(const Window& window);
[[nodiscard]] Status evaluate_script(const Window& window, std::string_view script);

// What the window and webview operation groups of pages ask of a window.
[[nodiscard]] Result<WindowProperties> get_window_properties(const Window& window);
[[nodiscard]] Status maximize_window(const Window& window);
[[nodiscard]] Status unmaximize_window(const Window& window);
[[nodiscard]] Status start_window_drag(const Window& window);
[[nodiscard]] Result<WebviewBounds> get_webview_bounds(const Window& window);
[[nodiscard]] Status toggle_developer_tools(const Window& window);

// Queues the destruction of the window, even on the event-loop thread; no
// close request is raised. Fails only when the loop has ended.
[[nodiscard]] Status destroy_window(const Window& window);

}  // namespace trellis
