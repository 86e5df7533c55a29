/*
 * Builds GTK widgets from a MenuLayout by mutual recursion: fill_menu makes one widget per entry,
 * and item_widget calls fill_menu again for a submenu. One build shares a single callback among
 * its items, while each chosen item hands over its own MenuChoice. A popup goes from
 * build_gtk_menu to popup_menu_at, which takes over the caller's reference and gives it up at once
 * on failure or from an idle callback after closing. same_layout walks two models with the same
 * recursion and touches no widget.
 */
#include "platform/gtk/menus.hpp"

#include <array>
#include <memory>
#include <utility>

#include "platform/gtk/gobject.hpp"
#include "platform/gtk/pixbuf.hpp"

namespace trellis::gtk {

namespace {

// Handler data of one item. The shared pointer keeps the callback alive for as long as an item's
// handler exists, well after the build function has returned.
struct ItemActivation {
  std::shared_ptr<const MenuActivation> on_activate;
  MenuChoice choice;
};

void on_item_activate(GtkMenuItem*, gpointer data) {
  const auto* activation = static_cast<const ItemActivation*>(data);
  (*activation->on_activate)(activation->choice);
}

// Destroying takes the menu out of GTK's hands; the unref then drops the reference that
// build_gtk_menu took. As an idle callback it must run only once, hence G_SOURCE_REMOVE.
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

// What every item of one menu, its submenus included, is made with.
struct Making {
  std::shared_ptr<const MenuActivation> on_activate;
  // The window's group for a menu bar, whose accelerators then work; a popup
  // only shows them.
  GtkAccelGroup* accelerators = nullptr;
};

// Declared early because item_widget and fill_menu call each other.
void fill_menu(GtkMenuShell* shell, const MenuLayout& layout, const Making& making);

// The label of an item with an image: the image, then the text.
GtkWidget* icon_label(GtkWidget* item, const std::string& text, const RgbaImage& icon, GtkWidget** label) {
  *label = gtk_accel_label_new(text.c_str());
  // The label fills the rest of the box, so without this its text would be centred there instead
  // of starting beside the image.
  gtk_label_set_xalign(GTK_LABEL(*label), 0.0F);
  // The label sits inside a box of our own, so it has to be told which widget's accelerators to
  // display.
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(*label), item);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  // An image that gives no pixbuf, or cannot be scaled, leaves the item with its text alone.
  if (const auto pixbuf = pixbuf_of(icon)) {
    int width = 16;
    int height = 16;
    gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &width, &height);
    // Width and height are scaled separately: at a menu icon size of 16 by 16, a 64 by 32 image
    // becomes square.
    Ref<GdkPixbuf> fitted(gdk_pixbuf_scale_simple(pixbuf.get(), width, height, GDK_INTERP_BILINEAR));
    if (fitted) gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(fitted.get()), FALSE, FALSE, 0);
  }
  gtk_box_pack_start(GTK_BOX(box), *label, TRUE, TRUE, 0);
  gtk_widget_show_all(box);
  return box;
}

GtkWidget* item_widget(const MenuItemOptions& item, const Making& making) {
  GtkWidget* widget = nullptr;
  GtkWidget* label = nullptr;
  // A set `checked`, even to false, wins over an icon: an item with both shows just the check
  // mark.
  if (item.checked) {
    widget = gtk_check_menu_item_new_with_label(item.text.c_str());
    // Set before the handler is connected: GTK activates an item whose mark
    // changes.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), *item.checked ? TRUE : FALSE);
  } else if (item.icon) {
    widget = gtk_menu_item_new();
    gtk_container_add(GTK_CONTAINER(widget), icon_label(widget, item.text, *item.icon, &label));
  } else {
    widget = gtk_menu_item_new_with_label(item.text.c_str());
  }
  // The with_label constructors make the label themselves, as the item's only child.
  if (label == nullptr) label = gtk_bin_get_child(GTK_BIN(widget));
  gtk_widget_set_sensitive(widget, item.enabled ? TRUE : FALSE);
  if (item.submenu) {
    // The submenu opens from the item, which is never chosen itself.
    GtkWidget* submenu = gtk_menu_new();
    // Nested items get the same callback and accelerator group as the top level.
    fill_menu(GTK_MENU_SHELL(submenu), *item.submenu, making);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
    return widget;
  }
  if (item.accelerator) {
    const auto accelerator = gtk_accelerator_of(*item.accelerator);
    // With a group the key works and the item's label shows it; without one the text is merely
    // written into the label. A key of 0 shows nothing.
    if (accelerator.key != 0 && making.accelerators != nullptr) {
      gtk_widget_add_accelerator(widget, "activate", making.accelerators, accelerator.key,
                                 accelerator.modifiers, GTK_ACCEL_VISIBLE);
    } else if (accelerator.key != 0 && GTK_IS_ACCEL_LABEL(label)) {
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), accelerator.key, accelerator.modifiers);
    }
  }
  // The closure owns the ItemActivation and deletes it when the handler goes away, at the latest
  // with the widget.
  g_signal_connect_data(widget, "activate", G_CALLBACK(on_item_activate),
                        new ItemActivation{making.on_activate, MenuChoice{item.id, item.page_item}},
                        [](gpointer data, GClosure*) { delete static_cast<ItemActivation*>(data); },
                        GConnectFlags(0));
  return widget;
}

