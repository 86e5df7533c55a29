#include "platform/services/window_state/window_state.hpp"

namespace trellis {

namespace {

// Keeps its settings; saving and restoring come with the window-state file.
class WindowStatePlugin final : public Plugin {
 public:
  explicit WindowStatePlugin(WindowStateSettings settings) : settings_(std::move(settings)) {}
  std::string_view name() const override { return "window-state"; }
  Status start(const ApplicationHandle& app) override {
    manage_state<WindowStateSettings>(app, std::make_shared<WindowStateSettings>(settings_));
    return {};
  }

 private:
  WindowStateSettings settings_;
};

}  // namespace

std::unique_ptr<Plugin> init_window_state(WindowStateSettings settings) {
  return std::make_unique<WindowStatePlugin>(std::move(settings));
}

Status persist_window_state(const ApplicationHandle&, StateFlags) { return {}; }

Status restore_window_state(const Window&, StateFlags) { return {}; }

}  // namespace trellis
