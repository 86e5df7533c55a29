#pragma once
// "plugin:app|...": the application's name, version and identifier, the
// toolkit's version, the installer kind, whether several windows are
// supported, and a page's listeners for the application's own events.

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> app_operations();

}  // namespace trellis
