#pragma once
// The tray icon, kept by the application once built.

#include <functional>
#include <string>

#include "platform/core/application.hpp"
#include "platform/core/tray_model.hpp"

namespace trellis {

class TrayIcon {
 public:
  TrayIcon(ApplicationHandle app, std::string id) : app_(std::move(app)), id_(std::move(id)) {}
  [[nodiscard]] const ApplicationHandle& app() const { return app_; }
  [[nodiscard]] const std::string& id() const { return id_; }

 private:
  ApplicationHandle app_;
  std::string id_;
};

// Receives every event of one tray on the event-loop thread.
using TrayIconEventHandler = std::function<void(const TrayIcon&, const TrayEvent&)>;

}  // namespace trellis
