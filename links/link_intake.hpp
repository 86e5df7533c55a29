#pragma once
// The single entry point for every incoming link.

#include <string>
#include <string_view>

#include "platform/core/application.hpp"
#include "platform/lib/poison_mutex.hpp"

namespace brindell {

// The last link taken as new, exactly as it was handed in.
using LastLinkStore = trellis::PoisonMutex<std::string>;

// Process-wide and empty before main begins. Only handle_link reads or writes it.
extern LastLinkStore LAST_LINK;

// Writes the arrival line; then, unless `link` equals the last link taken
// byte for byte, records it and starts a short-lived thread that posts the
// widget sign-in task to the main thread. Safe from any thread; waits for
// nothing and reports nothing.
void handle_link(const trellis::ApplicationHandle& app, std::string_view link);

// The link thread's body: posts the sign-in task for `link` to the main thread
// and drops a failure to post.
void post_widget_sign_in(trellis::ApplicationHandle app, std::string link);

}  // namespace brindell
