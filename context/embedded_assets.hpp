#pragma once
// The pages compiled into the program and the scripts given to every page.

#include <memory>

#include "platform/core/context.hpp"

namespace brindell {

// The compiled-in pages: the placeholder page "/index.html", stored
// brotli-compressed and decompressed on every lookup. No page carries
// content-security hashes.
[[nodiscard]] std::unique_ptr<trellis::EmbeddedAssets> make_embedded_assets();

// The four script texts given to every page, in the order they run: the page
// API bundle, then the deep-link, update and window-state modules.
[[nodiscard]] trellis::PageScriptModules page_script_modules();

}  // namespace brindell
