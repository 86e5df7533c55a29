// The built program's shell, driven through the simulated desktop's control socket.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "tests/support/files.hpp"
#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;
using brindell::testing::ChildProcess;
using brindell::testing::loop_is_running;
using brindell::testing::read_file;
using brindell::testing::TempDir;
using trellis::Json;

// Runs the program in a temporary directory that lasts for the whole test. A test may call start()
// again after quit(), and the next run then finds the log and window state that the previous one
// left.
class RunningProgram : public ::testing::Test {
 protected:
  void start(std::map<std::string, std::string> extra = {}) {
    auto env = brindell::testing::isolated_environment(dir_.path());
    env["TRELLIS_HEADLESS_CONTROL"] = control().string();
    // Applied last, so an entry in `extra` replaces a default of the same name.
    for (auto& [key, value] : extra) env[key] = value;
    // emplace() destroys the previous ChildProcess, if there is one, before it makes the new one.
    program_.emplace(brindell::testing::brindell_binary(), std::vector<std::string>{}, env,
                     dir_.path());
    // Returns once the control socket reports a running loop, so tests can send requests straight
    // after start().
    auto state = brindell::testing::wait_for_state(control(), loop_is_running);
    ASSERT_TRUE(state) << program_->standard_error();
  }
  [[nodiscard]] std::filesystem::path control() const { return dir_.path() / "ctl"; }
  [[nodiscard]] Json request(const Json& body) const {
    auto answer = brindell::testing::control_request(control(), body, 5s);
    return answer ? *answer : Json{{"ok", false}, {"error", "no answer"}};
  }
  [[nodiscard]] Json state() const { return request(Json{{"op", "state"}}); }
  // A command from the widget's page, shown at `url` when one is given.
  [[nodiscard]] Json widget_command(std::string_view cmd, const Json& args,
                                    std::optional<std::string_view> url = std::nullopt) const {
    Json body{{"op", "page_command"}, {"label", "widget"}, {"cmd", cmd}, {"args", args}};
    // Without a url the key is left out of the request altogether rather than sent as null.
    if (url) body["url"] = *url;
    return request(body);
  }
  [[nodiscard]] std::filesystem::path log_file() const {
    return dir_.path() / "state" / "com.brindell.desktop" / "logs" / "links.log";
  }
  [[nodiscard]] std::filesystem::path state_file() const {
    return dir_.path() / "config" / "com.brindell.desktop" / ".window-state.json";
  }
  // Quits through the menu and gives the exit code.
  [[nodiscard]] std::optional<int> quit() {
    (void)request(Json{{"op", "menu"}, {"id", "quit"}});
    // The result stays optional, so comparing it with 0 also fails when there is no exit code.
    return program_->wait(20s);
  }

  TempDir dir_;
  std::optional<ChildProcess> program_;
};

TEST_F(RunningProgram, WritesTheStartLineAndShowsTheWidgetAndTray) {
  start();
  const auto log = read_file(dir_.path() / "state" / "com.brindell.desktop" / "logs" / "links.log");
  // The leading space and the line end belong to the match: other text comes before "start" on the
  // line, and nothing may follow the version.
  EXPECT_NE(log.find(" start 0.1.6\n"), std::string::npos) << log;
  const auto now = state();
  const auto& widget = now["windows"]["widget"];
  EXPECT_EQ(widget["url"], "https://app.brindell.example/widget");
  EXPECT_EQ(widget["visible"], true);
  EXPECT_EQ(widget["focusable"], false);
  EXPECT_EQ(now["tray"]["tooltip"], "Brindell");
  EXPECT_EQ(now["tray"]["image"], Json::array({44, 44}));
  EXPECT_EQ(now["tray"]["menu"][0]["text"], "Brindell 0.1.6");
}

TEST_F(RunningProgram, TrayDoubleClickOpensTodayAndQuitEndsWithZeroSavingThePosition) {
  start();
  EXPECT_EQ(request(Json{{"op", "tray"}, {"kind", "double_click"}, {"button", "left"}})["ok"], true);
  // The whole list is compared, so a double click that opened the page twice would fail as well.
  EXPECT_EQ(state()["browser_launches"], Json::array({"https://app.brindell.example/#today"}));
  EXPECT_EQ(request(Json{{"op", "move"}, {"label", "widget"}, {"x", 420}, {"y", 230}})["ok"], true);
  (void)request(Json{{"op", "menu"}, {"id", "quit"}});
  // The position is looked for in the file only after the process has ended, because quitting is
  // what writes it.
  EXPECT_EQ(program_->wait(20s), 0) << program_->standard_error();
  const auto saved = read_file(dir_.path() / "config" / "com.brindell.desktop" / ".window-state.json");
  // A plain text search, which depends on the file being written with a space after the colon.
  EXPECT_NE(saved.find("\"x\": 420"), std::string::npos) << saved;
}

