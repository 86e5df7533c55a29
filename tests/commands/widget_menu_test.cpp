/*
 * Runs the widget menu command against a headless desktop and checks its reply, the popup it opens
 * and the menu parts it creates. Two tests start the shell and send "widget_menu" as a page
 * command, with callbacks queued through then() to take snapshots and a recorder to keep the
 * replies. Their assertions on the results run after the shell has exited, on values that the
 * callbacks copied out. The third test builds a smaller application and calls the command function
 * directly, so that it can choose the package version.
 */
#include "commands/widget_menu.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/window.hpp"
#include "tests/platform/ipc/reply_recorder.hpp"
#include "tests/shell/shell_fixture.hpp"
#include "tests/support/headless_app.hpp"

namespace {

using brindell::testing::IsolatedHome;
using brindell::testing::run_shell;
using brindell::testing::then;
using trellis::headless::HeadlessDesktop;
using trellis::headless::Operation;

// A menu entry as text: "-" for a separator, otherwise id, text, and the
// marks "disabled" and the accelerator when present.
std::vector<std::string> entries_of(const trellis::MenuLayout& menu) {
  // The result keeps the layout's order, one text per entry, so a single vector comparison checks
  // ids, labels, enabled state, accelerators and positions together.
  std::vector<std::string> texts;
  for (const auto& entry : menu.entries) {
    // get_if gives null for an entry that holds some other alternative, and such an entry is
    // printed as "-".
    const auto* item = std::get_if<trellis::MenuItemOptions>(&entry);
    if (item == nullptr) {
      texts.emplace_back("-");
      continue;
    }
    std::string text = fmt::format("{} \"{}\"", item->id, item->text);
    if (!item->enabled) text += " disabled";
    if (item->accelerator) {
      text += fmt::format(" [{}+{}]", item->accelerator->modifiers, item->accelerator->key);
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

TEST(WidgetMenu, PopsUpAFreshMenuOverTheCallingWindowEachTime) {
  IsolatedHome home;
  trellis::testing::ReplyRecorder recorder;
  // The callbacks fill these locals by reference, so they are declared outside run_shell and are
  // still there for the assertions after it returns.
  trellis::headless::Snapshot seen;
  trellis::WindowId widget = 0;
  trellis::WindowId main = 0;
  std::size_t made_before = 0;
  ASSERT_EQ(run_shell({},
                      [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
                        main = brindell::testing::open_main_window(app);
                        widget = *desktop.window_id("widget");
                        // Whatever was created before the two calls is counted here and skipped
                        // below, so that the comparison covers the parts made by the calls alone.
                        made_before = desktop.snapshot().menu_creations.size();
                        // The fractional x shows that the position reaches the popup without being
                        // rounded to whole pixels.
                        desktop.set_cursor({812.5, 96});
                        desktop.user_page_command(widget, std::nullopt, "widget_menu",
                                                  trellis::Json::object(), recorder.sink());
                        desktop.user_page_command(main, std::nullopt, "widget_menu",
                                                  trellis::Json::object(), recorder.sink());
                        // The snapshot and the exit are queued behind both commands; leaving
                        // earlier would end the run before the popups could be counted.
                        then(desktop, [&] {
                          seen = desktop.snapshot();
                          trellis::exit_application(app, 0);
                        });
                      }),
            0);
  ASSERT_EQ(recorder.answers().size(), 2U);
  for (const auto& answer : recorder.answers()) {
    EXPECT_EQ(trellis::testing::ReplyRecorder::describe(answer), "null");
  }
  // The checks below index popups[0] and popups[1], so a wrong count has to stop the test here.
  ASSERT_EQ(seen.popups.size(), 2U);
  EXPECT_EQ(seen.popups[0].window, widget);
  EXPECT_EQ(seen.popups[1].window, main);
  EXPECT_EQ(seen.popups[0].cursor.x, 812.5) << "at the cursor";
  EXPECT_EQ(seen.popups[0].cursor.y, 96);
  // Made in this order, shown in the menu's order below.
  const std::vector<std::string> one_call{"open", "toggle", "-", "quit", "version", "-"};
  std::vector<std::string> made(seen.menu_creations.begin() + static_cast<std::ptrdiff_t>(made_before),
                                seen.menu_creations.end());
  // Two calls must create twelve parts, the same six names twice. A menu kept from the first call
  // would leave six and fail the comparison.
  std::vector<std::string> two_calls = one_call;
  two_calls.insert(two_calls.end(), one_call.begin(), one_call.end());
  EXPECT_EQ(made, two_calls);
  // entries_of prints the modifiers as a number, so the expected text is built from the enum value
  // rather than from a written-out name.
  const auto control = static_cast<int>(trellis::Modifier::control);
  const std::vector<std::string> expected{
      "version \"Brindell 0.1.6\" disabled",
      "-",
      "open \"Open Brindell in browser\"",
      "toggle \"Hide widget\"",
      "-",
      fmt::format("quit \"Quit Brindell\" [{}+Q]", control),
  };
  for (const auto& popup : seen.popups) EXPECT_EQ(entries_of(popup.menu), expected);
}

TEST(WidgetMenu, AFailingStepIsTheAnswerAndShowsNoMenu) {
  const std::vector<Operation> steps{Operation::create_menu_item, Operation::create_menu_separator,
                                     Operation::create_menu, Operation::popup_context_menu};
  IsolatedHome home;
  trellis::testing::ReplyRecorder recorder;
  std::vector<std::size_t> popups;
  ASSERT_EQ(run_shell({},
                      [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
                        const auto widget = *desktop.window_id("widget");
                        for (const auto step : steps) {
                          // The step is captured by value because the loop variable ends with its
                          // iteration, while the callback may run later.
                          then(desktop, [&desktop, step] { desktop.set_failing(step, true); });
                          desktop.user_page_command(widget, std::nullopt, "widget_menu",
                                                    trellis::Json::object(), recorder.sink());
                          then(desktop, [&desktop, &popups, step] {
                            // The failure is switched off before the next step's turn, so each
                            // call meets exactly one failing operation.
                            desktop.set_failing(step, false);
                            popups.push_back(desktop.snapshot().popups.size());
                          });
                        }
                        // A failed call leaves nothing behind.
                        desktop.user_page_command(widget, std::nullopt, "widget_menu",
                                                  trellis::Json::object(), recorder.sink());
                        then(desktop, [&] {
                          popups.push_back(desktop.snapshot().popups.size());
                          trellis::exit_application(app, 0);
                        });
                      }),
            0);
  const auto answers = recorder.answers();
  // There is one answer for each failing step and one for the last call, which runs with no
  // failure set: 4 + 1 = 5.
  ASSERT_EQ(answers.size(), steps.size() + 1);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(trellis::testing::ReplyRecorder::describe(answers[i]),
              fmt::format("error: simulated failure of operation {}", static_cast<int>(steps[i])));
  }
  EXPECT_EQ(trellis::testing::ReplyRecorder::describe(answers.back()), "null");
  // The snapshot's popup list grows over the whole run. It stays at 0 through the four failing
  // calls, including the one where the popup itself fails, and reaches 1 after the last call.
  EXPECT_EQ(popups, (std::vector<std::size_t>{0, 0, 0, 0, 1}));
}

TEST(WidgetMenu, TheVersionLineCarriesAPreReleasePart) {
  auto context = brindell::testing::minimal_context();
  // The version has to be set before the context is moved into the application, which takes it
  // over below.
  context.package.version = *trellis::parse_version("1.2.3-beta.1");
  auto headless = brindell::testing::build_headless_app(trellis::create_application_builder(),
                                                        std::move(context));
  // Starting from a text rather than nullopt makes the later check fail if the ready event never
  // arrives and the command is never called.
  std::optional<std::string> error = "not run";
  std::vector<trellis::headless::Popup> popups;
  const int code = trellis::run_until_exit(
      std::move(headless.app), [&](const trellis::ApplicationHandle& app, trellis::RunEvent event) {
        // The window and the menu are made once, on the ready event; other events pass through
        // untouched.
        if (event != trellis::RunEvent::ready) return;
        trellis::WindowOptions options;
        options.label = "widget";
        error = brindell::widget_menu(app, trellis::build_webview_window(app, options).value());
        popups = headless.desktop->snapshot().popups;
        trellis::exit_application(app, 0);
      });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(error, std::nullopt);
  ASSERT_EQ(popups.size(), 1U);
  EXPECT_EQ(entries_of(popups[0].menu).front(), "version \"Brindell 1.2.3-beta.1\" disabled");
}

}  // namespace
