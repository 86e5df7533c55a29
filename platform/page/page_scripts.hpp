#pragma once
// The scripts that the toolkit gives to every page, compiled in from the
// JavaScript files beside this header.

#include <cstdint>
#include <span>
#include <string_view>

namespace trellis::page {

// The files' bytes, as the build embedded them.
[[nodiscard]] std::span<const std::uint8_t> page_api_js();
[[nodiscard]] std::span<const std::uint8_t> deep_link_js();
[[nodiscard]] std::span<const std::uint8_t> updater_js();
[[nodiscard]] std::span<const std::uint8_t> window_state_js();

// The four texts in the order they run: the page API bundle, then the
// deep-link, update and window-state modules. Each ends with a line feed.
[[nodiscard]] std::span<const std::string_view> page_script_texts();

}  // namespace trellis::page
