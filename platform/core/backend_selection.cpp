#include <cstdlib>
#include <string_view>

#include "platform/core/application.hpp"
#include "platform/core/desktop.hpp"
#include "platform/gtk/open_desktop.hpp"
#include "platform/headless/headless_desktop.hpp"

namespace trellis {

Result<std::unique_ptr<Desktop>> make_desktop_from_environment() {
  const char* chosen = std::getenv("TRELLIS_BACKEND");
  if (chosen == nullptr || *chosen == '\0' || std::string_view(chosen) == "gtk") {
    return gtk::open_desktop();
  }
  if (std::string_view(chosen) != "headless") {
    return fail("unknown desktop backend \"" + std::string(chosen) +
                "\"; the available backends are \"gtk\" and \"headless\"");
  }
  // The control socket is served only once the event loop runs: a later launch
  // ends during start-up and must leave the running instance's socket alone.
  const char* control = std::getenv("TRELLIS_HEADLESS_CONTROL");
  return std::unique_ptr<Desktop>(
      std::make_unique<headless::HeadlessDesktop>(control != nullptr ? control : ""));
}

Result<Application> build_application(ApplicationBuilder&& builder, ApplicationContext&& context) {
  return build_application(std::move(builder), std::move(context), &make_desktop_from_environment);
}

}  // namespace trellis
