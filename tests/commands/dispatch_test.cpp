/*
 * Drives dispatch_command in three ways: called directly with a recorded reply, through the
 * channel with route_page_command, and by page commands in a whole headless shell. The Dispatcher
 * fixture serves the first two and reads its answers as soon as a call returns. Tests whose
 * command answers from a worker run the shell and use finish_after_answers to end the loop once
 * the replies are in. The recorder shows what was answered, the headless desktop what was done.
 */
#include "commands/dispatch.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/process.hpp"
#include "platform/core/window.hpp"
#include "platform/ipc/route.hpp"
#include "tests/platform/ipc/grant_tables.hpp"
#include "tests/platform/ipc/reply_recorder.hpp"
#include "tests/shell/shell_fixture.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/update/slot_helpers.hpp"

namespace {

using brindell::testing::IsolatedHome;
using brindell::testing::open_main_window;
using brindell::testing::run_shell;
using brindell::testing::then;
using ::testing::StartsWith;
using trellis::Json;
using trellis::headless::HeadlessDesktop;
using trellis::headless::Operation;
using trellis::testing::make_invocation;
using trellis::testing::ReplyRecorder;

// Waits off the event loop until `count` answers have come (or the deadline
// has passed), then runs `last_step` on the loop after every task queued until
// then, and ends the loop.
std::jthread finish_after_answers(const trellis::ApplicationHandle& app,
                                  const ReplyRecorder& recorder, std::size_t count,
                                  std::function<void()> last_step) {
  // The thread keeps its own handle, recorder and step, since the callback that starts it returns
  // before the answers come. The caller has to keep alive whatever `last_step` refers to.
  return std::jthread([app = trellis::clone_application_handle(app), recorder, count,
                       last_step = std::move(last_step)] {
    // An expectation rather than an assertion: after a timeout the exit is still posted, so the
    // test fails instead of leaving the loop running.
    EXPECT_TRUE(recorder.wait_for(count)) << "the answers did not all come";
    (void)trellis::post_to_main_thread(app, [app, last_step] {
      // Runs before the exit is requested, so a snapshot taken in it shows the desktop while the
      // application is still running.
      last_step();
      trellis::exit_application(app, 0);
    });
  });
}

// The dispatcher under the channel, with a widget and a "main" window; the
// test thread is the event-loop thread, so window requests are carried out
// at once. `granted` are commands pages on localhost may send from "widget".
class Dispatcher : public ::testing::Test {
 protected:
  // The application is built in the initialiser list because the body already needs its handle to
  // create the windows.
  explicit Dispatcher(std::vector<std::string> granted = {}) : app_(build(std::move(granted))) {
    ::unsetenv("BRINDELL_URL");
    trellis::WindowOptions options;
    options.label = "widget";
    options.url = "http://localhost:5173/";
    options.inner_size = {340, 100};
    widget_ = trellis::build_webview_window(app_.handle(), options).value();
    // The same options are used again, so "main" differs from the widget in its label alone.
    options.label = "main";
    main_ = trellis::build_webview_window(app_.handle(), options).value();
  }

  // Static, because it runs while app_ is still being initialised and no other member exists yet.
  static brindell::testing::HeadlessApp build(std::vector<std::string> granted) {
    auto builder = trellis::create_application_builder();
    builder.set_command_handler(&brindell::dispatch_command);
    auto context = brindell::testing::minimal_context();
    // Without a grant the channel refuses a command before the dispatcher sees it, so tests that
    // go through the channel must name their commands here.
    context.access = trellis::testing::tables_granting(std::move(granted));
    return brindell::testing::build_headless_app(std::move(builder), std::move(context));
  }

  // Dispatches directly and gives the answer sent before the dispatch returned.
  std::string dispatch(std::string name, std::variant<Json, trellis::RawBody> arguments,
                       std::optional<trellis::Window> window) {
    // A fresh recorder for each call, so the last answer can only belong to this dispatch. This
    // suits commands that answer before returning; one that answers from a worker might not have
    // replied yet.
    ReplyRecorder recorder;
    EXPECT_TRUE(brindell::dispatch_command(
        make_invocation(std::move(name), std::move(arguments), std::move(window), recorder)));
    return recorder.last();
  }

