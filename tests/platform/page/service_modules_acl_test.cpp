// Every command that the deep-link, update and window-state modules send, as
// the page harness writes them out, through the real access check from the
// widget's page on the web application: all are refused but the event
// operations.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "context/application_context.hpp"
#include "context/embedded_assets.hpp"
#include "platform/core/window.hpp"
#include "tests/platform/ipc/reply_recorder.hpp"
#include "tests/support/files.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;
using trellis::Json;

// Lets Node run the harness script in the temporary directory and reads the JSON file it writes. A
// bad exit is recorded with the script's error output but doesn't stop here; an unreadable file
// gives a null value, which the caller's is_array() check catches.
Json module_commands(const brindell::testing::TempDir& dir) {
  const auto out = dir.path() / "commands.json";
  brindell::testing::ChildProcess node(
      NODE_EXECUTABLE, {BRINDELL_SOURCE_DIR "/tests/platform/page/module_commands.js", out.string()},
      {}, dir.path());
  EXPECT_EQ(node.wait(60s), 0) << node.standard_error();
  auto commands = trellis::parse_json(brindell::testing::read_file(out));
  return commands ? *commands : Json();
}

TEST(ServiceModules, OnlyTheirEventOperationsPassTheAccessCheck) {
  const brindell::testing::TempDir dir;
  const Json commands = module_commands(dir);
  ASSERT_TRUE(commands.is_array());
  std::set<std::string> names;
  // Collected in a set because several commands may share a name; the total is 4 + 5 + 3 + 1 = 13.
  for (const auto& command : commands) names.insert(command["cmd"].get<std::string>());
  EXPECT_EQ(names.size(), 13U) << "four deep-link, five update and three window-state commands, and listen";
  EXPECT_TRUE(names.contains("plugin:updater|close"));
  EXPECT_TRUE(names.contains("plugin:event|listen"));

  auto test_app = brindell::testing::build_headless_app(
      trellis::create_application_builder(),
      brindell::build_application_context(brindell::make_embedded_assets()));
  trellis::WindowOptions options;
  options.label = "widget";
  options.url = "https://app.brindell.example/widget";
  const auto widget = trellis::build_webview_window(test_app.handle(), options).value().id();

  // Sized in advance, one recorder for each command, so that the sinks handed to the desktop stay
  // valid while replies arrive.
  std::vector<trellis::testing::ReplyRecorder> answers(commands.size());
  const auto app = test_app.handle();
  // The commands come from a second thread because this one is taken up by the event loop below.
  // `desktop` is copied into the thread before the application is moved away.
  std::thread page([&, app, desktop = test_app.desktop] {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      desktop->user_page_command(widget, std::nullopt, commands[i]["cmd"].get<std::string>(),
                                 commands[i]["payload"], answers[i].sink());
    }
    // Waits for each reply before asking for the exit; ending the loop earlier could lose some of
    // them.
    for (const auto& answer : answers) EXPECT_TRUE(answer.wait_for(1));
    EXPECT_TRUE(trellis::post_to_main_thread(app, [app] { trellis::exit_application(app, 0); }));
  });
  EXPECT_EQ(trellis::run_until_exit(std::move(test_app.app)), 0);
  page.join();

  // The replies are compared only after the join, when the page thread is done.
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const auto cmd = commands[i]["cmd"].get<std::string>();
    const std::string refusal = fmt::format("error: Command {} not allowed by ACL", cmd);
    if (cmd.starts_with("plugin:event|")) {
      // Only this one refusal is ruled out: an event command may still fail for another reason,
      // since the test is about access alone.
      EXPECT_NE(answers[i].last(), refusal);
    } else {
      EXPECT_EQ(answers[i].last(), refusal);
    }
  }
}

}  // namespace
