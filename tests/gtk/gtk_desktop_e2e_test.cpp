// The program on the GTK desktop, in a private X session: the widget window
// as the window manager sees it, its page and the bridge, the hover events,
// the menus and the tray. Each test is one scenario on one session and one
// program start, since a web view starts slowly when it renders in software.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>

#include <fmt/format.h>

#include "tests/gtk/x_session.hpp"
#include "tests/support/files.hpp"
#include "tests/support/link_log_checks.hpp"

namespace {

using namespace std::chrono_literals;
using brindell::testing::eventually;
using brindell::testing::TrayHost;
using brindell::testing::XSession;
using trellis::Json;

struct WindowInfo {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int depth = 0;
  bool viewable = false;
  std::string name;
};

std::optional<int> field(const std::string& text, const std::string& name) {
  const std::regex pattern(name + R"(:\s+(-?\d+))");
  std::smatch match;
  if (!std::regex_search(text, match, pattern)) return std::nullopt;
  return std::stoi(match[1]);
}

std::optional<WindowInfo> window_info(const XSession& session, const std::string& window) {
  const auto run = session.run("/usr/bin/xwininfo", {"-id", window});
  if (run.code != 0) return std::nullopt;
  WindowInfo info;
  info.x = field(run.output, "Absolute upper-left X").value_or(0);
  info.y = field(run.output, "Absolute upper-left Y").value_or(0);
  info.width = field(run.output, "Width").value_or(0);
  info.height = field(run.output, "Height").value_or(0);
  info.depth = field(run.output, "Depth").value_or(0);
  info.viewable = run.output.find("IsViewable") != std::string::npos;
  std::smatch match;
  if (std::regex_search(run.output, match, std::regex(R"re(Window id: \S+ "([^"]*)")re"))) info.name = match[1];
  return info;
}

// A shown window named exactly `name` (xdotool ignores case), larger than
// GDK's 10 x 10 helper windows.
std::optional<std::string> find_window(const XSession& session, const std::string& name) {
  std::optional<std::string> found;
  eventually([&] {
    const auto run = session.run("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "^" + name + "$"});
    std::string rest = run.output;
    for (auto end = rest.find('\n'); end != std::string::npos; end = rest.find('\n')) {
      const std::string id = rest.substr(0, end);
      rest.erase(0, end + 1);
      const auto info = window_info(session, id);
      if (info && info->viewable && info->name == name && info->width > 10 && info->height > 10) {
        found = id;
        return true;
      }
    }
    return false;
  });
  return found;
}

// The colours of screen pixels, as ImageMagick writes them ("srgb(255,0,0)").
std::vector<std::string> pixels(const XSession& session, const std::vector<std::pair<int, int>>& at) {
  const auto shot = (session.dir() / "shot.png").string();
  if (session.run("/usr/bin/import", {"-window", "root", shot}).code != 0) return {};
  std::string format;
  for (const auto& [x, y] : at) format += fmt::format("%[pixel:p{{{},{}}}]\n", x, y);
  const auto run = session.run("/usr/bin/convert", {shot, "-format", format, "info:"});
  std::vector<std::string> colours;
  std::string rest = run.output;
  for (auto end = rest.find('\n'); end != std::string::npos; end = rest.find('\n')) {
    colours.push_back(rest.substr(0, end));
    rest.erase(0, end + 1);
  }
  return colours;
}

bool is_hover(const Json& report, bool inside, int x, int y) {
  if (report.value("kind", "") != "event") return false;
  const auto& event = report["event"];
  return event.value("event", "") == "widget-hover" &&
         event["payload"] == Json{{"inside", inside}, {"x", x}, {"y", y}};
}

std::string answer_text(const std::optional<Json>& answer) {
  return answer ? answer->dump() : std::string("no answer");
}

TEST(GtkDesktop, TheWidgetWindowItsPageAndItsContextMenu) {
  XSession session(TrayHost::none);
  auto program = session.start_program();

  // The page has the page API before its own scripts run; the API took the
  // invoke key that the prologue handed it, so the page never sees the key.
  const auto script = session.wait_for_report(
      [](const Json& r) { return r.value("kind", "") == "script"; });
  ASSERT_TRUE(script) << program->standard_error();
  EXPECT_EQ((*script)["api"], true);
  EXPECT_EQ((*script)["key"], false);
  EXPECT_EQ((*script)["href"], session.web_url() + "/widget");
  const auto listening = session.wait_for_report([](const Json& r) { return r.value("kind", "") == "listening"; });
  ASSERT_TRUE(listening);
  EXPECT_FALSE(listening->contains("error")) << listening->dump();
  // Its subframes see neither the key nor the page API.
  const auto frame = session.wait_for_report([](const Json& r) { return r.value("kind", "") == "frame"; });
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["key"], false);
  EXPECT_EQ((*frame)["api"], false);
  // WebKit keeps its files under the application's own directories.
  EXPECT_TRUE(std::filesystem::is_directory(session.dir() / "cache" / "com.brindell.desktop"));
  // The program is the user's handler of sign-in links: its desktop entry,
  // made the default for the scheme.
  EXPECT_TRUE(eventually([&] {
    return brindell::testing::read_file(session.dir() / "config" / "mimeapps.list")
               .find("x-scheme-handler/brindell=com.brindell.desktop.desktop") != std::string::npos;
  }));
  const auto entry = brindell::testing::read_file(session.dir() / "data" / "applications" /
                                                  "com.brindell.desktop.desktop");
  EXPECT_NE(entry.find("MimeType=x-scheme-handler/brindell;"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Exec=\"" + brindell::testing::brindell_binary().string() + "\" %u"), std::string::npos)
      << entry;

  // The widget window, as the window manager sees it. No tray host runs:
  // the tray is no failure then.
  const auto widget = find_window(session, "Brindell");
  ASSERT_TRUE(widget) << program->standard_error();
  const auto properties = session.run(
      "/usr/bin/xprop", {"-id", *widget, "_MOTIF_WM_HINTS", "_NET_WM_STATE", "_NET_WM_DESKTOP", "WM_HINTS"});
  EXPECT_NE(properties.output.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0"), std::string::npos)
      << properties.output;
  for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    EXPECT_NE(properties.output.find(state), std::string::npos) << state << "\n" << properties.output;
  }
  EXPECT_TRUE(properties.output.find("_NET_WM_STATE_STICKY") != std::string::npos ||
              properties.output.find("_NET_WM_DESKTOP(CARDINAL) = 4294967295") != std::string::npos)
      << properties.output;
  EXPECT_NE(properties.output.find("Client accepts input or input focus: False"), std::string::npos)
      << properties.output;
  auto info = window_info(session, *widget);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->depth, 32);
  EXPECT_EQ(info->width, 340);
  EXPECT_EQ(info->height, 400);

  // The page paints its top-left corner; below it the window is clear, so
  // the screen there shows what the desktop shows away from any window.
  std::vector<std::string> seen;
  EXPECT_TRUE(eventually([&] {
    seen = pixels(session, {{info->x + 10, info->y + 10}, {info->x + 300, info->y + 350}, {3, 3}});
    return seen.size() == 3 && seen[0] == "srgb(255,0,0)" && seen[1] == seen[2];
  })) << testing::PrintToString(seen);
  EXPECT_NE(seen.size() == 3 ? seen[1] : "", "srgb(0,0,0)") << "the clear area is not composited";

  // The hover tracker tells the page where the pointer is, from the outer
  // top-left corner, in logical pixels.
  (void)session.run("/usr/bin/xdotool", {"mousemove", std::to_string(info->x + 50), std::to_string(info->y + 40)});
  EXPECT_TRUE(session.wait_for_report([](const Json& r) { return is_hover(r, true, 50, 40); }));
  (void)session.run("/usr/bin/xdotool", {"mousemove", std::to_string(info->x - 30), std::to_string(info->y + 40)});
  EXPECT_TRUE(session.wait_for_report([](const Json& r) { return is_hover(r, false, -30, 40); }));

  // Commands through the bridge: one that runs, one the grants refuse, one
  // with a key that is not this run's.
  const int fit = session.queue_command({{"cmd", "widget_fit"}, {"args", {{"height", 300}}}});
  const auto fitted = session.answer(fit);
  EXPECT_TRUE(fitted && fitted->contains("ok") && (*fitted)["ok"].is_null()) << answer_text(fitted);
  EXPECT_TRUE(eventually([&] {
    info = window_info(session, *widget);
    return info && info->height == 300;
  }));
  const int refused = session.queue_command({{"cmd", "plugin:updater|check"}, {"args", Json::object()}});
  const auto refusal = session.answer(refused);
  EXPECT_TRUE(refusal && refusal->value("error", "") == "Command plugin:updater|check not allowed by ACL")
      << answer_text(refusal);
  const int forged = session.queue_command(
      {{"cmd", "hide_widget"}, {"args", Json::object()}, {"key", "0123456789abcdef0123456789abcdef"}});
  const auto forgery = session.answer(forged);
  EXPECT_TRUE(forgery && forgery->value("error", "").find("invoke key") != std::string::npos)
      << answer_text(forgery);
  EXPECT_TRUE(window_info(session, *widget).value_or(WindowInfo{}).viewable);

  // The page drags the frameless window by the button held on it.
  info = window_info(session, *widget);
  ASSERT_TRUE(info);
  const WindowInfo before = *info;
  (void)session.run("/usr/bin/xdotool", {"mousemove", std::to_string(before.x + 20), std::to_string(before.y + 20),
                                         "mousedown", "1"});
  const auto drag = session.wait_for_report([](const Json& r) { return r.value("kind", "") == "drag"; });
  EXPECT_TRUE(drag && drag->contains("ok")) << answer_text(drag);
  (void)session.run("/usr/bin/xdotool", {"mousemove", std::to_string(before.x + 70), std::to_string(before.y + 45)});
  (void)session.run("/usr/bin/xdotool", {"mousemove", std::to_string(before.x + 120), std::to_string(before.y + 70),
                                         "mouseup", "1"});
  EXPECT_TRUE(eventually([&] {
    info = window_info(session, *widget);
    return info && info->x == before.x + 100 && info->y == before.y + 50;
  })) << info->x << "," << info->y << " from " << before.x << "," << before.y;
  // The window manager's move reaches the program as a move of the widget,
  // whose place is saved.
  const auto state_file = session.dir() / "config" / "com.brindell.desktop" / ".window-state.json";
  EXPECT_TRUE(eventually([&] {
    auto saved = trellis::parse_json(brindell::testing::read_file(state_file));
    return saved && saved->contains("widget") && (*saved)["widget"].value("x", 0) == info->x &&
           (*saved)["widget"].value("y", 0) == info->y;
  })) << brindell::testing::read_file(state_file);

  // The page lets the widget take the focus.
  const int focus = session.queue_command({{"cmd", "widget_fit"}, {"args", {{"height", 300}, {"focus", true}}}});
  EXPECT_TRUE(session.answer(focus));
  EXPECT_TRUE(eventually([&] {
    return session.run("/usr/bin/xprop", {"-id", *widget, "WM_HINTS"})
               .output.find("Client accepts input or input focus: True") != std::string::npos;
  }));

  // A menu the page makes opens where the page asks, in logical pixels from
  // the window's top-left corner; the item chosen in its submenu reaches the
  // page's own action.
  const int page_menu = session.queue_command({{"run", "menu"}, {"args", {{"x", 40}, {"y", 50}}}});
  const auto page_popup_answer = session.answer(page_menu);
  EXPECT_TRUE(page_popup_answer && page_popup_answer->contains("ok")) << answer_text(page_popup_answer);
  const auto page_popup = find_window(session, "brindell");
  ASSERT_TRUE(page_popup) << program->standard_error();
  const auto page_popup_info = window_info(session, *page_popup);
  ASSERT_TRUE(page_popup_info);
  EXPECT_EQ(page_popup_info->x, info->x + 40);
  EXPECT_EQ(page_popup_info->y, info->y + 50);
  (void)session.run("/usr/bin/xdotool", {"key", "Down", "Down", "Down", "Right", "Return"});
  const auto chosen = session.wait_for_report([](const Json& r) { return r.value("kind", "") == "menu-action"; });
  ASSERT_TRUE(chosen) << program->standard_error();
  EXPECT_EQ((*chosen)["id"], "page-deep");
  EXPECT_TRUE(eventually([&] { return !window_info(session, *page_popup).value_or(WindowInfo{}).viewable; }));

  // The context menu opens at the pointer over the window; its last item
  // quits, and the program ends with 0.
  (void)session.run("/usr/bin/xdotool", {"mousemove", std::to_string(info->x + 30), std::to_string(info->y + 30)});
  const int menu = session.queue_command({{"cmd", "widget_menu"}, {"args", Json::object()}});
  const auto shown = session.answer(menu);
  EXPECT_TRUE(shown && shown->contains("ok")) << answer_text(shown);
  const auto popup = find_window(session, "brindell");
  ASSERT_TRUE(popup) << program->standard_error();
  const auto popup_info = window_info(session, *popup);
  ASSERT_TRUE(popup_info);
  EXPECT_EQ(popup_info->x, info->x + 30);
  EXPECT_EQ(popup_info->y, info->y + 30);
  (void)session.run("/usr/bin/xdotool", {"key", "Up", "Return"});
  EXPECT_EQ(program->wait(20s), 0) << program->standard_error();
}

TEST(GtkDesktop, AtScaleTwoSizesArePhysicalTheHoverIsLogicalAndACloseQuits) {
  XSession session(TrayHost::none);
  auto program = session.start_program({{"GDK_SCALE", "2"}});
  ASSERT_TRUE(session.wait_for_report([](const Json& r) { return r.value("kind", "") == "listening"; }))
      << program->standard_error();
  const auto widget = find_window(session, "Brindell");
  ASSERT_TRUE(widget);
  const auto info = window_info(session, *widget);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 680);
  EXPECT_EQ(info->height, 800);
  (void)session.run("/usr/bin/xdotool", {"mousemove", std::to_string(info->x + 100), std::to_string(info->y + 81)});
  EXPECT_TRUE(session.wait_for_report([](const Json& r) { return is_hover(r, true, 50, 41); }));
  const int fit = session.queue_command({{"cmd", "widget_fit"}, {"args", {{"height", 250}}}});
  EXPECT_TRUE(session.answer(fit));
  EXPECT_TRUE(eventually([&] { return window_info(session, *widget).value_or(WindowInfo{}).height == 500; }));

  // Closing the widget from the window manager quits the program.
  const auto closed = session.run(
      "/usr/bin/python3", {brindell::testing::test_script("close_window.py").string(), *widget});
  EXPECT_EQ(closed.code, 0);
  EXPECT_EQ(program->wait(20s), 0) << program->standard_error();
}

// The test watcher's calls, as a tray host makes them.
std::optional<Json> tray_call(const XSession& session, std::vector<std::string> args) {
  args.insert(args.begin(), brindell::testing::test_script("status_notifier_watcher.py").string());
  const auto run = session.run("/usr/bin/python3", std::move(args));
  if (run.code != 0) return std::nullopt;
  if (run.output.empty()) return Json();
  auto parsed = trellis::parse_json(run.output);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

TEST(GtkDesktop, TheTrayOnTheSessionBusAndALaterLaunch) {
  XSession session(TrayHost::watcher);
  auto program = session.start_program();

  // The item registers with the watcher under a name of its own.
  std::string item;
  ASSERT_TRUE(eventually([&] {
    const auto lines = brindell::testing::read_file(session.dir() / "tray" / "items");
    if (lines.empty()) return false;
    item = lines.substr(0, lines.find('\n'));
    return true;
  })) << program->standard_error();
  EXPECT_TRUE(item.starts_with("org.kde.StatusNotifierItem-")) << item;
  const auto properties = tray_call(session, {"properties", item});
  ASSERT_TRUE(properties);
  EXPECT_EQ((*properties)["ItemIsMenu"], false);
  EXPECT_EQ((*properties)["ToolTip"], "Brindell");
  EXPECT_EQ((*properties)["IconPixmap"], Json::parse("[[44, 44, 7744]]"));

  // Its menu, on the dbusmenu protocol.
  const auto menu = tray_call(session, {"menu", item});
  ASSERT_TRUE(menu);
  std::vector<std::string> labels;
  for (const auto& entry : *menu) {
    labels.push_back(entry["type"] == "separator" ? std::string("-") : entry["label"].get<std::string>());
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Brindell 0.1.6", "-", "Show / Hide",
                                              "Open Brindell in browser", "-", "Quit Brindell"}));
  EXPECT_EQ((*menu)[0]["enabled"], false);

  // Two activations within the double-click time open the web application
  // in the browser, and no menu.
  ASSERT_TRUE(tray_call(session, {"activate", item, "2"}));
  EXPECT_TRUE(eventually([&] { return !session.opened().empty(); }));
  EXPECT_EQ(session.opened(), std::vector<std::string>{session.web_url() + "/#today"});
  // One activation opens the menu at the pointer once that time has passed.
  (void)session.run("/usr/bin/xdotool", {"mousemove", "200", "150"});
  ASSERT_TRUE(tray_call(session, {"activate", item, "1"}));
  const auto popup = find_window(session, "brindell");
  ASSERT_TRUE(popup) << program->standard_error();
  const auto popup_info = window_info(session, *popup);
  ASSERT_TRUE(popup_info);
  EXPECT_EQ(popup_info->x, 200);
  EXPECT_EQ(popup_info->y, 150);
  (void)session.run("/usr/bin/xdotool", {"key", "Escape"});

  // A tray icon of the page's own registers beside the program's, by its
  // object path on the program's connection, and the host's calls on it
  // reach the page.
  const int made = session.queue_command({{"run", "tray"}});
  const auto page_tray = session.answer(made);
  ASSERT_TRUE(page_tray && page_tray->value("ok", "") == "page-tray") << answer_text(page_tray);
  std::string page_item;
  ASSERT_TRUE(eventually([&] {
    const auto lines = brindell::testing::read_file(session.dir() / "tray" / "items");
    const auto second = lines.find('\n') + 1;
    const auto end = lines.find('\n', second);
    if (second == 0 || end == std::string::npos) return false;
    page_item = lines.substr(second, end - second);
    return true;
  })) << program->standard_error();
  EXPECT_NE(page_item.find("/StatusNotifierItem/"), std::string::npos) << page_item;
  const auto page_properties = tray_call(session, {"properties", page_item});
  ASSERT_TRUE(page_properties);
  EXPECT_EQ((*page_properties)["Id"], "page-tray");
  EXPECT_EQ((*page_properties)["ToolTip"], "Page tray");
  EXPECT_EQ((*page_properties)["Status"], "Active");
  EXPECT_EQ((*page_properties)["IconPixmap"], Json::parse("[[2, 2, 16]]"));
  const auto page_menu = tray_call(session, {"menu", page_item});
  ASSERT_TRUE(page_menu && page_menu->size() == 2) << (page_menu ? page_menu->dump() : "");
  EXPECT_EQ((*page_menu)[0]["label"], "Tray check");
  EXPECT_EQ((*page_menu)[0]["toggle"], Json::parse(R"(["checkmark", 1])"));
  EXPECT_EQ((*page_menu)[1]["label"], "Tray more");
  EXPECT_EQ((*page_menu)[1]["children"][0]["label"], "Tray deep");
  ASSERT_TRUE(tray_call(session, {"activate", page_item, "1"}));
  const auto clicked = session.wait_for_report([](const Json& r) { return r.value("kind", "") == "tray-event"; });
  ASSERT_TRUE(clicked) << program->standard_error();
  const auto& click = (*clicked)["event"];
  EXPECT_EQ(click.value("id", ""), "page-tray") << clicked->dump();
  EXPECT_EQ(click.value("type", ""), "Click") << clicked->dump();
  EXPECT_EQ(click.value("button", ""), "Left") << clicked->dump();
  ASSERT_TRUE(tray_call(session, {"click", page_item, "Tray deep"}));
  const auto picked = session.wait_for_report([](const Json& r) { return r.value("kind", "") == "tray-menu"; });
  ASSERT_TRUE(picked) << program->standard_error();
  EXPECT_EQ((*picked)["id"], "tray-deep");
  // Hidden, it stays registered and tells the host it is passive.
  const int hide_tray = session.queue_command({{"run", "hideTray"}});
  EXPECT_TRUE(session.answer(hide_tray));
  EXPECT_TRUE(eventually([&] {
    const auto now = tray_call(session, {"properties", page_item});
    return now && (*now)["Status"] == "Passive";
  }));

  // The page hides the widget.
  const auto widget = find_window(session, "Brindell");
  ASSERT_TRUE(widget);
  const auto shown_at = window_info(session, *widget);
  ASSERT_TRUE(shown_at);
  const int hide = session.queue_command({{"cmd", "hide_widget"}, {"args", Json::object()}});
  const auto hidden = session.answer(hide);
  EXPECT_TRUE(hidden && hidden->contains("ok")) << answer_text(hidden);
  EXPECT_TRUE(eventually([&] { return !window_info(session, *widget).value_or(WindowInfo{}).viewable; }));

  // A later launch with a sign-in link hands it over without opening a
  // display of its own: the widget shows the web application's sign-in page.
  constexpr std::string_view kToken = "QzXv-JqWk_YpHfGt";
  auto later_env = session.program_environment();
  later_env.erase("DISPLAY");
  brindell::testing::ChildProcess later(brindell::testing::brindell_binary(),
                                        {"brindell://auth?th=" + std::string(kToken)}, later_env, session.dir());
  EXPECT_EQ(later.wait(20s), 0) << later.standard_error();
  EXPECT_TRUE(program->running());
  const std::string sign_in = fmt::format("/widget?token_hash={}&type=magiclink", kToken);
  EXPECT_TRUE(eventually([&] {
    const auto requests = session.requests();
    return std::find(requests.begin(), requests.end(), "GET " + sign_in) != requests.end();
  })) << testing::PrintToString(session.requests());
  EXPECT_TRUE(eventually([&] { return window_info(session, *widget).value_or(WindowInfo{}).viewable; }));
  const auto log = brindell::testing::read_file(session.dir() / "state" / "com.brindell.desktop" / "logs" /
                                                "links.log");
  EXPECT_NE(log.find("widget sign-in page opened"), std::string::npos) << log;
  brindell::testing::expect_no_token_run(log, kToken);

  // The new document listens again, and its listener alone hears the pointer:
  // the old document's listener went with the old document.
  const auto signed_in = [&](const Json& r, const char* kind) {
    return r.value("kind", "") == kind && r.value("href", "") == session.web_url() + sign_in;
  };
  ASSERT_TRUE(session.wait_for_report([&](const Json& r) { return signed_in(r, "listening"); }));
  (void)session.run("/usr/bin/xdotool",
                    {"mousemove", std::to_string(shown_at->x + 50), std::to_string(shown_at->y + 40)});
  EXPECT_TRUE(session.wait_for_report([&](const Json& r) { return signed_in(r, "event") && is_hover(r, true, 50, 40); }));
  (void)session.run("/usr/bin/xdotool",
                    {"mousemove", std::to_string(shown_at->x - 30), std::to_string(shown_at->y + 40)});
  const auto left = session.wait_for_report(
      [&](const Json& r) { return signed_in(r, "event") && is_hover(r, false, -30, 40); });
  ASSERT_TRUE(left);
  EXPECT_EQ((*left)["n"], 2) << "each event is heard once";

  // The menu's "Quit" reaches the menu handler, and the program ends with 0.
  ASSERT_TRUE(tray_call(session, {"click", item, "Quit Brindell"}));
  EXPECT_EQ(program->wait(20s), 0) << program->standard_error();
}

}  // namespace
