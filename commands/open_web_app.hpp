#pragma once
// Opening the web application in the user's browser.

#include <string>
#include <string_view>

#include "platform/core/application.hpp"

namespace brindell {

// The path after the base URL for a page fragment: a hash that begins with
// "#" gets a "/" in front, one that begins with "/" is taken unchanged, and
// any other hash, the empty one included, gives "/#today".
[[nodiscard]] std::string path_from_hash(std::string_view hash);

// Destroys the "main" window if one is open (the destroy is queued, and its
// failure dropped), then opens the base URL followed by the path of `hash` in
// the browser, in every case.
void open_web_app(const trellis::ApplicationHandle& app, std::string_view hash);

// Hands `url` to the system's browser launch and drops any failure. An address
// that holds a NUL character is never started.
void open_in_browser(const trellis::ApplicationHandle& app, std::string_view url);

}  // namespace brindell
