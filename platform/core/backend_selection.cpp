#include <cstdlib>
#include <string_view>

#include "platform/core/desktop.hpp"
#include "platform/headless/control_server.hpp"
#include "platform/headless/headless_desktop.hpp"

namespace trellis {

Result<std::unique_ptr<Desktop>> make_desktop_from_environment() {
  const char* chosen = std::getenv("TRELLIS_BACKEND");
  if (chosen == nullptr || *chosen == '\0') {
    return fail("no desktop backend is built for this system yet; set TRELLIS_BACKEND=headless "
                "to run on the simulated desktop");
  }
  if (std::string_view(chosen) != "headless") {
    return fail("unknown desktop backend \"" + std::string(chosen) +
                "\"; the available backend is \"headless\"");
  }
  auto desktop = std::make_unique<headless::HeadlessDesktop>();
  if (const char* control = std::getenv("TRELLIS_HEADLESS_CONTROL"); control && *control) {
    auto server = headless::ControlServer::start(*desktop, control);
    if (!server) return fail("headless control socket: " + server.error().message);
    desktop->attach_control_server(std::move(*server));
  }
  return std::unique_ptr<Desktop>(std::move(desktop));
}

}  // namespace trellis
