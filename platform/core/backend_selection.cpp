#include <cstdlib>
#include <string_view>

#include "platform/core/desktop.hpp"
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
  // The control socket is served only once the event loop runs: a later launch
  // ends during start-up and must leave the running instance's socket alone.
  const char* control = std::getenv("TRELLIS_HEADLESS_CONTROL");
  return std::unique_ptr<Desktop>(
      std::make_unique<headless::HeadlessDesktop>(control != nullptr ? control : ""));
}

}  // namespace trellis
