/*
 * Presents the embedded script bytes as text views, without copying them, in one fixed list.
 */
#include "platform/page/page_scripts.hpp"

#include <array>

namespace trellis::page {

namespace {

std::string_view text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::span<const std::string_view> page_script_texts() {
  // Built on the first call and kept, so the returned span stays valid.
  static const std::array<std::string_view, 4> texts{
      text(page_api_js()), text(deep_link_js()), text(updater_js()), text(window_state_js())};
  return texts;
}

}  // namespace trellis::page
