#include "platform/core/browser.hpp"

#include "platform/core/desktop.hpp"

namespace trellis {

Status open_url_in_browser(const ApplicationHandle& app, std::string_view url) {
  if (url.find('\0') != std::string_view::npos) {
    return fail("the address holds a NUL character");
  }
  // Started here, so that whoever answers after the launch answers after it
  // was attempted.
  return desktop_of(app).open_in_browser(url);
}

}  // namespace trellis