TEST_F(RunningProgram, PageCommandsPassTheAccessCheckOnlyFromPermittedOrigins) {
  start();
  // The path is the widget's real one and only the host differs, so the refusal rests on the
  // origin. The visible state is read afterwards to show that the command had no effect.
  const auto refused = widget_command("hide_widget", Json::object(), "https://evil.example/widget");
  EXPECT_EQ(refused["rejected"], "Command hide_widget not allowed by ACL");
  EXPECT_EQ(state()["windows"]["widget"]["visible"], true);

  const auto hidden = widget_command("hide_widget", Json::object(), "http://localhost:5173/widget");
  EXPECT_EQ(hidden["resolved"], nullptr) << hidden.dump();
  EXPECT_EQ(state()["windows"]["widget"]["visible"], false);

  // Local pages are exactly this desktop's own form of them.
  for (const char* page : {"http://trellis.localhost/", "https://trellis.localhost:5173/",
                           "trellis://LOCALHOST/", "trellis://other/"}) {
    // Each address misses in one respect or more: the http or https scheme in place of trellis, a
    // host in capitals, or another host name. The widget is already hidden by now, so only the
    // answer can tell a refusal from a success.
    const auto answer = widget_command("hide_widget", Json::object(), page);
    EXPECT_EQ(answer["rejected"], "Command hide_widget not allowed by ACL") << page;
  }
  const auto local =
      widget_command("hide_widget", Json::object(), "trellis://localhost:9/index.html");
  EXPECT_EQ(local["resolved"], nullptr) << local.dump();
}

TEST_F(RunningProgram, AFifoOrAFolderAtTheLogAndStatePathsHoldsUpNothing) {
  // The program has not run yet in this directory, so the parent folders must be made before
  // anything can be placed in them.
  std::filesystem::create_directories(log_file().parent_path());
  std::filesystem::create_directories(state_file().parent_path());
  for (const char* what : {"fifo", "folder"}) {
    SCOPED_TRACE(what);
    for (const auto& path : {log_file(), state_file()}) {
      // Clears what the round before left, be it a FIFO or a file; mkfifo() fails on a path that
      // exists.
      std::filesystem::remove_all(path);
      if (std::string_view(what) == "fifo") {
        // Opening a FIFO in the ordinary way blocks until the other end is opened, and nobody
        // opens it here. A program that did so would not reach its loop, and start() would fail.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      } else {
        std::filesystem::create_directory(path);
      }
    }
    start();
    const auto widget = state()["windows"]["widget"];
    // This is the place for state that exists but can't be read. With no state file at all the
    // widget stays at 64, 64, as the hover test shows.
    EXPECT_EQ(widget["visible"], true);
    // The state could not be read, so the widget is placed by default.
    EXPECT_EQ(widget["outer_position"], Json::array({1560, 440}));
    // The round has to end with a real exit, since a program still running in this directory would
    // make the next launch hand over to it instead of starting.
    EXPECT_EQ(quit(), 0) << program_->standard_error();
  }
}

TEST_F(RunningProgram, ASavedPositionOnNoMonitorGivesTheDefaultPlaceAndOnePartlyOnOneHolds) {
  // x and y are what the state file says before the start; shown_x and shown_y are where the
  // widget must appear, and also what the file must hold after quitting.
  const struct {
    const char* what;
    std::int64_t x;
    std::int64_t y;
    std::int64_t shown_x;
    std::int64_t shown_y;
  } cases[] = {
      {"at the extremes", -2147483648LL, 2147483647LL, 1560, 440},
      {"where a second monitor was", 2500, 300, 1560, 440},
      {"partly on the monitor", -300, 1000, -300, 1000},
  };
  std::filesystem::create_directories(state_file().parent_path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program starts. Truncating drops what the previous round saved.
    std::ofstream(state_file(), std::ios::trunc)
        << Json{{"widget",
                 {{"width", 340}, {"height", 400}, {"x", c.x}, {"y", c.y}, {"prev_x", c.x},
                  {"prev_y", c.y}, {"maximized", false}, {"visible", true}, {"decorated", false},
                  {"fullscreen", false}}}}
               .dump();
    start();
    EXPECT_EQ(state()["windows"]["widget"]["outer_position"], Json::array({c.shown_x, c.shown_y}));
    // Ends the test on failure, because the file read next is only rewritten by a proper quit.
    ASSERT_EQ(quit(), 0) << program_->standard_error();
    // What quitting saves is where the widget was shown.
    const auto saved = trellis::parse_json(read_file(state_file()));
    ASSERT_TRUE(saved) << read_file(state_file());
    // In the first two rows the saved position differs from the one written above, for example
    // 1560 instead of 2500, which proves that the file was rewritten.
    EXPECT_EQ((*saved)["widget"]["x"], c.shown_x);
    EXPECT_EQ((*saved)["widget"]["y"], c.shown_y);
  }
}

