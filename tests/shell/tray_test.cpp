/*
 * Checks the tray icon and its menu on the simulated desktop. Each test installs them inside
 * run_in_setup, so the installation and the user events it queues run on the event-loop thread.
 * The loop has ended by the time run_in_setup returns, and the test then reads the outcome from
 * the desktop's snapshot. The application it returns owns that desktop and must stay alive while
 * the snapshot is taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/base_url.hpp"
#include "shell/tray.hpp"
#include "tests/support/run_loop.hpp"

namespace {

using brindell::testing::run_in_setup;
using trellis::ApplicationHandle;
using trellis::MouseButton;
using trellis::TrayEvent;
using trellis::TrayEventKind;
using trellis::headless::HeadlessDesktop;
using trellis::headless::Operation;

// What the setup routine does for the tray.
trellis::Status install_tray(const ApplicationHandle& app) {
  // The menu comes first because the icon is given it. An error in either step is handed back, so
  // a test can read its message.
  auto menu = brindell::make_tray_menu(app);
  if (!menu) return std::unexpected(menu.error());
  return brindell::install_tray_icon(app, *menu);
}

// Flattens a menu to one string per entry, so that a single comparison covers texts, order and
// enabled state. An entry that is not a MenuItemOptions becomes "---".
std::vector<std::string> lines(const trellis::MenuLayout& layout) {
  std::vector<std::string> out;
  for (const auto& entry : layout.entries) {
    if (const auto* item = std::get_if<trellis::MenuItemOptions>(&entry)) {
      out.push_back(item->id + ": " + item->text + (item->enabled ? "" : " (disabled)"));
    } else {
      out.emplace_back("---");
    }
  }
  return out;
}

TEST(TrayIcon, ShowsTheTrayMenuTooltipAndImage) {
  auto test_app = run_in_setup([](const ApplicationHandle& app, HeadlessDesktop&) {
    auto installed = install_tray(app);
    EXPECT_TRUE(installed) << installed.error().message;
  });
  const auto tray = test_app.desktop->snapshot().tray;
  // ASSERT rather than EXPECT, since the lines below dereference the optional.
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->id, "tray");
  EXPECT_EQ(tray->tooltip, "Brindell");
  ASSERT_TRUE(tray->icon);
  EXPECT_EQ(tray->icon->width, 44U);
  EXPECT_EQ(tray->icon->height, 44U);
  // Four bytes for each pixel: 44 * 44 * 4 = 7744.
  EXPECT_EQ(tray->icon->pixels.size(), 44U * 44U * 4U);
  EXPECT_TRUE(tray->menu_on_left_click);
  EXPECT_TRUE(tray->menu_on_right_click);
  ASSERT_TRUE(tray->menu);
  EXPECT_EQ(lines(*tray->menu), (std::vector<std::string>{
                                    "version: Brindell 0.1.6 (disabled)",
                                    "---",
                                    "toggle: Show / Hide",
                                    "open: Open Brindell in browser",
                                    "---",
                                    "quit: Quit Brindell",
                                }));
}

TEST(TrayIcon, OnlyALeftDoubleClickOpensTheWebApp) {
  auto test_app = run_in_setup([](const ApplicationHandle& app, HeadlessDesktop& desktop) {
    ASSERT_TRUE(install_tray(app));
    const std::pair<TrayEventKind, MouseButton> ignored[] = {
        {TrayEventKind::click, MouseButton::left},
        {TrayEventKind::click, MouseButton::right},
        {TrayEventKind::click, MouseButton::middle},
        {TrayEventKind::double_click, MouseButton::right},
        {TrayEventKind::double_click, MouseButton::middle},
        {TrayEventKind::enter, MouseButton::left},
        {TrayEventKind::move, MouseButton::left},
        {TrayEventKind::leave, MouseButton::left},
    };
    // These go in before the double click that counts, so one that wrongly opened the browser
    // would add a launch to the list compared at the end.
    for (const auto& [kind, button] : ignored) {
      desktop.user_tray_event(TrayEvent{kind, button, trellis::ButtonState::up, "tray", {}, {}, {}});
    }
    desktop.user_tray_event(
        TrayEvent{TrayEventKind::double_click, MouseButton::left, trellis::ButtonState::up, "tray", {}, {}, {}});
  });
  EXPECT_EQ(test_app.desktop->snapshot().browser_launches,
            std::vector<std::string>{brindell::web_app_base_url() + "/#today"});
}

TEST(TrayIcon, EachPlatformFailureIsReturned) {
  // Each operation gets an application and desktop of its own, so a failure switched on for one
  // does not carry over to the next.
  for (const auto operation : {Operation::create_menu_item, Operation::create_menu_separator,
                               Operation::create_menu, Operation::build_tray}) {
    auto test_app = run_in_setup([operation](const ApplicationHandle& app, HeadlessDesktop& desktop) {
      desktop.set_failing(operation, true);
      auto installed = install_tray(app);
      // A failed ASSERT leaves only this lambda; run_in_setup still queues the exit, so the loop
      // ends. The number printed tells which operation it was.
      ASSERT_FALSE(installed) << static_cast<int>(operation);
      EXPECT_NE(installed.error().message.find("simulated failure"), std::string::npos)
          << installed.error().message;
    });
    EXPECT_FALSE(test_app.desktop->snapshot().tray);
  }
}

}  // namespace
