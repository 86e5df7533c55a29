// The GTK desktop's small translations: accelerator keys to GDK's names,
// RGBA pixels to GDK's images and to the tray protocol's pixmaps and labels, the
// desktop's theme, the tray items' addresses on the bus.

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "platform/core/accelerator.hpp"
#include "platform/gtk/menus.hpp"
#include "platform/gtk/open_desktop.hpp"
#include "platform/gtk/tray/dbus_menu.hpp"
#include "platform/gtk/tray/status_notifier_item.hpp"
#include "platform/gtk/pixbuf.hpp"
#include "platform/gtk/theme.hpp"
#include "platform/lib/json.hpp"

namespace {

using namespace trellis::gtk;

TEST(Accelerators, TheirKeysHaveGdkNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Q", "q"},          {"7", "7"},         {"F5", "F5"},          {"F24", "F24"},
      {"Space", "space"},  {"Enter", "Return"}, {"PageUp", "Page_Up"}, {"Backspace", "BackSpace"},
      {"Plus", "plus"},    {"Quote", "apostrophe"}, {"Backquote", "grave"}, {"PrintScreen", "Print"},
  };
  for (const auto& [key, name] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(gdk_key_name(key), std::optional<std::string>(name));
    // Checks the table itself: GDK gives GDK_KEY_VoidSymbol for a name it does not know, so a
    // misspelt expected name fails here even if gdk_key_name returned the same misspelling.
    EXPECT_NE(gdk_keyval_from_name(name), static_cast<guint>(GDK_KEY_VoidSymbol));
  }
  EXPECT_EQ(gdk_key_name("NoSuchKey"), std::nullopt);
}

TEST(Accelerators, CmdOrCtrlQIsShownAsCtrlQ) {
  const auto accelerator = trellis::parse_accelerator("CmdOrCtrl+Q");
  ASSERT_TRUE(accelerator.has_value());
  const auto gtk = gtk_accelerator_of(*accelerator);
  EXPECT_EQ(gtk.key, static_cast<guint>(GDK_KEY_q));
  EXPECT_EQ(gtk.modifiers, GDK_CONTROL_MASK);
  // GTK returns a newly allocated string for the label, so an owning type has to hold it and free
  // it.
  const trellis::gtk::OwnedString label(gtk_accelerator_get_label(gtk.key, gtk.modifiers));
  EXPECT_STREQ(label.get(), "Ctrl+Q");
  EXPECT_EQ(dbusmenu_shortcut(*accelerator), (std::vector<std::string>{"Control", "q"}));

  // The modifiers are given in an unusual order on purpose of the check below: the shortcut lists
  // them in a fixed order, Control, Alt, Shift, Super, with the key last, whatever the order in
  // the text. GDK's name for the Alt bit is GDK_MOD1_MASK.
  const auto every = trellis::parse_accelerator("Super+Alt+Shift+Ctrl+F5");
  ASSERT_TRUE(every.has_value());
  EXPECT_EQ(gtk_accelerator_of(*every).modifiers,
            GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
  EXPECT_EQ(dbusmenu_shortcut(*every), (std::vector<std::string>{"Control", "Alt", "Shift", "Super", "F5"}));
}

TEST(TrayMenu, AnUnderscoreOfAnItemsTextIsShownAndMarksNoAccessKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"Open", "Open"}, {"save_as", "save__as"}, {"__init__", "____init____"}, {"_", "__"}, {"", ""},
  };
  for (const auto& [text, label] : cases) {
    SCOPED_TRACE(text);
    // In a menu label a single underscore marks the next character as the access key and a doubled
    // one shows as an underscore. Each one is therefore doubled: the two on either side of "init"
    // become four.
    EXPECT_EQ(dbusmenu_label(text), label);
  }
}

TEST(Pixbuf, IsMadeOnlyOfPixelsThatFillTheImage) {
  // A 2 by 3 image at 4 bytes a pixel needs exactly 24 bytes.
  const auto made = pixbuf_of(trellis::RgbaImage{std::vector<std::uint8_t>(2 * 3 * 4, 0x80), 2, 3});
  ASSERT_TRUE(made);
  EXPECT_EQ(gdk_pixbuf_get_width(made.get()), 2);
  EXPECT_EQ(gdk_pixbuf_get_height(made.get()), 3);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(made.get()));
  // In order: an image without pixels, one byte too few (23), one whole pixel too many (28), and a
  // width of 2^31. That last one would need 2^34 bytes, more than 32 bits can count, and its width
  // does not fit the int that GdkPixbuf uses, so a size check in 32-bit arithmetic would go wrong
  // on it.
  const trellis::RgbaImage wrong[] = {
      {{}, 0, 0},
      {std::vector<std::uint8_t>(2 * 3 * 4 - 1), 2, 3},
      {std::vector<std::uint8_t>(2 * 3 * 4 + 4), 2, 3},
      {std::vector<std::uint8_t>(16), 0x80000000u, 2},
  };
  for (const auto& image : wrong) {
    SCOPED_TRACE(image.pixels.size());
    EXPECT_FALSE(pixbuf_of(image));
  }
}

