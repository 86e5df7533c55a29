#include "platform/services/window_state/window_state.hpp"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/core/application_core.hpp"
#include "platform/core/paths.hpp"
#include "platform/services/window_state/state_file.hpp"

namespace trellis {

namespace {

constexpr std::string_view kDefaultFileName = ".window-state.json";

// What the service keeps for the life of the application.
struct WindowStateStore {
  WindowStateSettings settings;
  Result<std::filesystem::path> file;

  // Taken for copying what was saved and for writing the file, never across a
  // window query: those wait for the event loop, which may itself be saving.
  std::mutex mutex;
  // What the file held when it was last read or written, or why it could not
  // be read.
  Result<SavedWindows> saved;
};

Result<std::filesystem::path> state_file_path(const ApplicationHandle& app,
                                              const WindowStateSettings& settings) {
  const std::filesystem::path name(settings.file_name.value_or(std::string(kDefaultFileName)));
  // The name stays a plain file name in the configuration directory.
  if (name.empty() || name.has_parent_path() || name == "." || name == "..") {
    return fail(fmt::format("the window-state file name \"{}\" is not a plain file name",
                            name.string()));
  }
  auto dir = get_config_dir(app);
  if (!dir) return std::unexpected(dir.error());
  return *dir / name;
}

std::shared_ptr<WindowStateStore> find_store(const ApplicationHandle& app) {
  return get_managed_state<WindowStateStore>(app);
}

[[nodiscard]] std::unexpected<Error> not_registered() {
  return fail("the window-state service is not registered");
}

bool is_excluded(const WindowStateStore& store, const std::string& label) {
  return store.settings.excluded_labels.contains(label);
}

// The name of a window's entry in the file.
std::string entry_name(const WindowStateSettings& settings, const std::string& label) {
  if (settings.label_mapping) {
    if (auto found = settings.label_mapping->find(label); found != settings.label_mapping->end()) {
      return found->second;
    }
  }
  return label;
}

// The window's entry with what `flags` name taken from the window now. A
// window seen for the first time gets its position, size and visibility as
// well, so that its entry starts out whole and true.
Result<WindowRecord> current_record(const Window& window, StateFlags flags,
                                    std::optional<WindowRecord> previous) {
  const bool fresh = !previous;
  WindowRecord record = previous.value_or(WindowRecord{});
  if (fresh || flags.has(StateFlag::position)) {
    auto position = get_window_outer_position(window);
    if (!position) return std::unexpected(position.error());
    record.x = position->x;
    record.y = position->y;
    // The toolkit has no maximized windows, so the place to go back to is the
    // window's own.
    record.prev_x = position->x;
    record.prev_y = position->y;
  }
  if (fresh || flags.has(StateFlag::size)) {
    auto size = get_window_inner_size(window);
    if (!size) return std::unexpected(size.error());
    record.width = size->width;
    record.height = size->height;
  }
  if (fresh || flags.has(StateFlag::visible)) {
    auto visible = is_window_visible(window);
    if (!visible) return std::unexpected(visible.error());
    record.visible = *visible;
  }
  // Maximized, decorated and full-screen windows are not something the
  // toolkit can ask about; those members keep what they held.
  return record;
}

// Whether a window of `size` at `position` shares at least one pixel with the
// full bounds of one of `monitors`. Computed in 64 bits, so that no saved
// position wraps around; an empty window counts as its corner pixel.
bool meets_a_monitor(PhysicalPosition position, PhysicalSize size,
                     const std::vector<Monitor>& monitors) {
  const std::int64_t left = position.x;
  const std::int64_t top = position.y;
  const std::int64_t right = left + std::max<std::int64_t>(size.width, 1);
  const std::int64_t bottom = top + std::max<std::int64_t>(size.height, 1);
  return std::ranges::any_of(monitors, [&](const Monitor& monitor) {
    const std::int64_t monitor_left = monitor.position.x;
    const std::int64_t monitor_top = monitor.position.y;
    return left < monitor_left + monitor.size.width && monitor_left < right &&
           top < monitor_top + monitor.size.height && monitor_top < bottom;
  });
}

// A saved position that lies on no monitor any more would put the window
// where nobody can reach it; the restore fails instead, and the caller
// places the window.
Status check_position_reachable(const Window& window, const WindowRecord& record) {
  auto size = get_window_outer_size(window);
  if (!size) return std::unexpected(size.error());
  auto monitors = get_available_monitors(window.app());
  if (!monitors) return std::unexpected(monitors.error());
  if (!meets_a_monitor(PhysicalPosition{record.x, record.y}, *size, *monitors)) {
    return fail(fmt::format("the saved position ({}, {}) of \"{}\" lies on no monitor", record.x,
                            record.y, window.label()));
  }
  return {};
}

Status apply_record(const Window& window, StateFlags flags, const WindowRecord& record) {
  if (flags.has(StateFlag::position)) {
    if (auto reachable = check_position_reachable(window, record); !reachable) return reachable;
    if (auto moved = set_window_position(window, PhysicalPosition{record.x, record.y}); !moved) {
      return moved;
    }
  }
  if (flags.has(StateFlag::size)) {
    // The size is saved in physical pixels and set in logical ones, at the
    // scale of the place the window now is.
    auto scale = get_window_scale_factor(window);
    if (!scale) return std::unexpected(scale.error());
    if (!(*scale > 0)) return fail("the window has no usable scale factor");
    const LogicalSize size{static_cast<double>(record.width) / *scale,
                           static_cast<double>(record.height) / *scale};
    if (auto resized = set_window_size(window, size); !resized) return resized;
  }
  if (flags.has(StateFlag::visible)) {
    if (auto shown = record.visible ? show_window(window) : hide_window(window); !shown) {
      return shown;
    }
  }
  return {};
}

class WindowStatePlugin final : public Plugin {
 public:
  explicit WindowStatePlugin(WindowStateSettings settings) : settings_(std::move(settings)) {}
  std::string_view name() const override { return "window-state"; }

