// The table of the operation groups that the toolkit serves to pages.

#include <array>

#include "platform/ipc/groups/event/event_group.hpp"
#include "platform/ipc/groups/path/path_group.hpp"
#include "platform/ipc/groups/webview/webview_group.hpp"
#include "platform/ipc/groups/window/window_group.hpp"
#include "platform/ipc/operation_group.hpp"

namespace trellis {

std::span<const OperationGroup> page_operation_groups() {
  static const std::array<OperationGroup, 4> groups{{
      {"event", event_operations()},
      {"path", path_operations()},
      {"webview", webview_operations()},
      {"window", window_operations()},
  }};
  return groups;
}

}  // namespace trellis