TEST(TrayPixmap, PixelsAreAlphaFirstInNetworkOrder) {
  // The fourth byte of each pixel moves to the front and the other three keep their order: 11 22
  // 33 44 becomes 44 11 22 33.
  EXPECT_EQ(argb_pixmap({0x11, 0x22, 0x33, 0x44, 0xaa, 0xbb, 0xcc, 0xdd}),
            (std::vector<std::uint8_t>{0x44, 0x11, 0x22, 0x33, 0xdd, 0xaa, 0xbb, 0xcc}));
  // A short last pixel is no pixel.
  EXPECT_EQ(argb_pixmap({1, 2, 3, 4, 5, 6}), (std::vector<std::uint8_t>{4, 1, 2, 3}));
}

TEST(Theme, GtkThemeWinsOverTheSettingsAndNamesTheVariant) {
  using trellis::Theme;
  // The variable is absent when unset, which is kept apart from an empty string; the name and the
  // dark preference are the desktop's settings.
  struct Case {
    std::optional<std::string_view> variable;
    std::string_view name;
    bool prefer_dark;
    Theme theme;
  };
  // Without a variable, either the preference or a name ending in "-dark", in any letter case,
  // gives the dark theme. A variable that is set overrides both settings: "Adwaita" stays light
  // against a dark name and preference. In "Yaru-dark:light" the name's ending outweighs the
  // suffix, and "darkness" is light because merely containing the word is not enough.
  const Case cases[] = {
      {std::nullopt, "Adwaita", false, Theme::light},
      {std::nullopt, "Adwaita", true, Theme::dark},
      {std::nullopt, "Arc-Dark", false, Theme::dark},
      {"", "Adwaita-dark", false, Theme::dark},  // An empty variable is no choice.
      {"Adwaita", "Adwaita-dark", true, Theme::light},
      {"Adwaita:dark", "Adwaita", false, Theme::dark},
      {"Adwaita:light", "Adwaita", true, Theme::light},
      {"Yaru-dark:light", "Adwaita", false, Theme::dark},
      {"HighContrast", "Adwaita", false, Theme::light},
      {"darkness", "Adwaita", false, Theme::light},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable.value_or("(unset)")) + " / " + std::string(c.name));
    EXPECT_EQ(theme_of(c.variable, c.name, c.prefer_dark), c.theme);
  }
}

TEST(TrayItems, TheFirstTakesTheProtocolsPathAndALaterOneAPathOfItsOwn) {
  // Indexes count from 0. The first item has the bare paths, and a later one has its index
  // appended to both, so index 2 ends in "/2". The by_path flag is set just for the item whose
  // path is not the protocol's own.
  const auto first = item_address(0);
  EXPECT_EQ(first.item_path, "/StatusNotifierItem");
  EXPECT_EQ(first.menu_path, "/MenuBar");
  EXPECT_FALSE(first.by_path);
  const auto third = item_address(2);
  EXPECT_EQ(third.item_path, "/StatusNotifierItem/2");
  EXPECT_EQ(third.menu_path, "/MenuBar/2");
  EXPECT_TRUE(third.by_path);
}

TEST(NoDisplay, TheMessageSaysWhyAndHowToRunAllTheSame) {
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {std::nullopt, "no X11 display is named (DISPLAY is not set); "},
      {"", "no X11 display is named (DISPLAY is empty); "},
      {":7", "the X11 display \":7\" cannot be opened; "},
  };
  // Only the reason at the start and the mention of the headless backend are fixed; the wording
  // between them may change. An unset and an empty DISPLAY need different reasons, as the user has
  // to mend different things.
  for (const auto& [display, why] : cases) {
    const auto message = no_display_message(display);
    EXPECT_TRUE(message.starts_with(why)) << message;
    EXPECT_NE(message.find("TRELLIS_BACKEND=headless"), std::string::npos) << message;
  }
}

}  // namespace
