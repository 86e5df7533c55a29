// Requests that the control socket answers without the event loop.

#include <gtest/gtest.h>

#include "platform/core/context.hpp"
#include "platform/headless/control_server.hpp"
#include "platform/headless/headless_desktop.hpp"

namespace {

using trellis::Json;
using trellis::headless::answer_control_request;
using trellis::headless::HeadlessDesktop;

TEST(ControlRequest, MalformedRequestsGetAnErrorAnswerAndChangeNothing) {
  struct Case {
    const char* name;
    const char* request;
  };
  // An empty monitor object is acceptable in itself, so the two "primary" cases fail on the index
  // alone: with one monitor only 0 is valid. The value 4294967296 is 2^32, which would become 0 if
  // it were cut to 32 bits instead of being refused.
  const Case cases[] = {
      {"not an object", R"([1, 2])"},
      {"no op", R"({})"},
      {"op not a string", R"({"op": 5})"},
      {"unknown op", R"({"op": "explode"})"},
      {"cursor without y", R"({"op": "cursor", "x": 3})"},
      {"cursor with a string", R"({"op": "cursor", "x": "3", "y": 4})"},
      {"monitors not an array", R"({"op": "monitors", "monitors": {}})"},
      {"monitor not an object", R"({"op": "monitors", "monitors": [7]})"},
      {"monitor width negative", R"({"op": "monitors", "monitors": [{"width": -1}]})"},
      {"monitor x a huge float", R"({"op": "monitors", "monitors": [{"x": 1e300}]})"},
      {"monitor x past 32 bits", R"({"op": "monitors", "monitors": [{"x": 4294967296}]})"},
      {"monitor name a number", R"({"op": "monitors", "monitors": [{"name": 1}]})"},
      {"monitor scale a string", R"({"op": "monitors", "monitors": [{"scale_factor": "2"}]})"},
      {"primary out of range", R"({"op": "monitors", "monitors": [{}], "primary": 1})"},
      {"primary negative", R"({"op": "monitors", "monitors": [{}], "primary": -1})"},
      {"tray kind a number", R"({"op": "tray", "kind": 5})"},
      {"tray unknown button", R"({"op": "tray", "button": "fourth"})"},
      {"tray id a number", R"({"op": "tray", "id": 1})"},
      {"menu without id", R"({"op": "menu"})"},
      {"move without label", R"({"op": "move", "x": 1, "y": 2})"},
      {"show of no window", R"({"op": "show", "label": "nowhere"})"},
      {"page command without cmd", R"({"op": "page_command", "label": "widget"})"},
      {"fetch without url", R"({"op": "fetch", "label": "widget"})"},
      {"fetch of no window", R"({"op": "fetch", "label": "nowhere", "url": "trellis://localhost/"})"},
  };
  // One desktop takes all the requests, so comparing a snapshot from before the loop with one from
  // after it would show a change to the cursor or monitors made by any of them.
  HeadlessDesktop desktop;
  const auto before = desktop.snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = trellis::parse_json(c.request);
    // Each request is well-formed JSON, so the refusal has to come from answer_control_request and
    // not from the parser.
    ASSERT_TRUE(request);
    const Json answer = answer_control_request(desktop, *request);
    EXPECT_EQ(answer["ok"], false) << answer.dump();
    EXPECT_TRUE(answer["error"].is_string()) << answer.dump();
  }
  const auto after = desktop.snapshot();
  EXPECT_EQ(after.cursor.x, before.cursor.x);
  EXPECT_EQ(after.monitors.size(), before.monitors.size());
  // Relies on a new desktop having at least one monitor, as front() must not be called on an empty
  // list.
  EXPECT_EQ(after.monitors.front().size, before.monitors.front().size);
}

TEST(ControlRequest, CursorAndMonitorsChangeTheDesktop) {
  HeadlessDesktop desktop;
  // Coordinates may be fractional, whole or negative.
  auto cursor = trellis::parse_json(R"({"op": "cursor", "x": 10.5, "y": -3})");
  EXPECT_EQ(answer_control_request(desktop, *cursor)["ok"], true);
  auto monitors = trellis::parse_json(
      R"({"op": "monitors", "monitors": [{"name": "a"}, {"name": "b", "x": -2560, "width": 2560,
          "height": 1440, "scale_factor": 2}], "primary": 1})");
  EXPECT_EQ(answer_control_request(desktop, *monitors)["ok"], true);
  const auto snap = desktop.snapshot();
  EXPECT_EQ(snap.cursor.x, 10.5);
  EXPECT_EQ(snap.cursor.y, -3);
  ASSERT_EQ(snap.monitors.size(), 2U);
  EXPECT_EQ(snap.primary_monitor, 1U);
  // The request gave this monitor no y, which therefore defaults to 0. Its x of -2560 with a width
  // of 2560 puts it directly to the left of the origin.
  EXPECT_EQ(snap.monitors[1].position, (trellis::PhysicalPosition{-2560, 0}));
  EXPECT_EQ(snap.monitors[1].size, (trellis::PhysicalSize{2560, 1440}));
  EXPECT_EQ(snap.monitors[1].scale_factor, 2.0);

  // An empty list is accepted, unlike a primary index out of range. No index can be valid then, so
  // the primary monitor becomes absent instead of staying at 1.
  auto none = trellis::parse_json(R"({"op": "monitors", "monitors": []})");
  EXPECT_EQ(answer_control_request(desktop, *none)["ok"], true);
  EXPECT_FALSE(desktop.snapshot().primary_monitor);
}

