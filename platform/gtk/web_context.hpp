#pragma once
// The one web context behind every web view: WebKit's sandbox, its files under
// the application's own directories, and the toolkit's own schemes, which
// serve each web view from the page set-up of its window.

#include <webkit2/webkit2.h>

#include <string_view>

#include "platform/core/page_setup.hpp"
#include "platform/gtk/gobject.hpp"
#include "platform/lib/error.hpp"

namespace trellis::gtk {

// Made before the first web view, since the sandbox can be turned on only
// then.
[[nodiscard]] Result<Ref<WebKitWebContext>> make_web_context(std::string_view identifier);

// Gives `view` the page set-up that the toolkit's schemes answer its requests
// from (answer_page_request); it stays with the view for as long as the view
// lives. A view without one is answered with errors alone.
void attach_page_setup(WebKitWebView* view, const PageSetup& page);

}  // namespace trellis::gtk
