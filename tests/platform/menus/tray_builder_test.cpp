/*
 * Follows a tray from its builder to the desktop: the defaults, the check of the icon, the
 * finished tray with its events, and the failures. The builder is filled through free functions
 * and moved into build_tray, after which the tests look at the desktop's snapshot and at the
 * handler registered under the tray's id.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/application_core.hpp"
#include "platform/core/tray_builder.hpp"
#include "tests/support/run_loop.hpp"

namespace {

using brindell::testing::run_in_setup;
using brindell::testing::run_on_other_thread;
using trellis::ApplicationHandle;
using trellis::RgbaImage;
using trellis::TrayEvent;
using trellis::TrayEventKind;
using trellis::headless::HeadlessDesktop;
using trellis::headless::Operation;

// The byte count is given apart from the size, so that a case can make the two disagree.
RgbaImage image(std::uint32_t width, std::uint32_t height, std::size_t bytes) {
  return RgbaImage{std::vector<std::uint8_t>(bytes, 0x7f), width, height};
}

TEST(TrayBuilder, StartsWithTheDefaults) {
  const auto builder = trellis::new_tray_builder("tray");
  const auto& options = builder.options();
  EXPECT_EQ(options.id, "tray");
  EXPECT_FALSE(options.icon);
  EXPECT_FALSE(options.tooltip);
  EXPECT_FALSE(options.menu);
  EXPECT_TRUE(options.menu_on_left_click);
  EXPECT_TRUE(options.menu_on_right_click);
  EXPECT_FALSE(builder.handler());
}

TEST(TrayBuilder, DropsAnImageTheTrayCannotShow) {
  auto builder = trellis::new_tray_builder("tray");
  // A usable image has four bytes a pixel: 2 * 3 * 4 = 24.
  trellis::set_tray_icon(builder, image(2, 3, 24));
  ASSERT_TRUE(builder.options().icon);
  EXPECT_EQ(builder.options().icon->width, 2U);

  // Refused are a side of zero and a byte count other than width * height * 4; for 2x2 that is 16,
  // so 15 and 17 are both wrong.
  const RgbaImage unusable[] = {
      image(0, 0, 0),
      image(2, 2, 0),
      image(0, 2, 8),
      image(2, 0, 8),
      image(2, 2, 15),
      image(2, 2, 17),
      image(0x40000001, 1, 4),  // a size whose byte count wraps to 4 in 32 bits
  };
  for (const auto& bad : unusable) {
    // Sets a good icon first, so the bad one has to clear it; merely ignoring the bad one would
    // leave the good one in place and fail.
    trellis::set_tray_icon(builder, image(2, 3, 24));
    trellis::set_tray_icon(builder, bad);
    EXPECT_FALSE(builder.options().icon) << bad.width << "x" << bad.height << ", " << bad.pixels.size();
  }
}

TEST(Tray, IsBuiltWithItsSettingsAndKeepsItsHandler) {
  // Lives outside the callback because the handler writes to it by reference and the test reads it
  // after the run.
  std::vector<std::pair<std::string, TrayEventKind>> received;
  auto test_app = run_in_setup([&received](const ApplicationHandle& app, HeadlessDesktop& desktop) {
    auto builder = trellis::new_tray_builder("tray");
    trellis::set_tray_icon(builder, image(1, 1, 4));
    trellis::set_tray_tooltip(builder, "Tip");
    trellis::set_tray_menu(builder, trellis::Menu({trellis::MenuSeparator{}}));
    trellis::show_tray_menu_on_left_click(builder, trellis::LeftClickMenu::hide);
    trellis::set_tray_event_handler(builder, [&received](const trellis::TrayIcon& icon,
                                                         const TrayEvent& event) {
      received.emplace_back(icon.id(), event.kind);
    });
    {
      // The inner scope drops the returned icon before the events are sent, so they arrive only if
      // the application itself keeps the handler.
      auto tray = trellis::build_tray(std::move(builder), app);
      ASSERT_TRUE(tray) << tray.error().message;
      EXPECT_EQ(tray->id(), "tray");
    }
    // Delivered after the returned icon was released.
    desktop.user_tray_event(TrayEvent{TrayEventKind::double_click, {}, {}, "tray", {}, {}, {}});
    desktop.user_tray_event(TrayEvent{TrayEventKind::enter, {}, {}, "tray", {}, {}, {}});
  });
  // Read after the run, so the tray's settings must outlast both the builder and the returned
  // icon.
  const auto tray = test_app.desktop->snapshot().tray;
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->id, "tray");
  ASSERT_TRUE(tray->icon);
  EXPECT_EQ(tray->icon->pixels.size(), 4U);
  EXPECT_EQ(tray->tooltip, "Tip");
  ASSERT_TRUE(tray->menu);
  EXPECT_EQ(tray->menu->entries.size(), 1U);
  // Only the left click was changed; the right click must keep its default.
  EXPECT_FALSE(tray->menu_on_left_click);
  EXPECT_TRUE(tray->menu_on_right_click);
  EXPECT_EQ(received, (std::vector<std::pair<std::string, TrayEventKind>>{
                          {"tray", TrayEventKind::double_click}, {"tray", TrayEventKind::enter}}));
}

TEST(Tray, IsBuiltFromAnotherThreadThroughTheLoop) {
  auto test_app = run_on_other_thread([](const ApplicationHandle& app, HeadlessDesktop&) {
    // The builder is handed over from outside the loop's thread, and the call still returns the
    // finished result.
    EXPECT_TRUE(trellis::build_tray(trellis::new_tray_builder("tray"), app));
  });
  EXPECT_TRUE(test_app.desktop->snapshot().tray);
}

TEST(Tray, FailureIsReturnedAndRegistersNoHandler) {
  (void)run_in_setup([](const ApplicationHandle& app, HeadlessDesktop& desktop) {
    EXPECT_FALSE(trellis::build_tray(trellis::new_tray_builder(""), app)) << "a tray needs an id";

    desktop.set_failing(Operation::build_tray, true);
    auto builder = trellis::new_tray_builder("tray");
    trellis::set_tray_event_handler(builder, [](const trellis::TrayIcon&, const TrayEvent&) {});
    EXPECT_FALSE(trellis::build_tray(std::move(builder), app));
    // A handler left behind under "tray" would receive the events of a later tray with the same
    // id.
    EXPECT_FALSE(app.core().tray_handler("tray"));
    EXPECT_FALSE(desktop.snapshot().tray);
  });
}

}  // namespace
