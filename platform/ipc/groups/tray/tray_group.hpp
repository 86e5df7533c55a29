#pragma once
// "plugin:tray|...": tray icons that a page makes, shown beside the
// program's own, whose events reach the page over a channel; and the
// program's own icon, which a page reaches with get_by_id and may change but
// not remove (page_trays.hpp).

#include <span>

#include "platform/ipc/operation_group.hpp"

namespace trellis {

[[nodiscard]] std::span<const NamedOperation> tray_operations();

}  // namespace trellis
