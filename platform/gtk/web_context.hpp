#pragma once
// The one web context behind every web view: WebKit's sandbox, its files under
// the application's own directories, and the toolkit's page scheme serving the
// application's embedded pages.

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "platform/core/context.hpp"
#include "platform/gtk/gobject.hpp"
#include "platform/lib/error.hpp"

namespace trellis::gtk {

// Made before the first web view, since the sandbox can be turned on only
// then. `assets` (none for an application without pages of its own) must
// outlive the context.
[[nodiscard]] Result<Ref<WebKitWebContext>> make_web_context(std::string_view identifier,
                                                             const EmbeddedAssets* assets);

// The asset key for a request path: its non-empty components joined with "/"
// after a leading "/"; "/index.html" for a path without any.
[[nodiscard]] std::string asset_key(std::string_view path);

// The content type of an asset, by its file extension.
[[nodiscard]] std::string_view asset_content_type(std::string_view key);

}  // namespace trellis::gtk
