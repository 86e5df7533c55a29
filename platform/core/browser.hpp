#pragma once
// Opening an address in the user's default browser.

#include <string_view>

#include "platform/core/application.hpp"

namespace trellis {

// Hands `url` to the backend's browser launch on the calling thread, whichever
// it is and whether or not the event loop runs, and returns the launch's
// result once it has been attempted. An address that holds a NUL character is
// refused, since no launcher can pass it on whole.
[[nodiscard]] Status open_url_in_browser(const ApplicationHandle& app, std::string_view url);

}  // namespace trellis
