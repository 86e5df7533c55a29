// The tray group through the page-command road: a page's own tray icons
// beside the program's, and the program's icon, which pages may change but
// not remove.

#include <gtest/gtest.h>

#include "platform/core/menu.hpp"
#include "platform/core/tray_builder.hpp"
#include "resources/resources.hpp"
#include "tests/platform/ipc/page_fixture.hpp"

namespace trellis {
namespace {

// The program's own tray icon "tray", with a menu of one item "quit", built
// as setup builds it.
class TrayGroup : public testing::PageFixture {
 protected:
  // The base fixture has already built the application when this runs, so the icon exists before
  // any page command is sent.
  TrayGroup() {
    const auto app = app_->handle();
    MenuItemOptions quit;
    quit.id = "quit";
    quit.text = "Quit";
    auto menu = create_menu(app, {create_menu_item(app, quit).value()}).value();
    auto builder = new_tray_builder("tray");
    set_tray_tooltip(builder, "Brindell");
    set_tray_menu(builder, menu);
    // The handler holds its own share of the list, so the list lasts as long as either the handler
    // or the fixture needs it.
    set_tray_event_handler(builder, [heard = program_tray_events_](const TrayIcon&, const TrayEvent& event) {
      heard->push_back(event.tray_id);
    });
    EXPECT_TRUE(build_tray(std::move(builder), app));
  }

  // The ids of a tray menu's items.
  static std::vector<std::string> menu_ids(const TrayOptions& tray) {
    std::vector<std::string> ids;
    if (!tray.menu) return ids;
    for (const auto& entry : tray.menu->entries) {
      if (const auto* item = std::get_if<MenuItemOptions>(&entry)) ids.push_back(item->id);
    }
    return ids;
  }

