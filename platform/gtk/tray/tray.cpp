#include "platform/gtk/tray/tray.hpp"

#include "platform/gtk/menus.hpp"
#include "platform/gtk/tray/status_icon.hpp"
#include "platform/gtk/tray/status_notifier_item.hpp"

namespace trellis::gtk {

namespace {

guint double_click_time() {
  gint milliseconds = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &milliseconds, nullptr);
  return static_cast<guint>(std::max(1, milliseconds));
}

}  // namespace

Tray::Tray(TrayOptions options, TrayCallbacks callbacks)
    : options_(std::move(options)), callbacks_(std::move(callbacks)) {}

Result<std::unique_ptr<Tray>> Tray::create(TrayOptions options, TrayCallbacks callbacks) {
  std::unique_ptr<Tray> tray(new Tray(std::move(options), std::move(callbacks)));
  Tray* self = tray.get();
  tray->icon_ = std::make_unique<StatusIcon>(
      tray->options_, IconCallbacks{[self](MouseButton button, PhysicalPosition at) {
        switch (button) {
          case MouseButton::left:
            self->left_click(at);
            break;
          case MouseButton::right:
            self->right_click(at);
            break;
          case MouseButton::middle:
            self->middle_click(at);
            break;
        }
      }});
  auto item = StatusNotifierItem::start(
      tray->options_,
      ItemCallbacks{
          .activate = [self](PhysicalPosition at) { self->left_click(at); },
          .secondary_activate = [self](PhysicalPosition at) { self->middle_click(at); },
          .context_menu = [self](PhysicalPosition at) { self->right_click(at); },
          .menu = [self](const std::string& id) { self->callbacks_.menu(id); },
          .watched = [self](bool watched) { self->set_watched(watched); },
      });
  if (item) {
    tray->item_ = std::move(*item);
  } else {
    // Without a session bus only the XEmbed tray can show the icon.
    tray->set_watched(false);
  }
  return tray;
}

Tray::~Tray() {
  if (click_wait_ != 0) g_source_remove(click_wait_);
}

void Tray::set_watched(bool watched) {
  if (icon_) icon_->set_visible(!watched);
}

void Tray::deliver(TrayEventKind kind, MouseButton button, PhysicalPosition at) {
  if (!callbacks_.event) return;
  callbacks_.event(TrayEvent{kind, button, ButtonState::up, options_.id, at});
}

void Tray::left_click(PhysicalPosition at) {
  deliver(TrayEventKind::click, MouseButton::left, at);
  if (click_wait_ != 0) {
    // The second click within the double-click time: no menu.
    g_source_remove(click_wait_);
    click_wait_ = 0;
    deliver(TrayEventKind::double_click, MouseButton::left, at);
    return;
  }
  click_wait_ = g_timeout_add(double_click_time(), on_single_click, this);
}

gboolean Tray::on_single_click(gpointer self) {
  auto* tray = static_cast<Tray*>(self);
  tray->click_wait_ = 0;
  if (tray->options_.menu_on_left_click) tray->popup_menu();
  return G_SOURCE_REMOVE;
}

void Tray::right_click(PhysicalPosition at) {
  deliver(TrayEventKind::click, MouseButton::right, at);
  if (options_.menu_on_right_click) popup_menu();
}

void Tray::middle_click(PhysicalPosition at) { deliver(TrayEventKind::click, MouseButton::middle, at); }

void Tray::popup_menu() {
  if (!options_.menu) return;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return;
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GtkWidget* menu = build_gtk_menu(*options_.menu, callbacks_.menu);
  // A tray menu that cannot be shown has nobody to tell.
  (void)popup_menu_at(menu, gdk_get_default_root_window(), x, y);
}

}  // namespace trellis::gtk
