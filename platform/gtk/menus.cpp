#include "platform/gtk/menus.hpp"

#include <array>
#include <memory>
#include <utility>

namespace trellis::gtk {

namespace {

struct ItemActivation {
  std::shared_ptr<const MenuActivation> on_activate;
  std::string id;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
  const auto* activation = static_cast<const ItemActivation*>(data);
  (*activation->on_activate)(activation->id);
}

gboolean release_menu(gpointer menu) {
  gtk_widget_destroy(GTK_WIDGET(menu));
  g_object_unref(menu);
  return G_SOURCE_REMOVE;
}

// After the item's activation has been delivered: GTK deactivates the menu
// before it activates the chosen item.
void on_menu_deactivate(GtkMenuShell* menu, gpointer) {
  g_idle_add(release_menu, menu);
}

}  // namespace

std::optional<std::string> gdk_key_name(std::string_view key) {
  if (key.size() == 1) {
    const char c = key.front();
    if (c >= 'A' && c <= 'Z') return std::string(1, static_cast<char>(c - 'A' + 'a'));
    if (c >= '0' && c <= '9') return std::string(key);
  }
  if (key.size() >= 2 && key.front() == 'F' && key.find_first_not_of("0123456789", 1) == std::string_view::npos) {
    return std::string(key);
  }
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kNames{{
      {"Space", "space"},         {"Tab", "Tab"},
      {"Enter", "Return"},        {"Escape", "Escape"},
      {"Backspace", "BackSpace"}, {"Delete", "Delete"},
      {"Insert", "Insert"},       {"Home", "Home"},
      {"End", "End"},             {"PageUp", "Page_Up"},
      {"PageDown", "Page_Down"},  {"Up", "Up"},
      {"Down", "Down"},           {"Left", "Left"},
      {"Right", "Right"},         {"Plus", "plus"},
      {"Minus", "minus"},         {"Equal", "equal"},
      {"Comma", "comma"},         {"Period", "period"},
      {"Slash", "slash"},         {"Backslash", "backslash"},
      {"Semicolon", "semicolon"}, {"Quote", "apostrophe"},
      {"Backquote", "grave"},     {"BracketLeft", "bracketleft"},
      {"BracketRight", "bracketright"}, {"PrintScreen", "Print"},
  }};
  for (const auto& [canonical, name] : kNames) {
    if (key == canonical) return std::string(name);
  }
  if (key == "Pause") return std::string("Pause");
  return std::nullopt;
}

GtkAccelerator gtk_accelerator_of(const Accelerator& accelerator) {
  GtkAccelerator result;
  if (auto name = gdk_key_name(accelerator.key)) {
    const guint key = gdk_keyval_from_name(name->c_str());
    result.key = key == GDK_KEY_VoidSymbol ? 0 : key;
  }
  const auto has = [&](Modifier modifier) {
    return (accelerator.modifiers & static_cast<std::uint8_t>(modifier)) != 0;
  };
  unsigned mask = 0;
  if (has(Modifier::shift)) mask |= GDK_SHIFT_MASK;
  if (has(Modifier::control)) mask |= GDK_CONTROL_MASK;
  if (has(Modifier::alt)) mask |= GDK_MOD1_MASK;
  if (has(Modifier::super)) mask |= GDK_SUPER_MASK;
  result.modifiers = static_cast<GdkModifierType>(mask);
  return result;
}

GtkWidget* build_gtk_menu(const MenuLayout& layout, MenuActivation on_activate) {
  const auto shared = std::make_shared<const MenuActivation>(std::move(on_activate));
  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  for (const auto& entry : layout.entries) {
    GtkWidget* widget = nullptr;
    if (const auto* item = std::get_if<MenuItemOptions>(&entry)) {
      widget = gtk_menu_item_new_with_label(item->text.c_str());
      gtk_widget_set_sensitive(widget, item->enabled ? TRUE : FALSE);
      if (item->accelerator) {
        const auto accelerator = gtk_accelerator_of(*item->accelerator);
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
        if (accelerator.key != 0 && GTK_IS_ACCEL_LABEL(label)) {
          gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), accelerator.key, accelerator.modifiers);
        }
      }
      g_signal_connect_data(widget, "activate", G_CALLBACK(on_item_activate),
                            new ItemActivation{shared, item->id},
                            [](gpointer data, GClosure*) { delete static_cast<ItemActivation*>(data); },
                            GConnectFlags(0));
    } else {
      widget = gtk_separator_menu_item_new();
    }
    gtk_widget_show(widget);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
  }
  return menu;
}

bool popup_menu_at(GtkWidget* menu, GdkWindow* over, int x, int y) {
  const GdkRectangle at{x, y, 1, 1};
  // A command or a tray call brings no input event of its own; GTK takes the
  // grab's device and time from this one.
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  trigger->button.window = GDK_WINDOW(g_object_ref(over));
  trigger->button.send_event = TRUE;
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = GDK_BUTTON_SECONDARY;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(over));
  if (GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr) {
    gdk_event_set_device(trigger, pointer);
  }
  gtk_menu_popup_at_rect(GTK_MENU(menu), over, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         trigger);
  gdk_event_free(trigger);
  // GTK reports no failure: a menu it could not show (no grab) stays hidden.
  if (!gtk_widget_get_visible(menu)) {
    release_menu(menu);
    return false;
  }
  g_signal_connect(menu, "deactivate", G_CALLBACK(on_menu_deactivate), nullptr);
  return true;
}

}  // namespace trellis::gtk