// An entry that is not a MenuItemOptions becomes a separator. New widgets start hidden, so each is
// shown before the shell takes it.
void fill_menu(GtkMenuShell* shell, const MenuLayout& layout, const Making& making) {
  for (const auto& entry : layout.entries) {
    const auto* item = std::get_if<MenuItemOptions>(&entry);
    GtkWidget* widget = item != nullptr ? item_widget(*item, making) : gtk_separator_menu_item_new();
    gtk_widget_show(widget);
    gtk_menu_shell_append(shell, widget);
  }
}

// Ids and page items count although they are not visible, since they decide what a choice reports.
// An unset `checked` differs from false, because it makes another kind of widget.
bool same_item(const MenuItemOptions& a, const MenuItemOptions& b) {
  if (a.id != b.id || a.text != b.text || a.enabled != b.enabled || a.accelerator != b.accelerator ||
      a.page_item != b.page_item || a.checked != b.checked || !same_image(a.icon, b.icon) ||
      (a.submenu == nullptr) != (b.submenu == nullptr)) {
    return false;
  }
  // Both submenus are present here: the test above has already turned away a pair where just one
  // is null.
  return a.submenu == nullptr || same_layout(*a.submenu, *b.submenu);
}

}  // namespace

// Matching is exact and case-sensitive: "Q" gives "q", but a lower-case "q" gives none.
std::optional<std::string> gdk_key_name(std::string_view key) {
  if (key.size() == 1) {
    const char c = key.front();
    if (c >= 'A' && c <= 'Z') return std::string(1, static_cast<char>(c - 'A' + 'a'));
    if (c >= '0' && c <= '9') return std::string(key);
  }
  // The number's range is not checked here: "F99" passes, and gtk_accelerator_of turns it into 0
  // because GDK knows no such key.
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
    // GDK's answer for an unknown name becomes 0, so callers have one value to test. The modifiers
    // are still filled in then.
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
  GtkWidget* menu = gtk_menu_new();
  // A new widget's reference is floating; sinking it makes the caller the owner until release_menu
  // drops it.
  g_object_ref_sink(menu);
  fill_menu(GTK_MENU_SHELL(menu), layout,
            Making{std::make_shared<const MenuActivation>(std::move(on_activate)), nullptr});
  return menu;
}

GtkWidget* build_gtk_menu_bar(const MenuLayout& layout, GtkAccelGroup* accelerators,
                              MenuActivation on_activate) {
  GtkWidget* bar = gtk_menu_bar_new();
  // Sunk as for a popup, so a container that packs the bar adds its own reference beside the
  // caller's.
  g_object_ref_sink(bar);
  fill_menu(GTK_MENU_SHELL(bar), layout,
            Making{std::make_shared<const MenuActivation>(std::move(on_activate)), accelerators});
  return bar;
}

bool popup_menu_at(GtkWidget* menu, GdkWindow* over, int x, int y) {
  const GdkRectangle at{x, y, 1, 1};
  // A command or a tray call brings no input event of its own; GTK takes the
  // grab's device and time from this one.
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  // gdk_event_free drops the event's reference to its window, so the event needs one of its own.
  trigger->button.window = GDK_WINDOW(g_object_ref(over));
  trigger->button.send_event = TRUE;
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = GDK_BUTTON_SECONDARY;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(over));
  if (GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr) {
    gdk_event_set_device(trigger, pointer);
  }
  // Both anchors are the north-west corner, which puts the menu's top-left corner on (x, y).
  gtk_menu_popup_at_rect(GTK_MENU(menu), over, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         trigger);
  gdk_event_free(trigger);
  // GTK reports no failure: a menu it could not show (no grab) stays hidden.
  if (!gtk_widget_get_visible(menu)) {
    // The menu may be gone after this, so the caller must not use it once false is returned.
    release_menu(menu);
    return false;
  }
  // Connected only once the menu is known to be visible, so that a failed popup is not released a
  // second time from the idle callback.
  g_signal_connect(menu, "deactivate", G_CALLBACK(on_menu_deactivate), nullptr);
  return true;
}

// Order matters: an item and a separator differ from a separator and an item at index 0, where one
// pointer is null. Two separators always match.
bool same_layout(const MenuLayout& a, const MenuLayout& b) {
  if (a.entries.size() != b.entries.size()) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    const auto* first = std::get_if<MenuItemOptions>(&a.entries[i]);
    const auto* second = std::get_if<MenuItemOptions>(&b.entries[i]);
    if ((first == nullptr) != (second == nullptr)) return false;
    if (first != nullptr && !same_item(*first, *second)) return false;
  }
  return true;
}

}  // namespace trellis::gtk
