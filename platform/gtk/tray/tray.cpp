/*
 * Joins one Tray to its two front ends, a status icon and, where it could be started, a status
 * notifier item. Clicks from either meet in left_click, right_click and middle_click, which report
 * through deliver; the first two may then open the menu. The flag watched_ decides which front end
 * counts: while it is true, show_icon hides the icon and deliver leaves out the icon's area. The
 * callbacks hold a plain pointer to the Tray, which therefore stays at one heap address and is not
 * copied.
 */
#include "platform/gtk/tray/tray.hpp"

#include "platform/gtk/tray/status_icon.hpp"
#include "platform/gtk/tray/status_notifier_item.hpp"

namespace trellis::gtk {

namespace {

// The 400 stands if the setting is not written. The floor of 1 matters for the cast, since a
// negative value would become a huge guint and the timer would hardly ever fire.
guint double_click_time() {
  gint milliseconds = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &milliseconds, nullptr);
  return static_cast<guint>(std::max(1, milliseconds));
}

}  // namespace

std::string tray_title(const TrayOptions& options) {
  return options.title.value_or(options.tooltip.value_or(options.id));
}

Tray::Tray(TrayOptions options, TrayCallbacks callbacks)
    : options_(std::move(options)), callbacks_(std::move(callbacks)) {}

Result<std::unique_ptr<Tray>> Tray::create(TrayOptions options, unsigned slot, TrayCallbacks callbacks) {
  std::unique_ptr<Tray> tray(new Tray(std::move(options), std::move(callbacks)));
  Tray* self = tray.get();
  // The icon has to exist before the item starts and before set_watched runs, because show_icon
  // dereferences icon_ without a check.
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
      tray->options_, slot,
      ItemCallbacks{
          .activate = [self](PhysicalPosition at) { self->left_click(at); },
          .secondary_activate = [self](PhysicalPosition at) { self->middle_click(at); },
          .context_menu = [self](PhysicalPosition at) { self->right_click(at); },
          .menu = [self](const MenuChoice& choice) { self->callbacks_.menu(choice); },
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
  // A pending timer holds a plain pointer to this tray and would otherwise call on_single_click
  // after the tray is gone.
  if (click_wait_ != 0) g_source_remove(click_wait_);
}

void Tray::update(TrayOptions options) {
  // Stored first, as the calls below all work from options_.
  options_ = std::move(options);
  if (item_) item_->update(options_);
  icon_->show(options_);
  show_icon();
}

void Tray::set_watched(bool watched) {
  watched_ = watched;
  show_icon();
}

void Tray::show_icon() { icon_->set_visible(options_.visible && !watched_); }

void Tray::deliver(TrayEventKind kind, MouseButton button, PhysicalPosition at) {
  if (!callbacks_.event) return;
  TrayEvent event{kind, button, ButtonState::up, options_.id, at, {}, {}};
  // The item's host does not tell where it shows the item.
  if (const auto area = watched_ ? std::nullopt : icon_->area()) {
    event.icon_position = area->position;
    event.icon_size = area->size;
  }
  callbacks_.event(event);
}

void Tray::left_click(PhysicalPosition at) {
  // Each click is reported at once and only the menu waits, so two quick clicks give click, click,
  // double_click.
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
  // Cleared before anything else: the source ends by itself on return, so its number must not be
  // removed later, and the next click has to start a new wait.
  tray->click_wait_ = 0;
  // A tray menu that cannot be shown has nobody to tell.
  if (tray->options_.menu_on_left_click) (void)tray->show_menu();
  return G_SOURCE_REMOVE;
}

void Tray::right_click(PhysicalPosition at) {
  deliver(TrayEventKind::click, MouseButton::right, at);
  if (options_.menu_on_right_click) (void)show_menu();
}

void Tray::middle_click(PhysicalPosition at) { deliver(TrayEventKind::click, MouseButton::middle, at); }

Status Tray::show_menu() {
  if (!options_.menu) return {};
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return fail("the desktop has no pointer to open the menu at");
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GtkWidget* menu = build_gtk_menu(*options_.menu, callbacks_.menu);
  if (!popup_menu_at(menu, gdk_get_default_root_window(), x, y)) return fail("the menu could not be shown");
  return {};
}

}  // namespace trellis::gtk