  // Declared before the window handles, so it is destroyed after them.
  brindell::testing::HeadlessApp app_;
  std::optional<trellis::Window> widget_;
  std::optional<trellis::Window> main_;
};

// Names that are none of the six commands, though each is close to one.
std::vector<std::string> unknown_names() {
  // Covers changed case, added blanks, a missing underscore, and names one character too long, too
  // short or different. The name with a null byte is given its length, 4 + 1 + 3 = 8, because a
  // plain literal would end at "quit".
  return {"Quit_app",
          "quit_app ",
          " quit_app",
          "quitapp",
          "QUIT_APP",
          "widget_menx",
          "hide_widgeT",
          "widget_fit_",
          "open_browse",
          "open_browser/",
          std::string("quit\0app", 8),
          "",
          "q",
          "widget_menu_open"};
}

// Grants the unknown names themselves. Otherwise the channel would answer "not allowed by ACL" and
// the dispatcher's refusal would never be reached.
class UnknownNames : public Dispatcher {
 protected:
  UnknownNames() : Dispatcher(unknown_names()) {}
};

TEST_F(UnknownNames, AreDeclinedUnansweredAndThenAnsweredNotFoundByTheChannel) {
  for (const auto& name : unknown_names()) {
    SCOPED_TRACE(fmt::format("\"{}\" ({} bytes)", name, name.size()));
    ReplyRecorder direct;
    auto invocation = make_invocation(name, Json::object(), widget_, direct);
    // Kept because the invocation is moved into the dispatcher, while the reply has to be
    // inspected afterwards.
    const auto slot = invocation.reply;
    EXPECT_FALSE(brindell::dispatch_command(std::move(invocation)));
    EXPECT_FALSE(slot->answered());
    EXPECT_TRUE(direct.answers().empty());
    // The dispatcher left the reply open, so it is completed here, after the checks that nothing
    // had answered it.
    if (!slot->answered()) slot->respond(Json(nullptr));

    ReplyRecorder page;
    // The arguments would satisfy widget_fit and open_main alike. A name wrongly taken for one of
    // them would therefore run and leave a trace for the checks after the loop.
    trellis::route_page_command(app_.handle(), widget_->id(), name,
                                Json{{"height", 300}, {"hash", "#x"}}, page.sink());
    EXPECT_EQ(page.answers().size(), 1U);
    EXPECT_EQ(page.last(), fmt::format("error: Command {} not found", name));
  }
  // One look after all names is enough: a launch, a popup, a hidden widget or a height other than
  // 100 would each show that some command had run.
  const auto snapshot = app_.desktop->snapshot();
  EXPECT_TRUE(snapshot.browser_launches.empty());
  EXPECT_TRUE(snapshot.popups.empty());
  EXPECT_TRUE(app_.desktop->window("widget")->visible);
  EXPECT_EQ(app_.desktop->window("widget")->inner_size.height, 100U);
}

TEST_F(Dispatcher, AnswersWithTheChannelsErrorForTheFirstValueThatCannotBeObtained) {
  // One row of the table: what is sent, the answer expected, and the state the widget must be left
  // in.
  struct Case {
    const char* name;
    std::string command;
    std::variant<Json, trellis::RawBody> arguments;
    std::string answer;          // A prefix when it ends in ": ".
    std::uint32_t height = 100;  // The widget's height afterwards: 300 when the body ran.
    bool with_window = true;
  };
  // The second row has two faults, a missing height and a bad focus, and expects the error for the
  // height; this fixes the order in which values are obtained. The rows without a window carry
  // otherwise usable arguments, so that the window is the only thing lacking.
  const std::vector<Case> cases{
      {"height missing", "widget_fit", Json::object(),
       "error: command widget_fit missing required key height"},
      {"height missing comes before a bad focus", "widget_fit", Json{{"focus", "yes"}},
       "error: command widget_fit missing required key height"},
      {"height as a string", "widget_fit", Json{{"height", "300"}},
       "error: invalid args `height` for command `widget_fit`: "},
      {"height null", "widget_fit", Json{{"height", nullptr}},
       "error: invalid args `height` for command `widget_fit`: "},
      {"focus neither yes/no nor null", "widget_fit", Json{{"height", 300}, {"focus", 1}},
       "error: invalid args `focus` for command `widget_fit`: "},
      {"a byte body", "widget_fit", trellis::RawBody{'{', '}'},
       "error: command widget_fit expected a value for key height but the IPC call used a bytes "
       "payload"},
      {"height as an integer", "widget_fit", Json{{"height", 300}}, "null", 300},
      {"focus true", "widget_fit", Json{{"height", 300}, {"focus", true}}, "null", 300},
      {"focus false", "widget_fit", Json{{"height", 300}, {"focus", false}}, "null", 300},
      {"focus null", "widget_fit", Json{{"height", 300}, {"focus", nullptr}}, "null", 300},
      {"no calling window", "widget_fit", Json{{"height", 300}},
       "error: the command has no calling window", 100, false},
      {"no calling window for the menu", "widget_menu", Json::object(),
       "error: the command has no calling window", 100, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Undoes the previous row. After "focus null" the height is 300, and the next row, which
    // expects 100, would fail without this reset.
    ASSERT_TRUE(trellis::set_window_size(*widget_, {340, 100}));
    // The call comes from "main", yet the height is checked on the widget: the command resizes the
    // widget, not the window that called.
    const auto answer =
        dispatch(row.command, row.arguments, row.with_window ? main_ : std::nullopt);
    // Only the command's and the key's part of such a message is fixed here; the explanation after
    // the colon is left open.
    if (row.answer.ends_with(": ")) {
      EXPECT_THAT(answer, StartsWith(row.answer));
    } else {
      EXPECT_EQ(answer, row.answer);
    }
    EXPECT_EQ(app_.desktop->window("widget")->inner_size.height, row.height);
  }
  // The widget_menu row without a calling window must not have opened a menu either.
  EXPECT_TRUE(app_.desktop->snapshot().popups.empty());
}

TEST_F(Dispatcher, HideWidgetHidesTheWidgetAndDropsAFailedHide) {
  EXPECT_EQ(dispatch("hide_widget", Json::object(), main_), "null");
  EXPECT_FALSE(app_.desktop->window("widget")->visible);
  // From here the desktop reports hiding as failed, and the page must still get the same answer.
  app_.desktop->set_failing(Operation::hide_window, true);
  EXPECT_EQ(dispatch("hide_widget", Json::object(), main_), "null") << "a failed hide is dropped";
  app_.desktop->set_failing(Operation::hide_window, false);
}

// Does not use the fixture, which always creates a widget. No command handler is registered
// because the dispatcher is called directly.
TEST(HideWidget, WithoutAWidgetAnswersNullAndDoesNothingElse) {
  auto app = brindell::testing::build_headless_app(trellis::create_application_builder());
  trellis::WindowOptions options;
  options.label = "main";
  const auto main = trellis::build_webview_window(app.handle(), options).value();
  ReplyRecorder recorder;
  EXPECT_TRUE(
      brindell::dispatch_command(make_invocation("hide_widget", Json::object(), main, recorder)));
  EXPECT_EQ(recorder.last(), "null");
  // The calling window must not be hidden in place of the absent widget.
  EXPECT_TRUE(app.desktop->window("main")->visible);
}

TEST_F(Dispatcher, OpenBrowserOpensTheBaseUrlWithoutTrailingSlashesAndAlwaysAnswersNull) {
  // The fixture has unset BRINDELL_URL, so this call uses the built-in origin.
  EXPECT_EQ(dispatch("open_browser", Json::object(), widget_), "null");
  ::setenv("BRINDELL_URL", "http://localhost:5173///", 1);
  // An argument the command does not know is no error.
  EXPECT_EQ(dispatch("open_browser", Json{{"ignored", 1}}, widget_), "null");
  app_.desktop->set_failing(Operation::open_in_browser, true);
  EXPECT_EQ(dispatch("open_browser", Json::object(), widget_), "null");
  ::unsetenv("BRINDELL_URL");
  EXPECT_EQ(app_.desktop->snapshot().browser_launches,
            (std::vector<std::string>{"https://app.brindell.example/?next=desktop",
                                      "http://localhost:5173/?next=desktop"}));
}

TEST(PageCommands, ReachTheDispatcherOnlyFromAGrantedPageAsItsWebViewShowsIt) {
  IsolatedHome home;
  ReplyRecorder recorder;
  std::vector<bool> visible;
  ASSERT_EQ(run_shell({},
                      [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
                        const auto widget = *desktop.window_id("widget");
                        // Queues the reading instead of taking it at once, so that each value
                        // shows the widget after the command queued before it.
                        const auto record = [&] {
                          then(desktop,
                               [&] { visible.push_back(desktop.window("widget")->visible); });
                        };
                        desktop.user_page_command(widget, "http://localhost:5173", "hide_widget",
                                                  Json::object(), recorder.sink());
                        record();
                        // Shows the widget again after the first, permitted hide. If it stayed
                        // hidden, a refused command could not be told from one that ran.
                        desktop.user_show_window(widget);
                        desktop.user_page_command(widget, "https://evil.example/", "hide_widget",
                                                  Json::object(), recorder.sink());
                        record();
                        // The web view still shows the refused page.
                        desktop.user_page_command(widget, std::nullopt, "hide_widget",
                                                  Json::object(), recorder.sink());
                        record();
                        // Refusal comes before the name is looked at.
                        desktop.user_page_command(widget, "http://localhost:5173/", "Hide_widget",
                                                  Json::object(), recorder.sink());
                        record();
                        then(desktop, [&] { trellis::exit_application(app, 0); });
                      }),
            0);
  std::vector<std::string> answers;
  for (const auto& answer : recorder.answers()) answers.push_back(ReplyRecorder::describe(answer));
  EXPECT_EQ(answers,
            (std::vector<std::string>{"null", "error: Command hide_widget not allowed by ACL",
                                      "error: Command hide_widget not allowed by ACL",
                                      "error: Command Hide_widget not allowed by ACL"}));
  // Hidden by the granted page, then shown again and left visible by the three refused commands.
  EXPECT_EQ(visible, (std::vector<bool>{false, true, true, true}));
}

// The bytes spell "300", a usable height if they were read as JSON text. The error shows that the
// body arrives as bytes and is not parsed.
TEST(PageCommands, ARawBodyReachesTheCommandAsBytes) {
  IsolatedHome home;
  ReplyRecorder recorder;
  ASSERT_EQ(run_shell({},
                      [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
                        const auto widget = *desktop.window_id("widget");
                        desktop.user_page_command(widget, "http://localhost:5173/widget", "widget_fit",
                                                  trellis::RawBody{'3', '0', '0'}, recorder.sink());
                        then(desktop, [&] { trellis::exit_application(app, 0); });
                      }),
            0);
  ASSERT_EQ(recorder.answers().size(), 1U);
  EXPECT_EQ(ReplyRecorder::describe(recorder.answers().front()),
            "error: command widget_fit expected a value for key height but the IPC call used a bytes payload");
}

TEST(OpenMain, FromTheMainPageDestroysItOpensTheBrowserAndStillAnswersNull) {
  IsolatedHome home;
  ::unsetenv("BRINDELL_URL");
  ReplyRecorder recorder;
  trellis::headless::Snapshot after;
  // Declared after the recorder and the snapshot, so that on an early return its destructor joins
  // the thread before they are destroyed.
  std::jthread watcher;
  ASSERT_EQ(
      run_shell({},
                [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
                  desktop.user_page_command(open_main_window(app), std::nullopt, "open_main",
                                            Json{{"hash", "/settings?tab=2"}}, recorder.sink());
                  // Started inside the callback because it needs the handle. The loop goes on
                  // until this thread posts the exit.
                  watcher =
                      finish_after_answers(app, recorder, 1, [&] { after = desktop.snapshot(); });
                }),
      0);
  watcher.join();
  EXPECT_EQ(recorder.last(), "null");
  // The hash is appended to the origin as it stands, with its own slash and query.
  EXPECT_EQ(after.browser_launches,
            std::vector<std::string>{"https://app.brindell.example/settings?tab=2"});
  // The window must be gone from the list, not merely hidden.
  EXPECT_TRUE(std::none_of(after.windows.begin(), after.windows.end(),
                           [](const auto& window) { return window.options.label == "main"; }));
}

TEST(OpenMain, AnswersFromAWorkerEveryTimeAfterItsLaunchWasRecorded) {
  IsolatedHome home;
  ::unsetenv("BRINDELL_URL");
  // The order of launch and answer depends on thread timing, so one call could pass by luck; many
  // calls make a wrong order likely to show.
  constexpr int kCalls = 200;
  ReplyRecorder recorder;
  std::mutex mutex;
  std::vector<std::string> early;      // addresses whose answer came before their launch
  std::size_t on_the_loop_thread = 0;  // answers given on the event-loop thread
  std::jthread watcher;
  ASSERT_EQ(
      run_shell({},
                [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
                  // The callback runs on the event-loop thread, so its id is the one the replies
                  // are compared with.
                  const auto loop_thread = std::this_thread::get_id();
                  const auto widget = desktop.window_id("widget").value();
                  for (int i = 0; i < kCalls; ++i) {
                    const std::string path = fmt::format("/call/{}", i);
                    // The reply can arrive after the callback has returned, so the callback's own
                    // values are captured by copy. The references are to variables of the test,
                    // which outlive the loop.
                    desktop.user_page_command(
                        widget, std::nullopt, "open_main", Json{{"hash", path}},
                        [&, loop_thread, address = "https://app.brindell.example" + path,
                         sink = recorder.sink()](trellis::CommandReply reply) mutable {
                          // Taken at the moment of the answer; an address missing now means that
                          // the answer overtook its launch.
                          const auto launches = desktop.snapshot().browser_launches;
                          {
                            // Replies may come from several workers at once, and both records are
                            // shared between them.
                            std::lock_guard lock(mutex);
                            if (std::find(launches.begin(), launches.end(), address) ==
                                launches.end()) {
                              early.push_back(address);
                            }
                            if (std::this_thread::get_id() == loop_thread) ++on_the_loop_thread;
                          }
                          // Passed on last, after the records are written. The recorder's count
                          // therefore reaches 200 only when every check is stored, and the test
                          // can then read the results without the lock.
                          sink(std::move(reply));
                        });
                  }
                  // No last step is needed, because the replies have gathered everything the test
                  // looks at.
                  watcher = finish_after_answers(app, recorder, kCalls, [] {});
                }),
      0);
  watcher.join();
  ASSERT_EQ(recorder.answers().size(), static_cast<std::size_t>(kCalls));
  for (const auto& answer : recorder.answers()) EXPECT_EQ(ReplyRecorder::describe(answer), "null");
  EXPECT_EQ(early, std::vector<std::string>{});
  // Every answer must come from a thread other than the event loop's.
  EXPECT_EQ(on_the_loop_thread, 0U);
}

TEST(OpenMain, WithoutAUsableHashAnswersTheChannelsErrorAndOpensNothing) {
  IsolatedHome home;
  ReplyRecorder recorder;
  trellis::headless::Snapshot after;
  std::jthread watcher;
  // The key missing, then null, a number and an object: the first gives the missing-key error, the
  // other three the invalid-argument one.
  const std::vector<Json> arguments{Json::object(), Json{{"hash", nullptr}}, Json{{"hash", 7}},
                                    Json{{"hash", Json::object()}}};
  ASSERT_EQ(run_shell({},
                      [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
                        const auto main = open_main_window(app);
                        for (const auto& argument : arguments) {
                          desktop.user_page_command(main, std::nullopt, "open_main", argument,
                                                    recorder.sink());
                        }
                        watcher = finish_after_answers(app, recorder, arguments.size(),
                                                       [&] { after = desktop.snapshot(); });
                      }),
            0);
  watcher.join();
  std::vector<std::string> answers;
  for (const auto& answer : recorder.answers()) answers.push_back(ReplyRecorder::describe(answer));
  std::sort(answers.begin(), answers.end());  // The tasks answer in no fixed order.
  // Asserted, because the elements are read by index next.
  ASSERT_EQ(answers.size(), 4U);
  // After the common "error: ", "command" sorts before "invalid", so the missing-key answer comes
  // first.
  EXPECT_EQ(answers[0], "error: command open_main missing required key hash");
  for (std::size_t i = 1; i < answers.size(); ++i) {
    EXPECT_THAT(answers[i], StartsWith("error: invalid args `hash` for command `open_main`: "));
  }
  EXPECT_TRUE(after.browser_launches.empty());
  // A successful open_main destroys this window; its presence shows that the bad hash stopped the
  // command before that step.
  EXPECT_TRUE(std::any_of(after.windows.begin(), after.windows.end(),
                          [](const auto& window) { return window.options.label == "main"; }));
}

TEST(QuitApp, AnswersNullOnceTheQuitRoutineHasReturnedAndTheLoopEndsWithZero) {
  IsolatedHome home;
  std::vector<std::string> answers;
  bool saved_before_the_answer = false;
  EXPECT_EQ(
      run_shell(
          {},
          [&](const trellis::ApplicationHandle&, HeadlessDesktop& desktop) {
            // Removes any file saved during start-up, so that one found at the time of the answer
            // must have been written by the quit.
            std::filesystem::remove(home.window_state_file());
            desktop.user_page_command(
                *desktop.window_id("widget"), std::nullopt, "quit_app", Json::object(),
                [&](trellis::CommandReply reply) {
                  answers.push_back(ReplyRecorder::describe(reply));
                  // Read inside the reply rather than after the loop, when a later save could hide
                  // a wrong order.
                  saved_before_the_answer =
                      brindell::testing::read_file(home.window_state_file()).find("\"widget\"") !=
                      std::string::npos;
                });
          }),
      0);
  EXPECT_EQ(answers, std::vector<std::string>{"null"});
  EXPECT_TRUE(saved_before_the_answer);
}

// An update service whose installer always starts, and so ends the process.
class StartingInstaller final : public trellis::UpdateService {
 public:
  trellis::Status verify_update_signature(const trellis::AvailableUpdate&,
                                          std::span<const std::uint8_t>) override {
    // Accepts every installer, so that quit_application goes on to install_update.
    return {};
  }
  trellis::Status install_update(const trellis::AvailableUpdate&,
                                 std::span<const std::uint8_t>) override {
    trellis::write_to_stderr("installer started");
    // Does not return, which is why no status follows. It stands for an installer that has taken
    // over the process.
    trellis::end_process(0);
  }
};

// The body of the death test. Each way it can end has its own exit code: 0 when the installer
// started, 7 when the page was answered, 9 when the loop ended normally.
void quit_from_the_page_with_a_pending_update() {
  IsolatedHome home;
  // Fills the slot from which quit_application takes its pending update. This happens in the child
  // process, so the slot of the test process is not touched.
  brindell::testing::store_update("0.2.0", {1, 2, 3});
  brindell::testing::ShellOptions options;
  options.update_service = std::make_shared<StartingInstaller>();
  (void)run_shell(options, [](const trellis::ApplicationHandle&, HeadlessDesktop& desktop) {
    desktop.user_page_command(*desktop.window_id("widget"), std::nullopt, "quit_app",
                              Json::object(), [](trellis::CommandReply) {
                                // Whenever it came, an answer would end the process otherwise.
                                trellis::write_to_stderr("the page got an answer");
                                trellis::end_process(7);
                              });
  });
  // Reached only if quitting did not end the process, for instance because the pending update was
  // not found.
  trellis::write_to_stderr("the loop's end was reached");
  trellis::end_process(9);
}

TEST(QuitAppDeathTest, AStartedInstallerEndsTheProcessBeforeAnyAnswer) {
  // The code 0 alone could also come from an ordinary exit, so the message is required too. The
  // pattern's end makes it the last output, with no answer after it.
  EXPECT_EXIT(quit_from_the_page_with_a_pending_update(), ::testing::ExitedWithCode(0),
              "installer started\n$");
}

}  // namespace
