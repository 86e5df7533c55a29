#pragma once
// What the toolkit keeps for the pages: their resource tables, channels,
// menus and the tray icons they reach. Kept by the application core and
// touched on the event-loop thread only. Internal to the toolkit.

#include "platform/core/page_channels.hpp"
#include "platform/core/page_menus.hpp"
#include "platform/core/page_resources.hpp"
#include "platform/core/page_trays.hpp"

namespace trellis {

struct PageState {
  ResourceTable resources;
  ChannelState channels;
  MenuState menus;
  TrayTable trays;
};

// Releases everything that the document in `window` made or reached: its
// resource numbers, channels and listeners of the application's events, the
// activations of its menu items, its menu bars and its tray icons.
void release_page(const ApplicationHandle& app, WindowId window, PageEnd end);

}  // namespace trellis