TEST_F(RunningProgram, OpenMainAnswersOnlyAfterItsLaunch) {
  start();
  // Many rounds, so that an answer which only sometimes comes before its launch is likely to be
  // caught.
  for (int i = 0; i < 300; ++i) {
    const std::string path = "/call/" + std::to_string(i);
    const auto answer = widget_command("open_main", Json{{"hash", path}});
    ASSERT_EQ(answer["resolved"], nullptr) << answer.dump();
    // Read once and without polling, on purpose: if the answer came first, the list would still
    // have i entries instead of i + 1. Waiting here would hide what the test is about.
    const auto launches = state()["browser_launches"];
    ASSERT_EQ(launches.size(), static_cast<std::size_t>(i + 1)) << "call " << i;
    EXPECT_EQ(launches.back(), "https://app.brindell.example" + path);
  }
}

TEST_F(RunningProgram, TheWidgetsPageGetsThePrologueAndTheFourScriptsAndLocalPagesAreServed) {
  start();
  const auto widget = state()["windows"]["widget"];
  const auto& scripts = widget["injected_scripts"];
  ASSERT_EQ(scripts.size(), 5U);
  const std::string prologue = scripts[0];
  const std::string head = R"(window.__TRELLIS_INIT__ = {"key":")";
  const std::string tail = R"(","label":"widget","pattern":"brownfield"};)";
  // The key is whatever stands between head and tail, so both must match before the lengths are
  // subtracted below.
  ASSERT_TRUE(prologue.starts_with(head) && prologue.ends_with(tail)) << prologue;
  const auto key = prologue.substr(head.size(), prologue.size() - head.size() - tail.size());
  EXPECT_EQ(key.size(), 32U) << key;
  const char* files[] = {"page_api.js", "deep_link.js", "updater.js", "window_state.js"};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto text = read_file(std::filesystem::path(BRINDELL_SOURCE_DIR) / "platform" / "page" / files[i]);
    // Index 0 is the prologue, hence i + 1. The texts must equal the source files byte for byte
    // and come in the order of this list.
    EXPECT_EQ(scripts[i + 1], text) << files[i];
    EXPECT_EQ(text.find(key), std::string::npos) << "no static text holds the key";
  }
  EXPECT_EQ(widget["icon"], Json::array({32, 32})) << "the default window icon";

  const auto page = request(Json{{"op", "fetch"}, {"label", "widget"}, {"url", "trellis://localhost/"}});
  EXPECT_EQ(page["mime_type"], "text/html") << page.dump();
  EXPECT_EQ(page["body"],
            "<!doctype html><meta charset=\"utf-8\"><title>Brindell</title>"
            "<p>Brindell loads the web app; this page is not used.</p>\n");
}

TEST(StartUpE2E, AnEmptyBrindellUrlEndsStartUpWith101) {
  TempDir dir;
  auto env = brindell::testing::isolated_environment(dir.path());
  env["BRINDELL_URL"] = "";
  // No control socket and no fixture here: start() waits for a running loop, which this program
  // never reaches. Exit code and error output are all there is to check.
  ChildProcess program(brindell::testing::brindell_binary(), {}, env, dir.path());
  EXPECT_EQ(program.wait(20s), 101);
  // Compared in full, so any further output on standard error fails the test.
  EXPECT_EQ(program.standard_error(), "BRINDELL_URL is not a valid URL: relative URL without a base\n");
}

// The hover events the widget's page has received, as payload texts.
std::vector<std::string> hover_payloads(const Json& state) {
  std::vector<std::string> out;
  for (const auto& event : state["windows"]["widget"]["events"]) {
    // The payload is itself a string holding JSON, so the comparisons below are on exact text,
    // including the order of the keys.
    if (event["name"] == "widget-hover") out.push_back(event["payload"].get<std::string>());
  }
  return out;
}

