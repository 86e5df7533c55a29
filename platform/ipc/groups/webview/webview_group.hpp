#pragma once
// "plugin:webview|...": the list of web views, their place and size, and the
// developer tools of the page's own web view. Each window holds one web view,
// which carries the window's label. Their argument and answer shapes are
// written down in platform/page/operations.md, which the page scripts follow.

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> webview_operations();

}  // namespace trellis
