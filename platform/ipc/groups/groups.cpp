// The table of the operation groups that the toolkit serves to pages.

#include <array>

#include "platform/ipc/groups/app/app_group.hpp"
#include "platform/ipc/groups/channel/channel_group.hpp"
#include "platform/ipc/groups/event/event_group.hpp"
#include "platform/ipc/groups/image/image_group.hpp"
#include "platform/ipc/groups/menu/menu_group.hpp"
#include "platform/ipc/groups/path/path_group.hpp"
#include "platform/ipc/groups/resources/resources_group.hpp"
#include "platform/ipc/groups/tray/tray_group.hpp"
#include "platform/ipc/groups/webview/webview_group.hpp"
#include "platform/ipc/groups/window/window_group.hpp"
#include "platform/ipc/operation_group.hpp"

namespace trellis {

std::span<const OperationGroup> page_operation_groups() {
  static const std::array<OperationGroup, 10> groups{{
      {"event", event_operations()},
      {"path", path_operations()},
      {"webview", webview_operations()},
      {"window", window_operations()},
      // What pages make and hold: channel data, images, menus, tray icons.
      {"__TRELLIS_IPC__", channel_operations()},
      {"app", app_operations()},
      {"image", image_operations()},
      {"menu", menu_operations()},
      {"resources", resources_operations()},
      {"tray", tray_operations()},
  }};
  return groups;
}

}  // namespace trellis