  // Touched on the event-loop thread only, and read once the loop has ended.
  std::shared_ptr<std::vector<std::string>> program_tray_events_ = std::make_shared<std::vector<std::string>>();
};

// The program's own icon as an array of byte values, which is how a page hands over an image file.
// A plain number in the same place, such as `icon` 1 below, names an image resource instead.
Json png_bytes() {
  const auto png = brindell::resources::tray_icon_png();
  return Json(std::vector<std::uint8_t>(png.begin(), png.end()));
}

TEST_F(TrayGroup, APagesIconIsMadeChangedAndRemoved) {
  run([&] {
    (void)value("plugin:image|new", Json{{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
    (void)value("plugin:menu|new", Json{{"kind", "MenuItem"}, {"options", {{"id", "hello"}, {"text", "Hello"}}}});
    (void)value("plugin:menu|new", Json{{"kind", "Menu"}, {"options", {{"items", {{2, "MenuItem"}}}}}});
    // The rows run in order and count on the numbers just given: image 1, item 2 and menu 3 make
    // the first icon 4 and the second 5, which gets the id tray-1 because it asked for none. The
    // setters then change 4, and get_by_id answers with that same number instead of a new one. The
    // rows that end in an error must leave the icon as the setters left it, which the checks
    // afterwards read from the desktop.
    expect_answers({
        {"plugin:tray|new",
         Json{{"options", {{"id", "extra"}, {"tooltip", "Extra"}, {"icon", 1}, {"menu", {3, "Menu"}},
                           {"iconAsTemplate", true}, {"showMenuOnLeftClick", false}}},
              {"handler", 9}},
         "{\"id\":\"extra\",\"rid\":4}"},
        {"plugin:tray|new", Json{{"options", Json::object()}, {"handler", 10}}, "{\"id\":\"tray-1\",\"rid\":5}"},
        {"plugin:tray|get_by_id", Json{{"id", "extra"}}, "4"},
        {"plugin:tray|set_title", Json{{"rid", 4}, {"title", "Three"}}, "null"},
        {"plugin:tray|set_tooltip", Json{{"rid", 4}, {"tooltip", nullptr}}, "null"},
        {"plugin:tray|set_visible", Json{{"rid", 4}, {"visible", false}}, "null"},
        {"plugin:tray|set_temp_dir_path", Json{{"rid", 4}, {"path", "/run/icons"}}, "null"},
        {"plugin:tray|set_show_menu_on_right_click", Json{{"rid", 4}, {"onRight", false}}, "null"},
        {"plugin:tray|set_icon_with_as_template", Json{{"rid", 4}, {"icon", png_bytes()}, {"asTemplate", true}}, "null"},
        {"plugin:tray|set_icon_as_template", Json{{"rid", 4}, {"asTemplate", false}}, "null"},
        {"plugin:tray|set_native_icon", Json{{"rid", 4}, {"name", "NSStatusAvailable"}}, "null"},
        {"plugin:tray|show_menu", Json{{"rid", 4}}, "null"},

        {"plugin:tray|new", Json{{"options", {{"id", "extra"}}}, {"handler", 11}},
         "error: a tray icon with the id \"extra\" exists"},
        {"plugin:tray|new", Json{{"options", {{"id", "tray"}}}, {"handler", 11}},
         "error: a tray icon with the id \"tray\" exists"},
        {"plugin:tray|new", Json{{"options", Json::object()}}, "error: command plugin:tray|new missing required key handler"},
        {"plugin:tray|new", Json{{"options", {{"menu", {2, "MenuItem"}}}}, {"handler", 11}},
         "error: the menu of a tray icon is a Menu or a Submenu"},
        {"plugin:tray|new", Json{{"options", {{"tooltip", 5}}}, {"handler", 11}},
         "error: invalid args `options` for command `plugin:tray|new`: invalid type: integer `5`, expected a string"},
        {"plugin:tray|set_visible", Json{{"rid", 4}}, "error: command plugin:tray|set_visible missing required key visible"},
        {"plugin:tray|set_icon_as_template", Json{{"rid", 4}},
         "error: command plugin:tray|set_icon_as_template missing required key asTemplate"},
        {"plugin:tray|set_tooltip", Json{{"rid", 1}, {"tooltip", "x"}}, "error: resource 1 is not a tray icon"},
        {"plugin:tray|set_tooltip", Json{{"rid", 42}, {"tooltip", "x"}}, "error: resource 42 does not exist"},
        {"plugin:tray|set_icon", Json{{"rid", 4}, {"icon", {1, 2}}}, "error: the image is neither a PNG nor an ICO file"},
    });
    const auto extra = desktop().tray("extra");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->title, "Three");
    // The icon was made with the tooltip "Extra"; setting null takes it away instead of being
    // refused as a wrong type.
    EXPECT_FALSE(extra->tooltip);
    EXPECT_FALSE(extra->visible);
    EXPECT_EQ(extra->icon_directory, "/run/icons");
    // The left click was turned off when the icon was made, the right click by its own operation
    // afterwards.
    EXPECT_FALSE(extra->menu_on_left_click);
    EXPECT_FALSE(extra->menu_on_right_click);
    ASSERT_TRUE(extra->icon);
    // The icon began with image 1, which is one pixel wide, so a width of 44 can only come from
    // the PNG. The two bytes sent at the end of the rows were refused and did not replace it.
    EXPECT_EQ(extra->icon->width, 44U) << "the image of set_icon_with_as_template";
    EXPECT_EQ(menu_ids(*extra), std::vector<std::string>{"hello"});
    EXPECT_EQ(desktop().snapshot().shown_tray_menus, std::vector<std::string>{"extra"});
    // These are "tray", "extra" and "tray-1"; none of the refused `new` commands left an icon
    // behind.
    EXPECT_EQ(desktop().snapshot().trays.size(), 3U) << "beside the program's own";

    // Its events and its menu's clicks reach the page over their channels.
    desktop().user_tray_event(TrayEvent{TrayEventKind::click, MouseButton::right, ButtonState::up, "extra",
                                        {5, 6}, {1, 2}, {22, 24}});
    // An enter event has no button, so the one given here must not show in the message. The empty
    // rectangle is still sent, as zeros.
    desktop().user_tray_event(TrayEvent{TrayEventKind::enter, MouseButton::left, ButtonState::up, "extra", {5, 6}, {}, {}});
    settle();
    // Both messages go out on channel 9, the handler given when the icon was made, and are
    // numbered from 0.
    EXPECT_EQ(channel_messages("widget"),
              (std::vector<std::string>{
                  "9 0 {\"button\":\"Right\",\"buttonState\":\"Up\",\"id\":\"extra\",\"position\":{\"x\":5,\"y\":6},"
                  "\"rect\":{\"position\":{\"x\":1,\"y\":2},\"size\":{\"height\":24,\"width\":22}},\"type\":\"Click\"}",
                  "9 1 {\"id\":\"extra\",\"position\":{\"x\":5,\"y\":6},\"rect\":{\"position\":{\"x\":0,\"y\":0},"
                  "\"size\":{\"height\":0,\"width\":0}},\"type\":\"Enter\"}"}));

    // Another page neither finds nor removes it.
    EXPECT_EQ(send("plugin:tray|get_by_id", Json{{"id", "extra"}}, main_), "null");
    // The answer is null whether or not there was something to remove, so only the desktop can
    // show that the icon is still there.
    EXPECT_EQ(send("plugin:tray|remove_by_id", Json{{"id", "extra"}}, main_), "null");
    EXPECT_TRUE(desktop().tray("extra"));

    // What the desktop does not carry out changes nothing.
    desktop().set_failing(headless::Operation::update_tray, true);
    // The number in the expected text is taken from the enum, so that adding an operation to it
    // does not break this check.
    EXPECT_EQ(send("plugin:tray|set_title", Json{{"rid", 4}, {"title", "Four"}}),
              "error: simulated failure of operation " + std::to_string(static_cast<int>(headless::Operation::update_tray)));
    desktop().set_failing(headless::Operation::update_tray, false);
    EXPECT_EQ(desktop().tray("extra")->title, "Three");
    // An unrelated change that succeeds. If the refused "Four" had been stored, this update would
    // carry it to the desktop, and the title read next would show it.
    EXPECT_EQ(send("plugin:tray|set_visible", Json{{"rid", 4}, {"visible", true}}), "null");
    EXPECT_EQ(desktop().tray("extra")->title, "Three") << "the failed change is not kept for the next";

    // Removing by id also ends the number 4, so the setter fails afterwards. Removing the same id
    // again is no error and answers null.
    expect_answers({
        {"plugin:tray|remove_by_id", Json{{"id", "extra"}}, "null"},
        {"plugin:tray|get_by_id", Json{{"id", "extra"}}, "null"},
        {"plugin:tray|set_title", Json{{"rid", 4}, {"title", "x"}}, "error: resource 4 does not exist"},
        {"plugin:tray|remove_by_id", Json{{"id", "extra"}}, "null"},
        {"plugin:tray|remove_by_id", Json::object(), "error: command plugin:tray|remove_by_id missing required key id"},
    });
    EXPECT_FALSE(desktop().tray("extra"));
  });
}

TEST_F(TrayGroup, APageChangesTheProgramsIconButNeverRemovesIt) {
  run([&] {
    (void)value("plugin:menu|new",
                Json{{"kind", "MenuItem"}, {"options", {{"id", "page"}, {"text", "Page"}}}, {"handler", 3}});
    (void)value("plugin:menu|new", Json{{"kind", "Menu"}, {"options", {{"items", {{1, "MenuItem"}}}}}});
    // Item 1 and menu 2 are the page's own, and looking up the program's icon gives the page the
    // number 3 for it. Removing the icon by id is refused, while closing 3 succeeds and only gives
    // up the page's hold on it.
    expect_answers({
        {"plugin:tray|get_by_id", Json{{"id", "tray"}}, "3"},
        {"plugin:tray|get_by_id", Json{{"id", "nowhere"}}, "null"},
        {"plugin:tray|set_tooltip", Json{{"rid", 3}, {"tooltip", "Changed"}}, "null"},
        {"plugin:tray|set_icon", Json{{"rid", 3}, {"icon", png_bytes()}}, "null"},
        {"plugin:tray|set_menu", Json{{"rid", 3}, {"menu", {2, "Menu"}}}, "null"},
        {"plugin:tray|remove_by_id", Json{{"id", "tray"}}, "error: the tray icon \"tray\" is the program's own and stays"},
        {"plugin:resources|close", Json{{"rid", 3}}, "null"},
    });
    // Read after the page closed its number, so this also shows that the icon and the changes made
    // to it outlast that close.
    auto tray = desktop().tray("tray");
    ASSERT_TRUE(tray);
    EXPECT_EQ(tray->tooltip, "Changed");
    EXPECT_EQ(menu_ids(*tray), std::vector<std::string>{"page"});

    // The page's item answers the page; the icon's own events still reach
    // the program's handler.
    desktop().user_click_page_menu_item(std::get<MenuItemOptions>(tray->menu->entries[0]).page_item);
    desktop().user_tray_event(TrayEvent{TrayEventKind::double_click, MouseButton::left, ButtonState::up, "tray", {}, {}, {}});
    settle();
    // The 3 is the handler given with the menu item, not the icon's number, which happens to be 3
    // as well. The double click on the icon is missing here because it belongs to the program.
    EXPECT_EQ(channel_messages("widget"), std::vector<std::string>{"3 0 \"page\""});

    // When the page goes, the icon shows the program's menu again and keeps
    // the rest of what the page changed.
    navigate(widget_, "http://localhost:5173/next");
    tray = desktop().tray("tray");
    ASSERT_TRUE(tray);
    // The page's menu is released with its document, so the icon cannot go on showing it. The
    // tooltip is plain text that depends on no resource and stays.
    EXPECT_EQ(menu_ids(*tray), std::vector<std::string>{"quit"});
    EXPECT_EQ(tray->tooltip, "Changed");
    desktop().user_click_menu_item("quit");
    settle();
    // The program's menu must work again and not merely be listed, so its item is clicked and has
    // to reach the program.
    EXPECT_EQ(program_menu_events(), std::vector<std::string>{"quit"});
  });
  // Only the double click is an event of the icon itself; the clicks on menu items are reported
  // elsewhere.
  EXPECT_EQ(*program_tray_events_, std::vector<std::string>{"tray"});
}

// Closing the window has to remove its page's icon from the desktop but leave the program's. The
// id can then be used by another page, while numbers go on: the second "main-icon" is resource 2,
// not 1 again.
TEST_F(TrayGroup, APagesIconsGoWhenItsWindowCloses) {
  run([&] {
    EXPECT_EQ(send("plugin:tray|new", Json{{"options", {{"id", "main-icon"}}}, {"handler", 1}}, main_),
              "{\"id\":\"main-icon\",\"rid\":1}");
    ASSERT_TRUE(desktop().tray("main-icon"));
    desktop().user_close_window(main_);
    settle();
    EXPECT_FALSE(desktop().tray("main-icon"));
    EXPECT_TRUE(desktop().tray("tray"));
    // The id is free again.
    EXPECT_EQ(send("plugin:tray|new", Json{{"options", {{"id", "main-icon"}}}, {"handler", 1}}),
              "{\"id\":\"main-icon\",\"rid\":2}");
  });
}

}  // namespace
}  // namespace trellis
