#pragma once
// "plugin:__TRELLIS_IPC__|fetch": the value of a channel message that was too
// large to go to the page in a script (page_channels.hpp). The access check
// never refuses it; a page fetches only what was kept for itself.

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> channel_operations();

}  // namespace trellis
