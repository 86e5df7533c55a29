#pragma once
// The pages compiled into the program and the scripts given to every page.

#include <memory>

#include "platform/core/context.hpp"

namespace brindell {

// The compiled-in pages. The placeholder page is not compiled in yet, so the
// map is empty.
[[nodiscard]] std::unique_ptr<trellis::EmbeddedAssets> make_embedded_assets();

// The script modules given to pages; none yet.
[[nodiscard]] trellis::PageScriptModules page_script_modules();

}  // namespace brindell
