#pragma once
// Opening an address in the user's default browser.

#include <string_view>

#include "platform/core/application.hpp"

namespace trellis {

// Hands `url` to the backend's browser launch. On the event-loop thread the
// launch happens here and its result is returned. From any other thread it is
// posted to the event loop and not waited for, so that a worker never blocks
// on the loop: the result then only tells whether the launch could be queued,
// and a failure of the launch itself is dropped. An address that holds a NUL
// character is refused, since no launcher can pass it on whole.
[[nodiscard]] Status open_url_in_browser(const ApplicationHandle& app, std::string_view url);

}  // namespace trellis
