#pragma once
// The resources that pages hold: images, menus and their items, and tray
// icons, each under a number in the table of the page that made or reached
// it. A number is a page's handle: closing it releases the handle, not what
// a menu, a menu bar or the tray still shows. Internal to the toolkit; used
// on the event-loop thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/window_options.hpp"
#include "platform/lib/png.hpp"

namespace trellis {

struct PageMenuItem;

using ResourceId = std::uint64_t;

// How a page's document ends: it navigates, or its window closes.
enum class PageEnd { navigated, window_closed };

// A tray icon that a page reaches, by its id: one it made, or the program's own.
struct PageTrayIcon {
  std::string id;
};

using PageResource =
    std::variant<std::shared_ptr<const RgbaImage>, std::shared_ptr<PageMenuItem>, PageTrayIcon>;

class ResourceTable {
 public:
  // A number never given before, to any page.
  [[nodiscard]] ResourceId add(WindowId page, PageResource resource);
  // The resource that the page in `page` holds as `rid`; null for a number
  // it does not hold, another page's among them.
  [[nodiscard]] const PageResource* find(WindowId page, ResourceId rid) const;
  // The number under which the page holds `resource`, added when it holds
  // it under none.
  [[nodiscard]] ResourceId number_of(WindowId page, const PageResource& resource);
  // Whether the page held `rid`, which it holds no more.
  bool close(WindowId page, ResourceId rid);
  // Closes every number under which the page holds the tray icon `id`.
  void close_tray(WindowId page, std::string_view id);
  // Closes every number of the page.
  void close_page(WindowId page);

 private:
  struct Entry {
    WindowId page = 0;
    PageResource resource;
  };
  ResourceId next_ = 1;
  std::map<ResourceId, Entry> entries_;
};

}  // namespace trellis