// One page, "/index.html".
class OnePage final : public trellis::EmbeddedAssets {
 public:
  // Knows a single key and answers nothing for others, so a page served under another path can
  // only come from a fallback to "/index.html" made by the caller.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    if (key != "/index.html") return std::nullopt;
    const std::string_view page = "<p>local</p>";
    return std::vector<std::uint8_t>(page.begin(), page.end());
  }
  std::vector<std::string> keys() const override { return {"/index.html"}; }
  std::vector<std::string> content_security_hashes(std::string_view) const override { return {}; }
};

TEST(ControlRequest, AWindowsPageSetUpIsShownAndItsLocalPagesFetched) {
  HeadlessDesktop desktop;
  trellis::WindowOptions options;
  options.label = "widget";
  // The pixel buffer matches the stated size, 32 by 16 at 4 bytes a pixel, or 2048 bytes.
  options.icon = trellis::RgbaImage{std::vector<std::uint8_t>(32 * 16 * 4), 32, 16};
  options.page.scripts = {"window.__TRELLIS_INIT__ = {};", "first();\n"};
  options.page.assets = std::make_shared<OnePage>();
  ASSERT_TRUE(desktop.create_window(options));
  // The same options are used again, so the icon and the page set-up have to be cleared, or the
  // bare window would be given the widget's.
  options.label = "bare";
  options.icon.reset();
  options.page = {};
  ASSERT_TRUE(desktop.create_window(options));

  const Json state = answer_control_request(desktop, Json{{"op", "state"}});
  EXPECT_EQ(state["windows"]["widget"]["injected_scripts"],
            Json::array({"window.__TRELLIS_INIT__ = {};", "first();\n"}));
  // The state gives an icon's width and height, not its pixels, and null for a window without one.
  EXPECT_EQ(state["windows"]["widget"]["icon"], Json::array({32, 16}));
  EXPECT_EQ(state["windows"]["bare"]["injected_scripts"], Json::array());
  EXPECT_EQ(state["windows"]["bare"]["icon"], nullptr);

  const auto fetch = [&](const char* label, const char* url) {
    return answer_control_request(desktop, Json{{"op", "fetch"}, {"label", label}, {"url", url}});
  };
  // "/anything" is not a key of the assets, yet the answer is the index page: an unknown path
  // falls back to it.
  EXPECT_EQ(fetch("widget", "trellis://localhost/anything"),
            (Json{{"ok", true}, {"mime_type", "text/html"}, {"body", "<p>local</p>"}}));
  // The host is the same as above, but only the application's own scheme is served from the
  // assets.
  EXPECT_EQ(fetch("widget", "https://localhost/")["ok"], false);
  // The address is valid here; the refusal is due to the window having been created without
  // assets, and the error says so.
  EXPECT_EQ(fetch("bare", "trellis://localhost/")["error"], "the application serves no pages of its own");
}

TEST(ControlRequest, TheStateShowsEveryTrayIconAndAPagesMenuBar) {
  HeadlessDesktop desktop;
  trellis::WindowOptions options;
  options.label = "widget";
  const auto window = desktop.create_window(options);
  ASSERT_TRUE(window);
  trellis::MenuItemOptions pin;
  pin.id = "pin";
  pin.text = "Pin";
  // This number is what ties the entry to the page's own menu item; the state must hand it back
  // unchanged.
  pin.page_item = 7;
  pin.checked = true;
  trellis::MenuLayout bar;
  bar.entries.emplace_back(pin);
  ASSERT_TRUE(desktop.set_window_menu(*window, bar));
  // The same tray options are changed and used again for each build. Only the id has to be new:
  // building "extra" a second time is refused, and the count of 2 below shows that the refusal
  // added nothing.
  trellis::TrayOptions tray;
  tray.id = "tray";
  ASSERT_TRUE(desktop.build_tray(tray));
  tray.id = "extra";
  tray.title = "Three";
  tray.visible = false;
  ASSERT_TRUE(desktop.build_tray(tray));
  EXPECT_FALSE(desktop.build_tray(tray)) << "an id in use";

  const Json state = answer_control_request(desktop, Json{{"op", "state"}});
  // The entry was never given an enabled value, so the true expected here is the default.
  EXPECT_EQ(state["windows"]["widget"]["menu_bar"],
            Json::array({{{"id", "pin"}, {"text", "Pin"}, {"enabled", true}, {"page_item", 7}, {"checked", true}}}));
  // The first icon built appears twice in the state: alone under "tray" and again at the head of
  // "trays", which lists them in the order they were built. Index 1 is therefore "extra", listed
  // although it is not visible.
  EXPECT_EQ(state["tray"]["id"], "tray") << "the first, the program's own";
  ASSERT_EQ(state["trays"].size(), 2U);
  EXPECT_EQ(state["trays"][1]["title"], "Three");
  EXPECT_EQ(state["trays"][1]["visible"], false);
}

}  // namespace
