#include "commands/open_web_app.hpp"

#include "commands/base_url.hpp"
#include "platform/core/browser.hpp"
#include "platform/core/window.hpp"

namespace brindell {

std::string path_from_hash(std::string_view hash) {
  if (hash.starts_with('#')) return "/" + std::string(hash);
  if (hash.starts_with('/')) return std::string(hash);
  return "/#today";
}

void open_web_app(const trellis::ApplicationHandle& app, std::string_view hash) {
  const std::string path = path_from_hash(hash);
  if (auto main = trellis::find_window(app, "main")) {
    // Only queued: the window goes once the current handler has returned.
    static_cast<void>(trellis::destroy_window(*main));
  }
  open_in_browser(app, web_app_base_url() + path);
}

void open_in_browser(const trellis::ApplicationHandle& app, std::string_view url) {
  // The launch itself refuses an address with a NUL character.
  static_cast<void>(trellis::open_url_in_browser(app, url));
}

}  // namespace brindell