TEST_F(RunningProgram, TheWidgetPageHearsTheCursorEnterAndLeave) {
  start();
  // The widget's page listens, as the web application's page does.
  const auto listened = request(Json{{"op", "page_command"},
                                     {"label", "widget"},
                                     {"url", "https://app.brindell.example/widget"},
                                     {"cmd", "plugin:event|listen"},
                                     {"args", {{"event", "widget-hover"}, {"target", {{"kind", "Any"}}}, {"handler", 3}}}});
  // The listener has to be registered before the cursor moves.
  ASSERT_TRUE(listened.contains("resolved")) << listened.dump();
  // On a first run the widget stays where the simulated desktop puts a new window.
  ASSERT_EQ(state()["windows"]["widget"]["outer_position"], Json::array({64, 64}));
  // Events give the cursor relative to the widget's corner at 64, 64: 104 - 64 = 40 and 124 - 64 =
  // 60.
  EXPECT_EQ(request(Json{{"op", "cursor"}, {"x", 104}, {"y", 124}})["ok"], true);
  auto entered = brindell::testing::wait_for_state(
      control(), [](const Json& s) { return !hover_payloads(s).empty(); });
  ASSERT_TRUE(entered);
  EXPECT_EQ(hover_payloads(*entered).front(), R"({"inside":true,"x":40,"y":60})");

  // Outside the widget the same subtraction goes negative: 10 - 64 = -54 and 20 - 64 = -44.
  EXPECT_EQ(request(Json{{"op", "cursor"}, {"x", 10}, {"y", 20}})["ok"], true);
  auto left = brindell::testing::wait_for_state(
      control(), [](const Json& s) { return hover_payloads(s).size() >= 2; });
  ASSERT_TRUE(left);
  EXPECT_EQ(hover_payloads(*left).back(), R"({"inside":false,"x":-54,"y":-44})");
  // 3 is the handler number given when listening, so the event went to that registration.
  EXPECT_EQ(left->at("windows").at("widget").at("events").back().at("handler"), 3);

  // A new document in the widget has its own listeners only.
  EXPECT_EQ(request(Json{{"op", "navigate"}, {"label", "widget"}, {"url", "https://app.brindell.example/widget?x"}})["ok"],
            true);
  const auto relistened = request(Json{{"op", "page_command"},
                                       {"label", "widget"},
                                       {"cmd", "plugin:event|listen"},
                                       {"args", {{"event", "widget-hover"}, {"target", {{"kind", "Any"}}}, {"handler", 4}}}});
  ASSERT_TRUE(relistened.contains("resolved")) << relistened.dump();
  // The cursor was left outside at 10, 20, so this move counts as entering again.
  EXPECT_EQ(request(Json{{"op", "cursor"}, {"x", 104}, {"y", 124}})["ok"], true);
  auto again = brindell::testing::wait_for_state(
      control(), [](const Json& s) { return hover_payloads(s).size() >= 3; });
  ASSERT_TRUE(again);
  const auto& events = again->at("windows").at("widget").at("events");
  // The two earlier events stay in the list, so exactly one may be added. If handler 3 had
  // outlived the navigation, the same move could have reached it too.
  ASSERT_EQ(events.size(), 3U) << events.dump();
  EXPECT_EQ(events[2].at("handler"), 4);
}

TEST_F(RunningProgram, HidingShowingAndClosingTheWidget) {
  start();
  EXPECT_EQ(request(Json{{"op", "hide"}, {"label", "widget"}})["ok"], true);
  EXPECT_EQ(state()["windows"]["widget"]["visible"], false);
  EXPECT_EQ(request(Json{{"op", "show"}, {"label", "widget"}})["ok"], true);
  EXPECT_EQ(state()["windows"]["widget"]["visible"], true);
  const auto saved = dir_.path() / "config" / "com.brindell.desktop" / ".window-state.json";
  // Makes the last check meaningful: the file found there can only have been written while
  // closing.
  ASSERT_FALSE(std::filesystem::exists(saved)) << "nothing has moved yet";
  // Closing the widget is the quit routine's road, which saves the state.
  (void)request(Json{{"op", "close"}, {"label", "widget"}});
  // The process must have ended before the file is looked for.
  EXPECT_EQ(program_->wait(20s), 0) << program_->standard_error();
  EXPECT_TRUE(std::filesystem::exists(saved));
}

}  // namespace
