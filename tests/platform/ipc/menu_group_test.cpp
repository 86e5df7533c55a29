// The menu group through the page-command road: menus made, changed, popped
// up and attached, their activations reaching the page that made them.

#include <gtest/gtest.h>

#include "tests/platform/ipc/page_fixture.hpp"

namespace trellis {
namespace {

using MenuGroup = testing::PageFixture;

// The entries of a layout, one line each: "-" for a separator, the item's id
// with its state, and a submenu's entries indented.
void describe(const MenuLayout& layout, std::vector<std::string>& out, const std::string& indent = "") {
  for (const auto& entry : layout.entries) {
    // An entry that holds no MenuItemOptions is written as a separator.
    const auto* item = std::get_if<MenuItemOptions>(&entry);
    if (!item) {
      out.push_back(indent + "-");
      continue;
    }
    // Builds lines such as `pin "Pin" unchecked`. The parts follow a fixed order: state, check
    // mark, icon width, accelerator. The tests compare whole lines, so a change here changes their
    // expected texts.
    std::string line = indent + item->id + " \"" + item->text + "\"";
    if (!item->enabled) line += " disabled";
    // `checked` is optional. An item that is no check item has no value and gets neither word,
    // which is different from "unchecked".
    if (item->checked) line += *item->checked ? " checked" : " unchecked";
    if (item->icon) line += " icon " + std::to_string(item->icon->width);
    // Writes the key without its modifiers, so two accelerators on the same key look alike: Undo
    // and Redo both show "+Z" in the default menu.
    if (item->accelerator) line += " +" + item->accelerator->key;
    out.push_back(line);
    // The entries of a submenu come directly after its own line, two spaces deeper for each level.
    if (item->submenu) describe(*item->submenu, out, indent + "  ");
  }
}

std::vector<std::string> lines(const MenuLayout& layout) {
  std::vector<std::string> out;
  describe(layout, out);
  return out;
}

// The key by which the backend reports the activation of the item `id`.
std::uint64_t page_item_of(const MenuLayout& layout, const std::string& id) {
  // Searches depth first and in order, so with a repeated id the first item found wins. An item is
  // compared before its submenu is entered, so a submenu's own id can be found too.
  for (const auto& entry : layout.entries) {
    const auto* item = std::get_if<MenuItemOptions>(&entry);
    if (!item) continue;
    if (item->id == id) return item->page_item;
    if (item->submenu) {
      // A zero from the submenu means that the id is not in it, and the search then goes on with
      // the next entry.
      if (const auto key = page_item_of(*item->submenu, id)) return key;
    }
  }
  // Zero stands for "not found", so a caller cannot tell a missing item from one whose key is
  // zero.
  return 0;
}

// Resource numbers and generated ids are counted separately. The image takes number 1, so the five
// items get 2 to 6. Ids count menu objects alone, including those that bring their own id: open,
// pin and logo use up 1 to 3, so Copy is named "4" and the separator "5".
TEST_F(MenuGroup, ItemsAreMadeReadAndChanged) {
  run([&] {
    const std::string kind_error =
        "error: invalid args `kind` for command `plugin:menu|new`: unknown variant `Item`, expected one of `Menu`, "
        "`MenuItem`, `Predefined`, `Submenu`, `Check`, `Icon`";
    // The rows build on each other: a setter is followed by a read that shows its effect, and the
    // later rows reuse the numbers made at the top. A command names both the number and the kind,
    // and the two have to agree: 2 is a MenuItem, so asking for it as a Check fails. Number 1 is
    // an image, so it serves as an icon but not as a menu item, while 2 is refused as an icon.
    expect_answers({
        {"plugin:image|new", Json{{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}, "1"},
        {"plugin:menu|new",
         Json{{"kind", "MenuItem"}, {"options", {{"id", "open"}, {"text", "Open"}, {"accelerator", "CmdOrCtrl+O"}}}},
         "{\"id\":\"open\",\"rid\":2}"},
        {"plugin:menu|new", Json{{"kind", "Check"}, {"options", {{"id", "pin"}, {"text", "Pin"}, {"checked", true}}}},
         "{\"id\":\"pin\",\"rid\":3}"},
        {"plugin:menu|new", Json{{"kind", "Icon"}, {"options", {{"id", "logo"}, {"text", "Logo"}, {"icon", 1}}}},
         "{\"id\":\"logo\",\"rid\":4}"},
        {"plugin:menu|new", Json{{"kind", "Predefined"}, {"options", {{"item", "Copy"}}}}, "{\"id\":\"4\",\"rid\":5}"},
        {"plugin:menu|new", Json{{"kind", "Predefined"}, {"options", {{"item", "Separator"}}}},
         "{\"id\":\"5\",\"rid\":6}"},

        {"plugin:menu|text", Json{{"rid", 2}, {"kind", "MenuItem"}}, "\"Open\""},
        {"plugin:menu|set_text", Json{{"rid", 2}, {"kind", "MenuItem"}, {"text", "Open now"}}, "null"},
        {"plugin:menu|text", Json{{"rid", 2}, {"kind", "MenuItem"}}, "\"Open now\""},
        {"plugin:menu|text", Json{{"rid", 5}, {"kind", "Predefined"}}, "\"Copy\""},
        {"plugin:menu|is_enabled", Json{{"rid", 2}, {"kind", "MenuItem"}}, "true"},
        {"plugin:menu|set_enabled", Json{{"rid", 2}, {"kind", "MenuItem"}, {"enabled", false}}, "null"},
        {"plugin:menu|is_enabled", Json{{"rid", 2}, {"kind", "MenuItem"}}, "false"},
        {"plugin:menu|set_accelerator", Json{{"rid", 2}, {"kind", "MenuItem"}, {"accelerator", nullptr}}, "null"},
        {"plugin:menu|set_accelerator", Json{{"rid", 2}, {"kind", "MenuItem"}, {"accelerator", "Ctrl+Shift"}},
         "error: invalid accelerator \"Ctrl+Shift\": it has modifiers but no key"},
        {"plugin:menu|is_checked", Json{{"rid", 3}, {"kind", "Check"}}, "true"},
        {"plugin:menu|set_checked", Json{{"rid", 3}, {"kind", "Check"}, {"checked", false}}, "null"},
        {"plugin:menu|is_checked", Json{{"rid", 3}, {"kind", "Check"}}, "false"},
        {"plugin:menu|set_icon", Json{{"rid", 4}, {"kind", "Icon"}, {"icon", nullptr}}, "null"},
        {"plugin:menu|set_icon", Json{{"rid", 4}, {"kind", "Icon"}, {"icon", 1}}, "null"},

        // Wrong kinds, arguments and numbers.
        {"plugin:menu|text", Json{{"rid", 2}, {"kind", "Check"}}, "error: resource 2 is not a Check"},
        {"plugin:menu|text", Json{{"rid", 1}, {"kind", "MenuItem"}}, "error: resource 1 is not a menu item"},
        {"plugin:menu|text", Json{{"rid", 99}, {"kind", "MenuItem"}}, "error: resource 99 does not exist"},
        {"plugin:menu|text", Json{{"kind", "MenuItem"}}, "error: command plugin:menu|text missing required key rid"},
        {"plugin:menu|is_checked", Json{{"rid", 2}, {"kind", "MenuItem"}},
         "error: command plugin:menu|is_checked does not apply to a MenuItem"},
        {"plugin:menu|set_enabled", Json{{"rid", 5}, {"kind", "Predefined"}, {"enabled", true}},
         "error: command plugin:menu|set_enabled does not apply to a Predefined"},
        {"plugin:menu|set_enabled", Json{{"rid", 2}, {"kind", "MenuItem"}, {"enabled", "yes"}},
         "error: invalid args `enabled` for command `plugin:menu|set_enabled`: invalid type: string \"yes\", "
         "expected a boolean"},
        {"plugin:menu|set_icon", Json{{"rid", 4}, {"kind", "Icon"}, {"icon", true}},
         "error: invalid args `icon` for command `plugin:menu|set_icon`: expected an image's number, the path of an "
         "image file or its bytes"},
        {"plugin:menu|set_icon", Json{{"rid", 4}, {"kind", "Icon"}, {"icon", 2}}, "error: resource 2 is not an image"},
        {"plugin:menu|new", Json{{"kind", "Item"}, {"options", Json::object()}}, kind_error},
        {"plugin:menu|new", Json{{"kind", "MenuItem"}, {"options", {{"id", "x"}}}},
         "error: invalid args `options` for command `plugin:menu|new`: missing field `text`"},
        {"plugin:menu|new", Json{{"kind", "MenuItem"}, {"options", {{"text", 7}}}},
         "error: invalid args `options` for command `plugin:menu|new`: invalid type: integer `7`, expected a string"},
        {"plugin:menu|new", Json{{"kind", "MenuItem"}, {"options", "Open"}},
         "error: invalid args `options` for command `plugin:menu|new`: expected a map"},
        {"plugin:menu|new", Json{{"kind", "MenuItem"}, {"options", {{"text", "x"}, {"accelerator", "Hyper+Q"}}}},
         "error: invalid accelerator \"Hyper+Q\": unknown key or modifier \"Hyper\""},
        {"plugin:menu|new", Json{{"kind", "Predefined"}, {"options", {{"item", "Quit"}}}},
         "error: the predefined menu item Quit is not available on this desktop"},
        {"plugin:menu|new", Json{{"kind", "Predefined"}, {"options", {{"item", {{"About", Json::object()}}}}}},
         "error: the predefined menu item About is not available on this desktop"},
        {"plugin:menu|new", Json{{"kind", "Predefined"}, {"options", Json::object()}},
         "error: invalid args `options` for command `plugin:menu|new`: missing field `item`"},
        {"plugin:menu|new", Json{{"kind", "MenuItem"}, {"options", {{"text", "x"}}}, {"handler", -1}},
         "error: invalid args `handler` for command `plugin:menu|new`: invalid value: integer `-1`, expected u64"},
    });
  });
}

// Menu 5 goes through these states: [a, more], after prepending b [b, a, more], after inserting c
// at 1 [b, c, a, more], after removing c [b, a, more], and after removing position 0 [a, more]. An
// item may sit in several menus at once: c is also in submenu 4, yet its second removal from menu
// 5 fails, because only that menu's own entries count. Removing at position 9 answers null,
// whereas inserting at 3 into two items is an error.
TEST_F(MenuGroup, MenusHoldTheirItemsInOrder) {
  run([&] {
    // Made one by one and in this order, so that a, b and c get the numbers 1, 2 and 3 that the
    // rows below use.
    for (const char* id : {"a", "b", "c"}) {
      (void)value("plugin:menu|new", Json{{"kind", "MenuItem"}, {"options", {{"id", id}, {"text", id}}}});
    }
    // a 1, b 2, c 3; the submenu 4 holds c; the menu 5 holds a and the submenu.
    expect_answers({
        {"plugin:menu|new", Json{{"kind", "Submenu"}, {"options", {{"id", "more"}, {"text", "More"}, {"items", {{3, "MenuItem"}}}}}},
         "{\"id\":\"more\",\"rid\":4}"},
        {"plugin:menu|new", Json{{"kind", "Menu"}, {"options", {{"id", "bar"}, {"items", {{1, "MenuItem"}, {4, "Submenu"}}}}}},
         "{\"id\":\"bar\",\"rid\":5}"},
        {"plugin:menu|items", Json{{"rid", 5}, {"kind", "Menu"}},
         "[{\"id\":\"a\",\"kind\":\"MenuItem\",\"rid\":1},{\"id\":\"more\",\"kind\":\"Submenu\",\"rid\":4}]"},
        {"plugin:menu|prepend", Json{{"rid", 5}, {"kind", "Menu"}, {"items", {{2, "MenuItem"}}}}, "null"},
        {"plugin:menu|insert", Json{{"rid", 5}, {"kind", "Menu"}, {"items", {{3, "MenuItem"}}}, {"position", 1}}, "null"},
        {"plugin:menu|append", Json{{"rid", 4}, {"kind", "Submenu"}, {"items", {{2, "MenuItem"}}}}, "null"},
        {"plugin:menu|items", Json{{"rid", 5}, {"kind", "Menu"}},
         "[{\"id\":\"b\",\"kind\":\"MenuItem\",\"rid\":2},{\"id\":\"c\",\"kind\":\"MenuItem\",\"rid\":3},"
         "{\"id\":\"a\",\"kind\":\"MenuItem\",\"rid\":1},{\"id\":\"more\",\"kind\":\"Submenu\",\"rid\":4}]"},
        {"plugin:menu|get", Json{{"rid", 5}, {"kind", "Menu"}, {"id", "more"}}, "{\"id\":\"more\",\"kind\":\"Submenu\",\"rid\":4}"},
        {"plugin:menu|get", Json{{"rid", 4}, {"kind", "Submenu"}, {"id", "b"}}, "{\"id\":\"b\",\"kind\":\"MenuItem\",\"rid\":2}"},
        {"plugin:menu|get", Json{{"rid", 5}, {"kind", "Menu"}, {"id", "gone"}}, "null"},
        {"plugin:menu|remove", Json{{"rid", 5}, {"kind", "Menu"}, {"item", {3, "MenuItem"}}}, "null"},
        {"plugin:menu|remove", Json{{"rid", 5}, {"kind", "Menu"}, {"item", {3, "MenuItem"}}},
         "error: resource 3 is not an item of this menu"},
        {"plugin:menu|remove_at", Json{{"rid", 5}, {"kind", "Menu"}, {"position", 0}},
         "{\"id\":\"b\",\"kind\":\"MenuItem\",\"rid\":2}"},
        {"plugin:menu|remove_at", Json{{"rid", 5}, {"kind", "Menu"}, {"position", 9}}, "null"},
        {"plugin:menu|items", Json{{"rid", 5}, {"kind", "Menu"}},
         "[{\"id\":\"a\",\"kind\":\"MenuItem\",\"rid\":1},{\"id\":\"more\",\"kind\":\"Submenu\",\"rid\":4}]"},

        {"plugin:menu|insert", Json{{"rid", 5}, {"kind", "Menu"}, {"items", {{2, "MenuItem"}}}, {"position", 3}},
         "error: position 3 lies past the end of a menu of 2 items"},
        {"plugin:menu|append", Json{{"rid", 4}, {"kind", "Submenu"}, {"items", {{4, "Submenu"}}}},
         "error: a submenu cannot hold itself, nor a menu that holds it"},
        {"plugin:menu|append", Json{{"rid", 4}, {"kind", "Submenu"}, {"items", {{5, "Menu"}}}},
         "error: a Menu cannot be an item of another menu"},
        {"plugin:menu|append", Json{{"rid", 4}, {"kind", "Submenu"}, {"items", {{1, "Check"}}}},
         "error: resource 1 is not a Check"},
        {"plugin:menu|append", Json{{"rid", 4}, {"kind", "Submenu"}, {"items", {1}}},
         "error: invalid args `items` for command `plugin:menu|append`: expected an item reference [rid, kind]"},
        {"plugin:menu|append", Json{{"rid", 4}, {"kind", "Submenu"}, {"items", 1}},
         "error: invalid args `items` for command `plugin:menu|append`: expected a list of item references"},
        {"plugin:menu|append", Json{{"rid", 1}, {"kind", "MenuItem"}, {"items", Json::array()}},
         "error: command plugin:menu|append does not apply to a MenuItem"},
        {"plugin:menu|items", Json{{"rid", 5}}, "error: command plugin:menu|items missing required key kind"},
    });
    // After closing its number, an item is still in the menu, under a new one.
    EXPECT_EQ(send("plugin:resources|close", Json{{"rid", 1}}), "null");
    // Closing gave up the page's number and not the item, which the menu still holds. Numbers 1 to
    // 5 have been used, so listing the menu hands out 6 for it. The submenu's number was not
    // closed and stays 4.
    EXPECT_EQ(send("plugin:menu|items", Json{{"rid", 5}, {"kind", "Menu"}}),
              "[{\"id\":\"a\",\"kind\":\"MenuItem\",\"rid\":6},{\"id\":\"more\",\"kind\":\"Submenu\",\"rid\":4}]");
  });
}

// The numbers are open 1, pin 2, the Paste item 3, the submenu 4 and the menu 5. The Paste item
// has no id of its own and is the third menu object made, so its id is "3" as well.
TEST_F(MenuGroup, APoppedUpMenuDeliversItsActivationsToThePageThatMadeIt) {
  run([&] {
    (void)value("plugin:menu|new",
                Json{{"kind", "MenuItem"}, {"options", {{"id", "open"}, {"text", "Open"}}}, {"handler", 7}});
    (void)value("plugin:menu|new",
                Json{{"kind", "Check"}, {"options", {{"id", "pin"}, {"text", "Pin"}}}, {"handler", 8}});
    (void)value("plugin:menu|new", Json{{"kind", "Predefined"}, {"options", {{"item", "Paste"}, {"text", "Paste here"}}}});
    (void)value("plugin:menu|new",
                Json{{"kind", "Submenu"}, {"options", {{"id", "more"}, {"text", "More"}, {"items", {{3, "Predefined"}}}}}});
    (void)value("plugin:menu|new",
                Json{{"kind", "Menu"}, {"options", {{"items", {{1, "MenuItem"}, {2, "Check"}, {4, "Submenu"}}}}}});
    // A null `window` means the window of the calling page, and a null `at` leaves the position
    // open. The last three calls fail on an unknown window, an unknown position type and a missing
    // coordinate.
    expect_answers({
        {"plugin:menu|popup", Json{{"rid", 5}, {"kind", "Menu"}, {"window", nullptr}, {"at", {{"type", "Logical"}, {"x", 10}, {"y", 20.5}}}},
         "null"},
        {"plugin:menu|popup", Json{{"rid", 4}, {"kind", "Submenu"}, {"window", "main"}, {"at", nullptr}}, "null"},
        {"plugin:menu|popup", Json{{"rid", 5}, {"kind", "Menu"}, {"window", "nowhere"}, {"at", nullptr}},
         "error: no window is labelled \"nowhere\""},
        {"plugin:menu|popup", Json{{"rid", 5}, {"kind", "Menu"}, {"window", nullptr}, {"at", {{"type", "Device"}, {"x", 1}, {"y", 2}}}},
         "error: invalid args `at` for command `plugin:menu|popup`: unknown variant `Device`, expected `Logical` or "
         "`Physical`"},
        {"plugin:menu|popup", Json{{"rid", 5}, {"kind", "Menu"}, {"window", nullptr}, {"at", {{"type", "Physical"}, {"x", 1}}}},
         "error: invalid args `at` for command `plugin:menu|popup`: missing field `y`"},
    });
    auto popups = desktop().snapshot().popups;
    // The three failed calls must not have opened anything, so two popups remain. The size is
    // asserted because the lines below index into the list.
    ASSERT_EQ(popups.size(), 2U);
    EXPECT_EQ(popups[0].window, widget_);
    ASSERT_TRUE(popups[0].at);
    EXPECT_EQ(std::get<LogicalPosition>(*popups[0].at), (LogicalPosition{10, 20.5}));
    // The submenu's entry is indented below it. Its text is the one given by the page, while the
    // accelerator on V comes with the predefined Paste item.
    EXPECT_EQ(lines(popups[0].menu), (std::vector<std::string>{"open \"Open\"", "pin \"Pin\" unchecked",
                                                                "more \"More\"", "  3 \"Paste here\" +V"}));
    EXPECT_EQ(popups[1].window, main_);
    EXPECT_FALSE(popups[1].at) << "at the cursor";

    // Refers into the snapshot held by `popups`, which stays as it was taken. That keeps the old
    // keys at hand for the click after the navigation.
    const auto& menu = popups[0].menu;
    for (const char* id : {"open", "pin", "3", "more"}) desktop().user_click_page_menu_item(page_item_of(menu, id));
    settle();
    // Four clicks give two messages: open and pin have handlers 7 and 8, and each message carries
    // the item's id as a JSON string. The submenu has no handler, and the Paste item acts as an
    // editing command, checked next.
    EXPECT_EQ(channel_messages("widget"), (std::vector<std::string>{"7 0 \"open\"", "8 0 \"pin\""}));
    EXPECT_EQ(window("widget")->editing_commands, std::vector<EditingCommand>{EditingCommand::paste});
    EXPECT_EQ(send("plugin:menu|is_checked", Json{{"rid", 2}, {"kind", "Check"}}), "true") << "the click checks it";
    EXPECT_TRUE(program_menu_events().empty()) << "a page's items never reach the program's handler";

    // A new document's channels start afresh, and the old items are gone.
    navigate(widget_, "http://localhost:5173/next");
    // The key comes from the snapshot taken before the navigation, so this is a late click on an
    // item of the old document. It must not reach handler 7 of the new one, and the count below
    // stays at 2.
    desktop().user_click_page_menu_item(page_item_of(menu, "open"));
    settle();
    EXPECT_EQ(channel_messages("widget").size(), 2U);
  });
}

// The numbers are pin 1, bar 2 and the default menu 3; its Edit submenu gets 4 when the items are
// first listed. The ids go on from the first two objects: Edit is "3", its entries are "4" to
// "10", and the default menu, counted after its contents, is "11".
TEST_F(MenuGroup, MenuBarsFollowTheirMenusAndGoWithThePage) {
  run([&] {
    (void)value("plugin:menu|new", Json{{"kind", "Check"}, {"options", {{"id", "pin"}, {"text", "Pin"}}}});
    (void)value("plugin:menu|new", Json{{"kind", "Menu"}, {"options", {{"id", "bar"}, {"items", {{1, "Check"}}}}}});
    (void)value("plugin:menu|create_default", Json::object());
    // Setting the application's menu answers with the one it replaces: null at first, then the
    // default menu, then bar. The rows end with the default menu as the application's and bar as
    // the widget window's own, which the checks below rely on.
    expect_answers({
        {"plugin:menu|items", Json{{"rid", 3}, {"kind", "Menu"}}, "[{\"id\":\"3\",\"kind\":\"Submenu\",\"rid\":4}]"},
        {"plugin:menu|set_as_app_menu", Json{{"rid", 3}}, "null"},
        {"plugin:menu|set_as_window_menu", Json{{"rid", 2}, {"window", nullptr}}, "null"},
        {"plugin:menu|set_as_app_menu", Json{{"rid", 2}}, "{\"id\":\"11\",\"kind\":\"Menu\",\"rid\":3}"},
        {"plugin:menu|set_as_app_menu", Json{{"rid", 3}}, "{\"id\":\"bar\",\"kind\":\"Menu\",\"rid\":2}"},
        {"plugin:menu|set_as_window_menu", Json{{"rid", 1}, {"window", "main"}}, "error: resource 1 is not a Menu"},
        {"plugin:menu|set_as_window_menu", Json{{"rid", 2}, {"window", 3}},
         "error: invalid args `window` for command `plugin:menu|set_as_window_menu`: invalid type: integer `3`, "
         "expected a string"},
        {"plugin:menu|set_as_windows_menu_for_nsapp", Json{{"rid", 4}}, "null"},
        {"plugin:menu|set_as_help_menu_for_nsapp", Json{{"rid", 4}}, "null"},
        {"plugin:menu|set_as_help_menu_for_nsapp", Json{{"rid", 3}}, "error: resource 3 is not a Submenu"},
        {"plugin:menu|set_as_help_menu_for_nsapp", Json::object(),
         "error: command plugin:menu|set_as_help_menu_for_nsapp missing required key rid"},
    });
    // The widget window has a menu of its own, and that one wins over the application's.
    EXPECT_EQ(lines(*window("widget")->menu_bar), std::vector<std::string>{"pin \"Pin\" unchecked"});
    // The ids step from 5 to 7 because the separator between Redo and Cut took 6, although its
    // line does not show it.
    EXPECT_EQ(lines(*window("main")->menu_bar),
              (std::vector<std::string>{"3 \"Edit\"", "  4 \"Undo\" +Z", "  5 \"Redo\" +Z", "  -", "  7 \"Cut\" +X",
                                        "  8 \"Copy\" +C", "  9 \"Paste\" +V", "  10 \"Select All\" +A"}))
        << "the window without a menu of its own shows the application's";

    // A change shows where the item is attached, a click too; closing the
    // numbers leaves the bars as they are.
    EXPECT_EQ(send("plugin:menu|set_text", Json{{"rid", 1}, {"kind", "Check"}, {"text", "Pinned"}}), "null");
    // The key is looked up in the bar as it is now, after the new text was set.
    desktop().user_click_page_menu_item(page_item_of(*window("widget")->menu_bar, "pin"));
    settle();
    // One line shows both changes: the new text from set_text and the check mark from the click.
    EXPECT_EQ(lines(*window("widget")->menu_bar), std::vector<std::string>{"pin \"Pinned\" checked"});
    // These four are all the numbers this page was given, so from here on the menus exist only
    // because they are attached.
    for (int rid = 1; rid <= 4; ++rid) EXPECT_EQ(send("plugin:resources|close", Json{{"rid", rid}}), "null");
    EXPECT_TRUE(window("widget")->menu_bar);

    // The main window's page sets its own bar; the widget's page goes and
    // its bars with it.
    const auto own = value("plugin:menu|new", Json{{"kind", "Menu"}, {"options", {{"id", "mine"}}}}, main_);
    EXPECT_EQ(send("plugin:menu|set_as_window_menu", Json{{"rid", own["rid"]}, {"window", "main"}}, main_), "null");
    navigate(widget_, "http://localhost:5173/next");
    // Two bars are gone at once: the window's own, and the application's menu it would otherwise
    // fall back to, since the same page had made both.
    EXPECT_FALSE(window("widget")->menu_bar);
    // Asserted before the next line reads through it. A bar without entries is still a bar, and
    // differs from having none, as the widget window now does.
    ASSERT_TRUE(window("main")->menu_bar);
    EXPECT_TRUE(window("main")->menu_bar->entries.empty()) << "its own, empty menu";
  });
}

}  // namespace
}  // namespace trellis
