/*
 * Ends a document by releasing its numbers, channels, menus and trays in turn; only the menu step
 * learns how it ended.
 */
#include "platform/core/page_state.hpp"

#include "platform/core/application_core.hpp"

namespace trellis {

void release_page(const ApplicationHandle& app, WindowId window, PageEnd end) {
  auto& pages = app.core().pages;
  pages.resources.close_page(window);
  release_page_channels(pages.channels, window);
  release_page_menus(app, window, end);
  release_page_trays(app, window);
}

}  // namespace trellis
