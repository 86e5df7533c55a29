#pragma once
// Whether the desktop is dark or light, as GTK chooses the theme it draws
// with.

#include <optional>
#include <string_view>

#include "platform/core/desktop.hpp"

namespace trellis::gtk {

// GTK_THEME ("Name" or "Name:variant"), when set and not empty, wins over
// the settings' theme name and their dark-style preference. The theme is
// dark for the variant "dark" or a name that ends with "-dark", in any case.
[[nodiscard]] Theme theme_of(std::optional<std::string_view> gtk_theme_variable,
                             std::string_view theme_name, bool prefer_dark);

// The theme of the running desktop.
[[nodiscard]] Theme desktop_theme();

}  // namespace trellis::gtk
