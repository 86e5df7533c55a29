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
  StateFlags flags{63};
  std::set<std::string> excluded_labels;       // Neither saved nor restored.
  std::set<std::string> skip_initial_restore;  // Not applied when the window is created.
  std::optional<std::map<std::string, std::string>> label_mapping;
  std::optional<std::string> file_name;        // Default ".window-state.json".
};

[[nodiscard]] std::unique_ptr<Plugin> init_window_state(WindowStateSettings settings);

// Records the current state of every tracked window and rewrites the file.
[[nodiscard]] Status persist_window_state(const ApplicationHandle& app, StateFlags flags);

// Applies the saved state of `window`: success when applied or when nothing
// was saved; an error when the file cannot be read.
[[nodiscard]] Status restore_window_state(const Window& window, StateFlags flags);

}  // namespace trellis
