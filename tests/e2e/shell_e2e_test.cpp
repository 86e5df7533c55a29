// The built program's shell, driven through the simulated desktop's control socket.

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/files.hpp"
#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;
using brindell::testing::ChildProcess;
using brindell::testing::loop_is_running;
using brindell::testing::read_file;
using brindell::testing::TempDir;
using trellis::Json;

class RunningProgram : public ::testing::Test {
 protected:
  void start(std::map<std::string, std::string> extra = {}) {
    auto env = brindell::testing::isolated_environment(dir_.path());
    env["TRELLIS_HEADLESS_CONTROL"] = control().string();
    for (auto& [key, value] : extra) env[key] = value;
    program_.emplace(brindell::testing::brindell_binary(), std::vector<std::string>{}, env,
                     dir_.path());
    auto state = brindell::testing::wait_for_state(control(), loop_is_running);
    ASSERT_TRUE(state) << program_->standard_error();
  }
  [[nodiscard]] std::filesystem::path control() const { return dir_.path() / "ctl"; }
  [[nodiscard]] Json request(const Json& body) const {
    auto answer = brindell::testing::control_request(control(), body, 5s);
    return answer ? *answer : Json{{"ok", false}, {"error", "no answer"}};
  }
  [[nodiscard]] Json state() const { return request(Json{{"op", "state"}}); }

  TempDir dir_;
  std::optional<ChildProcess> program_;
};

TEST_F(RunningProgram, WritesTheStartLineAndShowsTheWidgetAndTray) {
  start();
  const auto log = read_file(dir_.path() / "state" / "com.brindell.desktop" / "logs" / "links.log");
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
  EXPECT_EQ(state()["browser_launches"], Json::array({"https://app.brindell.example/#today"}));
  EXPECT_EQ(request(Json{{"op", "move"}, {"label", "widget"}, {"x", 420}, {"y", 230}})["ok"], true);
  (void)request(Json{{"op", "menu"}, {"id", "quit"}});
  EXPECT_EQ(program_->wait(20s), 0) << program_->standard_error();
  const auto saved = read_file(dir_.path() / "config" / "com.brindell.desktop" / ".window-state.json");
  EXPECT_NE(saved.find("\"x\": 420"), std::string::npos) << saved;
}

TEST_F(RunningProgram, PageCommandsPassTheAccessCheckOnlyFromPermittedOrigins) {
  start();
  const auto refused = request(Json{{"op", "page_command"},
                                    {"label", "widget"},
                                    {"url", "https://evil.example/widget"},
                                    {"cmd", "hide_widget"},
                                    {"args", Json::object()}});
  EXPECT_EQ(refused["rejected"], "Command hide_widget not allowed by ACL");
  EXPECT_EQ(state()["windows"]["widget"]["visible"], true);

  const auto hidden = request(Json{{"op", "page_command"},
                                   {"label", "widget"},
                                   {"url", "http://localhost:5173/widget"},
                                   {"cmd", "hide_widget"},
                                   {"args", Json::object()}});
  EXPECT_EQ(hidden["resolved"], nullptr) << hidden.dump();
  EXPECT_EQ(state()["windows"]["widget"]["visible"], false);
}

TEST(StartUpE2E, AnEmptyBrindellUrlEndsStartUpWith101) {
  TempDir dir;
  auto env = brindell::testing::isolated_environment(dir.path());
  env["BRINDELL_URL"] = "";
  ChildProcess program(brindell::testing::brindell_binary(), {}, env, dir.path());
  EXPECT_EQ(program.wait(20s), 101);
  EXPECT_EQ(program.standard_error(), "BRINDELL_URL is not a valid URL: relative URL without a base\n");
}

// The hover events the widget's page has received, as payload texts.
std::vector<std::string> hover_payloads(const Json& state) {
  std::vector<std::string> out;
  for (const auto& event : state["windows"]["widget"]["events"]) {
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
  ASSERT_TRUE(listened.contains("resolved")) << listened.dump();
  // On a first run the widget stays where the simulated desktop puts a new window.
  ASSERT_EQ(state()["windows"]["widget"]["outer_position"], Json::array({64, 64}));
  EXPECT_EQ(request(Json{{"op", "cursor"}, {"x", 104}, {"y", 124}})["ok"], true);
  auto entered = brindell::testing::wait_for_state(
      control(), [](const Json& s) { return !hover_payloads(s).empty(); });
  ASSERT_TRUE(entered);
  EXPECT_EQ(hover_payloads(*entered).front(), R"({"inside":true,"x":40,"y":60})");

  EXPECT_EQ(request(Json{{"op", "cursor"}, {"x", 10}, {"y", 20}})["ok"], true);
  auto left = brindell::testing::wait_for_state(
      control(), [](const Json& s) { return hover_payloads(s).size() >= 2; });
  ASSERT_TRUE(left);
  EXPECT_EQ(hover_payloads(*left).back(), R"({"inside":false,"x":-54,"y":-44})");
  EXPECT_EQ(left->at("windows").at("widget").at("events").back().at("handler"), 3);

  // A new document in the widget has its own listeners only.
  EXPECT_EQ(request(Json{{"op", "navigate"}, {"label", "widget"}, {"url", "https://app.brindell.example/widget?x"}})["ok"],
            true);
  const auto relistened = request(Json{{"op", "page_command"},
                                       {"label", "widget"},
                                       {"cmd", "plugin:event|listen"},
                                       {"args", {{"event", "widget-hover"}, {"target", {{"kind", "Any"}}}, {"handler", 4}}}});
  ASSERT_TRUE(relistened.contains("resolved")) << relistened.dump();
  EXPECT_EQ(request(Json{{"op", "cursor"}, {"x", 104}, {"y", 124}})["ok"], true);
  auto again = brindell::testing::wait_for_state(
      control(), [](const Json& s) { return hover_payloads(s).size() >= 3; });
  ASSERT_TRUE(again);
  const auto& events = again->at("windows").at("widget").at("events");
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
  ASSERT_FALSE(std::filesystem::exists(saved)) << "nothing has moved yet";
  // Closing the widget is the quit routine's road, which saves the state.
  (void)request(Json{{"op", "close"}, {"label", "widget"}});
  EXPECT_EQ(program_->wait(20s), 0) << program_->standard_error();
  EXPECT_TRUE(std::filesystem::exists(saved));
}

}  // namespace