  Status start(const ApplicationHandle& app) override {
    auto store = std::make_shared<WindowStateStore>();
    store->settings = settings_;
    store->file = state_file_path(app, settings_);
    // The single-instance service starts first and holds the instance lock by
    // now, so no other instance is saving: every temporary file beside ours
    // is left from a save that was cut short.
    if (store->file) remove_leftover_temporary_files(*store->file);
    store->saved = store->file ? read_state_file(*store->file)
                               : Result<SavedWindows>(std::unexpected(store->file.error()));
    manage_state<WindowStateStore>(app, store);
    store_ = std::move(store);
    return {};
  }

  void window_created(const Window& window) override {
    if (!store_) return;
    const auto& label = window.label();
    if (settings_.skip_initial_restore.contains(label) || is_excluded(*store_, label)) return;
    // A window that cannot be restored keeps the place the system gave it.
    (void)restore_window_state(window, settings_.flags);
  }

 private:
  WindowStateSettings settings_;
  std::shared_ptr<WindowStateStore> store_;
};

}  // namespace

std::unique_ptr<Plugin> init_window_state(WindowStateSettings settings) {
  return std::make_unique<WindowStatePlugin>(std::move(settings));
}

Status persist_window_state(const ApplicationHandle& app, StateFlags flags,
                            SaveDurability durability) {
  const auto store = find_store(app);
  if (!store) return not_registered();
  if (!store->file) return std::unexpected(store->file.error());

  SavedWindows before;
  {
    std::lock_guard lock(store->mutex);
    if (store->saved) before = *store->saved;
  }
  // The windows are asked outside the lock: each query may wait for the event loop.
  std::vector<std::pair<std::string, WindowRecord>> updates;
  for (const auto& [label, id] : app.core().windows()) {
    if (is_excluded(*store, label)) continue;
    const Window window(app, label, id);
    std::string name = entry_name(store->settings, label);
    std::optional<WindowRecord> previous;
    if (auto found = before.find(name); found != before.end()) previous = found->second;
    if (auto record = current_record(window, flags, previous)) {
      updates.emplace_back(std::move(name), *record);
    }
  }

  std::lock_guard lock(store->mutex);
  // Merged into what was saved last, so that a save finished meanwhile is kept;
  // a file that could not be read is replaced.
  SavedWindows next = store->saved ? *store->saved : SavedWindows{};
  for (auto& [name, record] : updates) next.insert_or_assign(std::move(name), record);

  std::error_code ignored;
  std::filesystem::create_directories(store->file->parent_path(), ignored);
  if (auto written = replace_file_atomically(*store->file, format_state_file(next), durability);
      !written) {
    return written;
  }
  store->saved = std::move(next);
  return {};
}

Status restore_window_state(const Window& window, StateFlags flags) {
  const auto store = find_store(window.app());
  if (!store) return not_registered();
  if (is_excluded(*store, window.label())) return {};

  std::optional<WindowRecord> record;
  {
    std::lock_guard lock(store->mutex);
    if (!store->saved) return std::unexpected(store->saved.error());
    const auto& saved = *store->saved;
    if (auto found = saved.find(entry_name(store->settings, window.label())); found != saved.end()) {
      record = found->second;
    }
  }
  if (!record) return {};
  return apply_record(window, flags, *record);
}

}  // namespace trellis
