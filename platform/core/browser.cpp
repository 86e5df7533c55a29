#include "platform/core/browser.hpp"

#include <string>

namespace trellis {

Status open_url_in_browser(const ApplicationHandle& app, std::string_view url) {
  if (url.find('\0') != std::string_view::npos) {
    return fail("the address holds a NUL character");
  }
  // The event-loop thread owns the backend, whether or not the loop runs yet.
  if (is_main_thread(app)) return desktop_of(app).open_in_browser(url);
  return post_to_main_thread(app, [app, address = std::string(url)] {
    // Nobody waits for this answer; a failed launch is dropped here.
    static_cast<void>(desktop_of(app).open_in_browser(address));
  });
}

}  // namespace trellis
