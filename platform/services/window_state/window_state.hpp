#pragma once
// The window-state service: saves and restores window geometry in a file of its own.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/application.hpp"
#include "platform/core/window.hpp"
#include "platform/services/window_state/atomic_file.hpp"

namespace trellis {

// Flags of what is saved and restored.
enum class StateFlag : std::uint32_t {
  size = 1,
  position = 2,
  maximized = 4,
  visible = 8,
  decorations = 16,
  fullscreen = 32,
};

struct StateFlags {
  std::uint32_t bits = 0;
  [[nodiscard]] bool has(StateFlag flag) const { return (bits & static_cast<std::uint32_t>(flag)) != 0; }
};

[[nodiscard]] constexpr StateFlags state_flags(StateFlag flag) {
  return StateFlags{static_cast<std::uint32_t>(flag)};
}

struct WindowStateSettings {
  StateFlags flags{63};                        // What is applied when a window is created.
  std::set<std::string> excluded_labels;       // Neither saved nor restored.
  std::set<std::string> skip_initial_restore;  // Not applied when the window is created.
  // The name a window's entry has in the file, when it differs from the label.
  std::optional<std::map<std::string, std::string>> label_mapping;
  // A plain file name in the configuration directory; default ".window-state.json".
  std::optional<std::string> file_name;
};

[[nodiscard]] std::unique_ptr<Plugin> init_window_state(WindowStateSettings settings);

// Records what `flags` name of every open window that is not excluded, keeps
// the entries of the other windows, and replaces the file as a whole. A window
// whose state cannot be queried keeps its entry as it was. A file that could
// not be read when the service started is replaced, not merged.
[[nodiscard]] Status persist_window_state(const ApplicationHandle& app, StateFlags flags,
                                          SaveDurability durability = SaveDurability::buffered);

// Applies what `flags` name of the saved state of `window`: success when it
// was applied or when nothing was saved for it; an error when the file could
// not be read, when the saved position with the window's current outer size
// meets no monitor, or when the window refused the change. A position partly
// on a monitor is applied as saved.
[[nodiscard]] Status restore_window_state(const Window& window, StateFlags flags);

}  // namespace trellis
