/*
 * Keeps a single map for all pages, from a number to the page that holds it and the resource.
 * Numbers come from a counter that only goes up, so a closed number finds nothing later instead of
 * another resource. Lookups and closes check the page as well as the number. Erasing an entry
 * drops only the table's own share of an image or menu.
 */
#include "platform/core/page_resources.hpp"

namespace trellis {

namespace {

// Images and menus are the same when they are the same object; tray icons
// when they have the same id.
bool same_resource(const PageResource& a, const PageResource& b) {
  // The kinds must match first: std::get below throws when b holds another alternative.
  if (a.index() != b.index()) return false;
  if (const auto* tray = std::get_if<PageTrayIcon>(&a)) return tray->id == std::get<PageTrayIcon>(b).id;
  if (const auto* image = std::get_if<std::shared_ptr<const RgbaImage>>(&a)) {
    return *image == std::get<std::shared_ptr<const RgbaImage>>(b);
  }
  return std::get<std::shared_ptr<PageMenuItem>>(a) == std::get<std::shared_ptr<PageMenuItem>>(b);
}

}  // namespace

ResourceId ResourceTable::add(WindowId page, PageResource resource) {
  const ResourceId rid = next_++;
  entries_.emplace(rid, Entry{page, std::move(resource)});
  return rid;
}

const PageResource* ResourceTable::find(WindowId page, ResourceId rid) const {
  const auto it = entries_.find(rid);
  if (it == entries_.end() || it->second.page != page) return nullptr;
  // Map nodes do not move, so the pointer outlives other changes to the table but not the closing
  // of its own entry.
  return &it->second.resource;
}

ResourceId ResourceTable::number_of(WindowId page, const PageResource& resource) {
  // The scan runs in number order: a resource added twice, as 3 and 7, answers 3.
  for (const auto& [rid, entry] : entries_) {
    if (entry.page == page && same_resource(entry.resource, resource)) return rid;
  }
  return add(page, resource);
}

bool ResourceTable::close(WindowId page, ResourceId rid) {
  const auto it = entries_.find(rid);
  if (it == entries_.end() || it->second.page != page) return false;
  entries_.erase(it);
  return true;
}

void ResourceTable::close_tray(WindowId page, std::string_view id) {
  std::erase_if(entries_, [&](const auto& entry) {
    const auto* tray = std::get_if<PageTrayIcon>(&entry.second.resource);
    return entry.second.page == page && tray && tray->id == id;
  });
}

void ResourceTable::close_page(WindowId page) {
  std::erase_if(entries_, [page](const auto& entry) { return entry.second.page == page; });
}

}  // namespace trellis
