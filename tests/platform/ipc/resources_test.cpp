// The resources that pages hold and the channels that carry messages to
// them, through the page-command road: made, used, closed, and released
// with the page's document.

#include <gtest/gtest.h>

#include <set>

#include "context/application_context.hpp"
#include "context/embedded_assets.hpp"
#include "platform/acl/access_tables.hpp"
#include "platform/core/page_channels.hpp"
#include "tests/platform/ipc/page_fixture.hpp"

namespace trellis {
namespace {

using PageResources = testing::PageFixture;

// One pixel, four bytes for a 1 x 1 image, for tests that only need some resource to hold;
// `plugin:image|size` answers with its width and height.
const Json kPixel{{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}};

TEST_F(PageResources, ANumberIsMadeUsedAndClosedOnce) {
  run([&] {
    // The rows build on each other. The first image is given the number 1, and after its close
    // every use of 1 fails, a second close included. The refused closes use up no number, so the
    // next image is 2.
    expect_answers({
        {"plugin:image|new", kPixel, "1"},
        {"plugin:image|size", Json{{"rid", 1}}, "{\"height\":1,\"width\":1}"},
        {"plugin:resources|close", Json{{"rid", 1}}, "null"},
        {"plugin:image|size", Json{{"rid", 1}}, "error: resource 1 does not exist"},
        {"plugin:resources|close", Json{{"rid", 1}}, "error: resource 1 does not exist"},
        {"plugin:resources|close", Json{{"rid", 77}}, "error: resource 77 does not exist"},
        {"plugin:resources|close", Json::object(), "error: command plugin:resources|close missing required key rid"},
        {"plugin:resources|close", Json{{"rid", 1.5}},
         "error: invalid args `rid` for command `plugin:resources|close`: invalid type: floating point `1.5`, "
         "expected u64"},
        {"plugin:image|new", kPixel, "2"},
    });
    // The refusal reads the same as for a number that was never given out, so a page cannot tell
    // that another page holds it. The size asked for next shows that the image survived the
    // attempt.
    EXPECT_EQ(send("plugin:resources|close", Json{{"rid", 2}}, main_), "error: resource 2 does not exist")
        << "a page closes only its own";
    EXPECT_EQ(send("plugin:image|size", Json{{"rid", 2}}), "{\"height\":1,\"width\":1}");
  });
}

TEST_F(PageResources, ANavigationReleasesWhatTheDocumentMadeAndNothingElse) {
  run([&] {
    (void)value("plugin:image|new", kPixel);
    (void)value("plugin:menu|new", Json{{"kind", "Menu"}, {"options", Json::object()}});
    (void)value("plugin:tray|new", Json{{"options", {{"id", "widget-icon"}}}, {"handler", 5}});
    // With a null window the menu goes to the sender's own window, which the check of the widget's
    // menu bar relies on.
    EXPECT_EQ(send("plugin:menu|set_as_window_menu", Json{{"rid", 2}, {"window", nullptr}}), "null");
    // The widget's page holds 1 to 3, so this image of the main page is 4. That is why the last
    // image of this test is 5, although 1 to 3 have been released by then.
    const auto kept = value("plugin:image|new", kPixel, main_);
    ASSERT_TRUE(window("widget")->menu_bar);

    navigate(widget_, "http://localhost:5173/widget#again");
    for (int rid = 1; rid <= 3; ++rid) {
      EXPECT_EQ(send("plugin:resources|close", Json{{"rid", rid}}), "error: resource " + std::to_string(rid) + " does not exist");
    }
    // The release has to reach the desktop too: forgetting the numbers alone would leave an icon
    // and a menu bar that no page holds.
    EXPECT_FALSE(desktop().tray("widget-icon"));
    EXPECT_FALSE(window("widget")->menu_bar);
    EXPECT_EQ(send("plugin:image|size", Json{{"rid", kept}}, main_), "{\"height\":1,\"width\":1}")
        << "the other page keeps its own";
    EXPECT_EQ(send("plugin:image|new", kPixel), "5") << "numbers are never given twice";
  });
}

TEST_F(PageResources, AClosedWindowsPageTakesItsMenuBarsAlong) {
  run([&] {
    const auto menu = value("plugin:menu|new", Json{{"kind", "Menu"}, {"options", Json::object()}}, main_);
    EXPECT_EQ(send("plugin:menu|set_as_app_menu", Json{{"rid", menu["rid"]}}, main_), "null");
    ASSERT_TRUE(window("widget")->menu_bar) << "the application's menu bar";
    // The menu belongs to the main page but is shown on the widget as the application's menu bar,
    // so closing one window must change another.
    desktop().user_close_window(main_);
    settle();
    EXPECT_FALSE(window("widget")->menu_bar);
    // A window made afterwards gets the application's menu bar, when there is one.
    const auto bar = value("plugin:menu|new", Json{{"kind", "Menu"}, {"options", {{"id", "bar"}}}});
    EXPECT_EQ(send("plugin:menu|set_as_app_menu", Json{{"rid", bar["rid"]}}), "null");
    // The window is opened by a task on the main thread, so the test settles before it looks for
    // the window's menu bar.
    ASSERT_TRUE(post_to_main_thread(app_->handle(), [this] { (void)open_window("later"); }));
    settle();
    EXPECT_TRUE(window("later")->menu_bar);
  });
}

TEST_F(PageResources, ALargeChannelMessageIsFetchedOnceByItsPage) {
  run([&] {
    const auto app = app_->handle();
    EXPECT_EQ(send("plugin:app|register_listener", Json{{"event", "big"}, {"handler", 6}}), "null");
    // As JSON text this gains two quotes, which puts it past kChannelInlineLimit.
    const std::string large(kChannelInlineLimit, 'x');
    ASSERT_TRUE(raise_app_event(app, "big", Json(large)));
    ASSERT_TRUE(raise_app_event(app, "big", Json("small")));
    settle();
    const auto messages = channel_messages("widget");
    ASSERT_EQ(messages.size(), 2U);
    // A message reads as the channel, here handler 6, then its index, then the JSON itself or
    // `fetch` with an id. The index counts both kinds, so the page can keep them in order.
    EXPECT_EQ(messages[0], "6 0 fetch 1") << "larger than a script takes";
    EXPECT_EQ(messages[1], "6 1 \"small\"");

    // The other page asks first on purpose: its refused fetch must not use up the data, which the
    // owner then gets once and no second time.
    EXPECT_EQ(send("plugin:__TRELLIS_IPC__|fetch", Json{{"id", 1}}, main_),
              "error: no channel data is kept under the id 1")
        << "another page's data is out of reach";
    EXPECT_EQ(send("plugin:__TRELLIS_IPC__|fetch", Json{{"id", 1}}), Json(large).dump());
    EXPECT_EQ(send("plugin:__TRELLIS_IPC__|fetch", Json{{"id", 1}}), "error: no channel data is kept under the id 1");
    EXPECT_EQ(send("plugin:__TRELLIS_IPC__|fetch", Json::object()),
              "error: command plugin:__TRELLIS_IPC__|fetch missing required key id");

    // Kept data goes with the document.
    ASSERT_TRUE(raise_app_event(app, "big", Json(large)));
    settle();
    EXPECT_EQ(channel_messages("widget").back(), "6 2 fetch 2");
    navigate(widget_, "http://localhost:5173/next");
    EXPECT_EQ(send("plugin:__TRELLIS_IPC__|fetch", Json{{"id", 2}}), "error: no channel data is kept under the id 2");
  });
}

TEST(PageOperationGroups, EveryGrantedOperationOfTheseGroupsIsCarriedOut) {
  const auto context = brindell::build_application_context(brindell::make_embedded_assets());
  const std::set<std::string> groups{"app", "event", "image", "menu", "resources", "tray"};
  std::size_t carried = 0;
  for (const auto& [key, origins] : context.access->allowed_commands) {
    if (!key.starts_with("plugin:")) continue;
    // "plugin:" has seven characters, so for "plugin:tray|new" the bar is at 11 and the four
    // characters from 7 on give "tray".
    const auto group = key.substr(7, key.find('|') - 7);
    if (!groups.contains(group)) continue;
    EXPECT_NE(find_page_operation(page_operation_groups(), key), nullptr) << key;
    ++carried;
  }
  // One term for each group, 56 in all. Without the count, operations missing from the access
  // tables would go unnoticed, since the loop only looks up the keys it finds.
  EXPECT_EQ(carried, 8U + 4U + 5U + 22U + 1U + 16U);
}

}  // namespace
}  // namespace trellis
