// The app group through the page-command road: the package's facts, and the
// page's listeners for the application's own events.

#include <gtest/gtest.h>

#include "platform/core/page_channels.hpp"
#include "platform/lib/semver.hpp"
#include "tests/platform/ipc/page_fixture.hpp"

namespace trellis {
namespace {

using AppGroup = testing::PageFixture;

// The table is worked through in order on the widget's page, and a rejection reads "error: "
// followed by its message. Removing channel 99, which nothing registered, still answers null, so a
// removal that matches no listener is not an error. Channel -4 is refused earlier, while the
// argument is read, because it does not fit a u64.
TEST_F(AppGroup, AnswersThePackagesFactsAndReadsItsArguments) {
  run([&] {
    expect_answers({
        {"plugin:app|version", Json::object(), "\"0.1.6\""},
        {"plugin:app|name", Json::object(), "\"Brindell\""},
        {"plugin:app|identifier", Json::object(), "\"com.brindell.test\""},
        {"plugin:app|bundle_type", Json::object(), "null"},
        {"plugin:app|supports_multiple_windows", Json::object(), "true"},
        {"plugin:app|register_listener", Json{{"event", "resumed"}, {"handler", 4}}, "null"},
        {"plugin:app|register_listener", Json{{"event", 1}, {"handler", 4}},
         "error: invalid args `event` for command `plugin:app|register_listener`: invalid type: integer `1`, "
         "expected a string"},
        {"plugin:app|register_listener", Json{{"event", "resumed"}},
         "error: command plugin:app|register_listener missing required key handler"},
        {"plugin:app|remove_listener", Json{{"event", "resumed"}},
         "error: command plugin:app|remove_listener missing required key channelId"},
        {"plugin:app|remove_listener", Json{{"event", "resumed"}, {"channelId", -4}},
         "error: invalid args `channelId` for command `plugin:app|remove_listener`: invalid value: integer `-4`, "
         "expected u64"},
        {"plugin:app|remove_listener", Json{{"event", "resumed"}, {"channelId", 99}}, "null"},
    });
    // The version is checked for its form and not against a fixed text, so a new version does not
    // break the test. The assertion on the type has to come first, since get<std::string>() throws
    // on any other kind of JSON value.
    const auto toolkit = value("plugin:app|trellis_version", Json::object());
    ASSERT_TRUE(toolkit.is_string());
    EXPECT_TRUE(parse_version(toolkit.get<std::string>())) << toolkit;
  });
}

TEST_F(AppGroup, AnAppEventReachesTheListeningPagesOverTheirChannelsUntilTheyGo) {
  run([&] {
    const auto app = app_->handle();
    EXPECT_EQ(send("plugin:app|register_listener", Json{{"event", "resumed"}, {"handler", 4}}), "null");
    // If the repeated pair counted as a second listener, the widget would get two messages for the
    // first event and the exact comparison below would fail.
    EXPECT_EQ(send("plugin:app|register_listener", Json{{"event", "resumed"}, {"handler", 4}}), "null")
        << "the same pair again is one listener";
    EXPECT_EQ(send("plugin:app|register_listener", Json{{"event", "paused"}, {"handler", 5}}), "null");
    EXPECT_EQ(send("plugin:app|register_listener", Json{{"event", "resumed"}, {"handler", 2}}, main_), "null");

    ASSERT_TRUE(raise_app_event(app, "resumed", Json{{"n", 1}}));
    settle();
    // A message reads as channel, index on that channel, payload: "4 0 {"n":1}" is the first one
    // on channel 4, and "4 1 2" further down is the second, carrying 2. Channel 5 listens for
    // "paused" and stays silent.
    EXPECT_EQ(channel_messages("widget"), std::vector<std::string>{"4 0 {\"n\":1}"});
    EXPECT_EQ(channel_messages("main"), std::vector<std::string>{"2 0 {\"n\":1}"});

    EXPECT_EQ(send("plugin:app|remove_listener", Json{{"event", "resumed"}, {"channelId", 2}}), "null")
        << "another page's listener stays";
    EXPECT_EQ(send("plugin:app|remove_listener", Json{{"event", "resumed"}, {"channelId", 2}}, main_), "null");
    ASSERT_TRUE(raise_app_event(app, "resumed", 2));
    settle();
    EXPECT_EQ(channel_messages("widget"), (std::vector<std::string>{"4 0 {\"n\":1}", "4 1 2"}));
    EXPECT_EQ(channel_messages("main").size(), 1U);

    navigate(widget_, "http://localhost:5173/other");
    // Both events are raised because the old document still had a listener for each, channel 4 for
    // "resumed" and channel 5 for "paused".
    ASSERT_TRUE(raise_app_event(app, "resumed", 3));
    ASSERT_TRUE(raise_app_event(app, "paused", 3));
    settle();
    EXPECT_EQ(channel_messages("widget").size(), 2U) << "the new document listens for nothing";
  });
}

}  // namespace
}  // namespace trellis
