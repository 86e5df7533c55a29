/*
 * Decides between dark and light from the GTK_THEME variable, the theme's name and the dark
 * preference. desktop_theme gathers the three from the environment and GTK's settings, and
 * theme_of decides from its arguments alone.
 */
#include "platform/gtk/theme.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/gtk/gobject.hpp"

namespace trellis::gtk {

namespace {

bool ends_dark(std::string_view name) {
  constexpr std::string_view kSuffix = "-dark";
  // The length is checked first, since a shorter name would put the start of the comparison before
  // its beginning. Only the name is lowered, as the suffix is already in lower case.
  return name.size() >= kSuffix.size() &&
         std::equal(kSuffix.begin(), kSuffix.end(), name.end() - static_cast<std::ptrdiff_t>(kSuffix.size()),
                    [](char suffix, char c) { return std::tolower(static_cast<unsigned char>(c)) == suffix; });
}

}  // namespace

Theme theme_of(std::optional<std::string_view> gtk_theme_variable, std::string_view theme_name,
               bool prefer_dark) {
  if (gtk_theme_variable && !gtk_theme_variable->empty()) {
    // Splits at the last colon: "Adwaita:dark" is dark by its variant, and "Adwaita-dark:x" by the
    // name before the colon.
    const auto colon = gtk_theme_variable->rfind(':');
    if (colon == std::string_view::npos) return ends_dark(*gtk_theme_variable) ? Theme::dark : Theme::light;
    const bool dark = gtk_theme_variable->substr(colon + 1) == "dark" ||
                      ends_dark(gtk_theme_variable->substr(0, colon));
    return dark ? Theme::dark : Theme::light;
  }
  return prefer_dark || ends_dark(theme_name) ? Theme::dark : Theme::light;
}

Theme desktop_theme() {
  char* name = nullptr;
  gboolean prefer_dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, "gtk-application-prefer-dark-theme",
               &prefer_dark, nullptr);
  const std::string theme_name = take_string(name);
  const char* variable = std::getenv("GTK_THEME");
  return theme_of(variable != nullptr ? std::optional<std::string_view>(variable) : std::nullopt, theme_name,
                  prefer_dark != FALSE);
}

}  // namespace trellis::gtk
