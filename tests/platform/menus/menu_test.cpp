/*
 * Builds menu items, separators and menus on the headless desktop, and checks both the handles
 * returned and what the desktop recorded. Items must be created on the event-loop thread, while
 * separators and menus may come from another one. Failures are switched on for one operation at a
 * time with set_failing, after the calls that need that operation to work.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/main_thread.hpp"
#include "platform/core/menu.hpp"
#include "tests/support/run_loop.hpp"

namespace {

using brindell::testing::run_in_setup;
using brindell::testing::run_on_other_thread;
using trellis::ApplicationHandle;
using trellis::headless::HeadlessDesktop;
using trellis::headless::Operation;

// The text differs from the id, "open text" for "open", so that mixing up the two would show.
trellis::MenuItemOptions item(std::string id, bool enabled = true) {
  trellis::MenuItemOptions options;
  options.id = id;
  options.text = id + " text";
  options.enabled = enabled;
  return options;
}

// The entries of a menu model, one line each, for comparisons.
std::vector<std::string> lines(const trellis::MenuLayout& layout) {
  std::vector<std::string> out;
  for (const auto& entry : layout.entries) {
    // An entry that is not an item is written as a separator.
    if (const auto* it = std::get_if<trellis::MenuItemOptions>(&entry)) {
      out.push_back(it->id + (it->enabled ? "" : " (disabled)"));
    } else {
      out.emplace_back("---");
    }
  }
  return out;
}

TEST(MenuItems, AreCreatedOnlyOnTheEventLoopThread) {
  (void)run_in_setup([](const ApplicationHandle& app, HeadlessDesktop& desktop) {
    const trellis::Accelerator quit_key{static_cast<std::uint8_t>(trellis::Modifier::control), "Q"};
    auto quit = item("quit", false);
    quit.text = "Quit";
    quit.accelerator = quit_key;
    auto created = trellis::create_menu_item(app, quit);
    ASSERT_TRUE(created) << created.error().message;
    ASSERT_NE(*created, nullptr);
    EXPECT_EQ((*created)->id(), "quit");
    EXPECT_EQ((*created)->text(), "Quit");
    EXPECT_FALSE((*created)->enabled());
    EXPECT_EQ((*created)->accelerator(), quit_key);

    // The thread is joined at once, so this one cannot serve the loop meanwhile: a call that
    // waited for the loop instead of refusing would hang here. The assertion inside leaves only
    // the lambda.
    std::thread([app] {
      auto elsewhere = trellis::create_menu_item(app, item("open"));
      ASSERT_FALSE(elsewhere);
      EXPECT_NE(elsewhere.error().message.find("event-loop thread"), std::string::npos);
    }).join();

    // Switched on last, so that the item above was made by a working desktop.
    desktop.set_failing(Operation::create_menu_item, true);
    EXPECT_FALSE(trellis::create_menu_item(app, item("open")));
  });
}

TEST(Menus, AreMadeFromAnyThreadWithTheirEntriesInOrder) {
  (void)run_on_other_thread([](const ApplicationHandle& app, HeadlessDesktop&) {
    const auto make = [&app](std::string id) {
      // Carries the creation over to the loop and waits for its result, which is why `app` can be
      // captured by reference. An error from the creation comes back through the same result.
      return trellis::run_on_main_thread<trellis::MenuItemHandle>(
          app, [&app, id] { return trellis::create_menu_item(app, item(id, id != "version")); });
    };
    auto version = make("version");
    auto open = make("open");
    // Called directly from this thread, unlike the items.
    auto separator = trellis::create_menu_separator(app);
    ASSERT_TRUE(version && open && separator);
    auto menu = trellis::create_menu(app, {*version, *separator, *open});
    ASSERT_TRUE(menu) << menu.error().message;
    EXPECT_EQ(lines(menu->layout()), (std::vector<std::string>{"version (disabled)", "---", "open"}));
    // Entry 2 must equal the handle passed in, which shows that the menu refers to the same item
    // and doesn't make a new one.
    EXPECT_EQ(std::get<trellis::MenuItemHandle>(menu->entries()[2]), *open) << "items are shared";
  });
}

TEST(Menus, BackendFailuresAndEmptyEntriesAreReturned) {
  (void)run_in_setup([](const ApplicationHandle& app, HeadlessDesktop& desktop) {
    // A handle that holds no item must give an error instead of being dereferenced.
    EXPECT_FALSE(trellis::create_menu(app, {trellis::MenuItemHandle{}}));

    desktop.set_failing(Operation::create_menu_separator, true);
    EXPECT_FALSE(trellis::create_menu_separator(app));

    // Only separators fail at this point, so an item can still be made for the menu that is to
    // fail next.
    auto open = trellis::create_menu_item(app, item("open"));
    ASSERT_TRUE(open);
    desktop.set_failing(Operation::create_menu, true);
    EXPECT_FALSE(trellis::create_menu(app, {*open}));
  });
}

TEST(Menus, PopUpOverTheirWindow) {
  auto test_app = run_in_setup([](const ApplicationHandle& app, HeadlessDesktop& desktop) {
    trellis::WindowOptions options;
    options.label = "widget";
    auto window = trellis::build_webview_window(app, options);
    ASSERT_TRUE(window);
    auto open = trellis::create_menu_item(app, item("open"));
    auto separator = trellis::create_menu_separator(app);
    ASSERT_TRUE(open && separator);
    auto menu = trellis::create_menu(app, {*separator, *open});
    ASSERT_TRUE(menu);
    EXPECT_TRUE(trellis::popup_context_menu(*window, *menu));

    // The refused second call must leave no trace: the snapshot below holds one popup, the first.
    desktop.set_failing(Operation::popup_context_menu, true);
    EXPECT_FALSE(trellis::popup_context_menu(*window, *menu));
  });
  const auto snapshot = test_app.desktop->snapshot();
  ASSERT_EQ(snapshot.popups.size(), 1U);
  // Asserted because the next line dereferences the id.
  ASSERT_TRUE(test_app.desktop->window_id("widget"));
  EXPECT_EQ(snapshot.popups[0].window, *test_app.desktop->window_id("widget"));
  EXPECT_EQ(lines(snapshot.popups[0].menu), (std::vector<std::string>{"---", "open"}));
}

}  // namespace
