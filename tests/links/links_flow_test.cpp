// Links on their way through the running program: intake, later launches and
// the new-link event, on the simulated desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "links/link_intake.hpp"
#include "links/open_url.hpp"
#include "links/second_instance.hpp"
#include "links/sign_in.hpp"
#include "platform/core/window.hpp"
#include "tests/shell/shell_fixture.hpp"
#include "tests/support/link_log_checks.hpp"

namespace {

using brindell::testing::expect_no_token_run;
using brindell::testing::IsolatedHome;
using brindell::testing::log_messages;
using brindell::testing::on_loop;
using brindell::testing::read_file;
using brindell::testing::run_shell_driven;
using brindell::testing::wait_for_log;
using trellis::headless::HeadlessDesktop;

// Gives the message for a link's arrival, which holds its length in bytes and none of its text. A
// sign-in link with a ten-letter token has 19 + 10 bytes, hence "arrived len=29".
std::string arrived(std::string_view link) { return fmt::format("arrived len={}", link.size()); }
std::string link_line(std::string_view link, bool token) { return brindell::link_line(link, token); }
// In the first test this is the last message of a sign-in, so waiting for it also means that the
// link's other lines are written.
const std::string kOpened = "widget sign-in page opened";

std::string sign_in_link(std::string_view token) { return "brindell://auth?th=" + std::string(token); }

std::size_t count_of(const std::vector<std::string>& messages, std::string_view message) {
  return static_cast<std::size_t>(std::ranges::count(messages, message));
}

// The messages from index `from` on, sorted, since tasks from different
// threads reach the loop in either order.
std::vector<std::string> sorted_from(std::vector<std::string> messages, std::size_t from) {
  // `from` must not exceed the number of messages, or the iterator would run past the end. Callers
  // pass a count taken from the same log earlier, or 0 just to sort a list of expected lines.
  messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(from));
  std::ranges::sort(messages);
  return messages;
}

// The log grows to 14 messages. The first round gives 6: the start line, three arrivals, then one
// link line and one opened page for A, whose repeat adds nothing more. The second round gives 8:
// three arrivals, a link line and an opened page each for B and A, and a link line alone for the
// accented link, which has no token.
TEST(LinkIntake, ARepeatWritesOnlyItsArrivalLineAndAnotherLinkInBetweenLetsItThrough) {
  IsolatedHome home;
  const std::string a = sign_in_link("QzXvJqWkYp");
  const std::string b = sign_in_link("ZmKqXwVjTb");
  // The accented letter takes two bytes in UTF-8, so the link has 11 + 2 = 13 bytes, which is the
  // length expected in its arrival line.
  const std::string accented = "brindell://\xC3\xA9";
  std::vector<std::string> first;
  ASSERT_EQ(run_shell_driven({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop&) {
              // The store starts empty, so an empty link first is a repeat.
              on_loop(app, [&] {
                brindell::handle_link(app, "");
                brindell::handle_link(app, a);
                brindell::handle_link(app, a);
              });
              ASSERT_TRUE(wait_for_log(home.log_file(), [](const auto& m) { return count_of(m, kOpened) == 1; }));
              first = log_messages(home.log_file());
              on_loop(app, [&] {
                brindell::handle_link(app, b);
                brindell::handle_link(app, a);
                brindell::handle_link(app, accented);
              });
              ASSERT_TRUE(wait_for_log(home.log_file(), [](const auto& m) { return m.size() == 14; }));
            }),
            0);
  EXPECT_EQ(first, (std::vector<std::string>{"start 0.1.6", "arrived len=0", arrived(a), arrived(a),
                                             link_line(a, true), kOpened}));
  const auto all = log_messages(home.log_file());
  // Stops the test before the iterators below could run past the end of a shorter log.
  ASSERT_EQ(all.size(), 14U);
  // The arrival lines are written in the order of the calls and ahead of the work they lead to, so
  // their order is checked exactly. The five messages after them may come in another order and are
  // compared sorted.
  EXPECT_EQ(std::vector<std::string>(all.begin() + 6, all.begin() + 9),
            (std::vector<std::string>{arrived(b), arrived(a), "arrived len=13"}));
  EXPECT_EQ(sorted_from(all, 9), sorted_from({kOpened, kOpened, link_line(a, true), link_line(b, true),
                                              link_line(accented, false)},
                                             0))
      << "A, B, A gives three sign-ins";
  const auto log = read_file(home.log_file());
  expect_no_token_run(log, "QzXvJqWkYp");
  expect_no_token_run(log, "ZmKqXwVjTb");
}

// The store is process-wide and poisoned for good, so this runs in a child.
TEST(LinkIntakeDeathTest, APoisonedStoreHandlesEveryLinkAsNew) {
  IsolatedHome home;
  const std::string a = sign_in_link("HgFdSaPoIu");
  EXPECT_EXIT(
      {
        try {
          // The exception leaves the block while the lock is held, and unwinding releases the
          // lock, which marks the store as poisoned. The handler is empty because only that mark
          // is wanted.
          auto locked = brindell::LAST_LINK.lock();
          throw std::runtime_error("failure while holding the store");
        } catch (const std::runtime_error&) {
        }
        bool twice = false;
        (void)run_shell_driven({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop&) {
          // With a store in order, the second call would be a repeat and the page would open once.
          // Two opened pages show that a poisoned store no longer filters repeats.
          on_loop(app, [&] {
            brindell::handle_link(app, a);
            brindell::handle_link(app, a);
          });
          twice = wait_for_log(home.log_file(), [](const auto& m) { return count_of(m, kOpened) == 2; });
        });
        std::fputs(twice ? "two sign-ins\n" : "not two\n", stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "two sign-ins");
}

// A later launch's arguments after the program path, and what they lead to.
struct LaterLaunch {
  // One row of the table below. With the defaults, a row expects no new script and a visible
  // widget, which is what a launch without a link leads to.
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> lines;  // New log messages, in any order.
  std::size_t scripts = 0;         // New sign-in scripts in the widget.
  bool shown = true;
};

// The rows run in one program and share the store of the last link, so their order is part of the
// test: the second row is a repeat only because the first one ran before it. Each other link has a
// token of its own, unless a row repeats one on purpose.
TEST(SecondInstance, EachRowOfLaterLaunches) {
  IsolatedHome home;
  const std::vector<std::string> tokens{"QzXvJqWkYp", "ZmKqXwVjTb", "HgFdSaPoIu", "YtReWqMnBv",
                                        "LkJhGfDsAz", "XcVbNmQwEr", "TyUiOpAsDf", "GhJkLzXcVb",
                                        "NmQwErTyUi", "OpAsDfGhJk", "ZxCvBnMqWe"};
  const auto link = [&](std::size_t i) { return sign_in_link(tokens[i]); };
  // The next texts differ between the argument as typed and its form after URL parsing. A
  // quotation mark in the query becomes %22, so 30 bytes turn into 32, and a tab is dropped.
  const std::string quoted = link(4) + "\"";
  const std::string quoted_parsed = link(4) + "%22";
  const std::string tabbed = "brindell://auth?th=" + tokens[5].substr(0, 4) + "\t" + tokens[5].substr(4);
  const std::string tab_removed = "brindell://auth?th=" + tokens[5];
  const std::string no_slashes = "brindell:auth?th=" + tokens[6];
  // A blank is not allowed in a host, so this text begins with the prefix but does not parse as a
  // URL.
  const std::string blank_host = "brindell://a uth?th=" + tokens[7];
  // A link can arrive twice, once in its parsed form and once as the raw argument. If both texts
  // are equal, the second is a repeat and one sign-in follows; with a blank after the link they
  // differ, so both count as new and two follow. That holds for the same launch again, since the
  // raw form was stored last. Upper case or a blank before the link leaves just the parsed
  // arrival, and text that does not parse leaves just the raw one. With two arguments the expected
  // lines hold a single arrival.
  const std::vector<LaterLaunch> rows{
      {"a sign-in link", {link(0)}, {arrived(link(0)), arrived(link(0)), link_line(link(0), true), kOpened}, 1},
      {"the same link again: nothing visible happens", {link(0)}, {arrived(link(0)), arrived(link(0))}, 0, false},
      {"no argument", {}, {}, 0},
      {"the scheme in upper case", {"BRINDELL://auth?th=" + tokens[1]},
       {arrived(link(1)), link_line(link(1), true), kOpened}, 1},
      {"a blank before", {" " + link(2)}, {arrived(link(2)), link_line(link(2), true), kOpened}, 1},
      {"a blank after", {link(3) + " "},
       {arrived(link(3)), arrived(link(3) + " "), link_line(link(3), true), link_line(link(3) + " ", true),
        kOpened, kOpened},
       2},
      {"a blank after, again", {link(3) + " "},
       {arrived(link(3)), arrived(link(3) + " "), link_line(link(3), true), link_line(link(3) + " ", true),
        kOpened, kOpened},
       2},
      {"a quotation mark after", {quoted},
       {arrived(quoted_parsed), arrived(quoted), link_line(quoted_parsed, false), link_line(quoted, true), kOpened},
       1},
      {"a tab inside", {tabbed},
       {arrived(tab_removed), arrived(tabbed), link_line(tab_removed, true), link_line(tabbed, false), kOpened},
       1},
      {"no slashes", {no_slashes}, {arrived(no_slashes), link_line(no_slashes, false)}, 0},
      {"the prefix, but no URL", {blank_host}, {arrived(blank_host), link_line(blank_host, false)}, 0},
      {"exactly the prefix", {"brindell://"},
       {arrived("brindell://"), arrived("brindell://"), link_line("brindell://", false)}, 0},
      {"an option and a link", {"--minimized", link(8)}, {arrived(link(8)), link_line(link(8), true), kOpened}, 1},
      {"two links: the first", {link(9), link(10)}, {arrived(link(9)), link_line(link(9), true), kOpened}, 1},
      {"another scheme", {"https://example.com/"}, {}, 0},
      {"no URL", {"not a url"}, {}, 0},
  };
  ASSERT_EQ(run_shell_driven({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              // Returns a copy of the window's state at the moment of the call, so each use sees
              // the current scripts and visibility.
              const auto widget = [&] { return *desktop.window("widget"); };
              for (const auto& row : rows) {
                SCOPED_TRACE(row.name);
                // Hidden before every row, so that a visible widget afterwards is the work of this
                // launch and not of an earlier one.
                on_loop(app, [&] { (void)trellis::hide_window(*trellis::find_window(app, "widget")); });
                const auto before = log_messages(home.log_file()).size();
                const auto scripts = widget().scripts.size();
                // The first argument is the program path, which the rows leave out.
                std::vector<std::string> arguments{"/usr/bin/brindell"};
                arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
                on_loop(app, [&] { brindell::on_second_instance(app, arguments, "/home"); });
                // The log lines, the script and the window change come from separate tasks, so all
                // three are awaited together. The counts use >= so that a surplus does not run
                // into the time limit; the exact comparisons below then report it.
                EXPECT_TRUE(wait_for_log(home.log_file(), [&](const auto& m) {
                  return m.size() >= before + row.lines.size() && widget().scripts.size() >= scripts + row.scripts &&
                         widget().visible == row.shown;
                }));
                EXPECT_EQ(sorted_from(log_messages(home.log_file()), before), sorted_from(row.lines, 0));
                EXPECT_EQ(widget().scripts.size(), scripts + row.scripts);
                EXPECT_EQ(widget().visible, row.shown);
                // A later launch may bring the widget into view but must not take the focus.
                EXPECT_FALSE(widget().focused);
              }
            }),
            0);
  const auto log = read_file(home.log_file());
  // Searched over the whole log at the end, so a token written late by one row is still found.
  for (const auto& token : tokens) expect_no_token_run(log, token);
}

TEST(SecondInstance, WithoutAWidgetWindowTheShowTaskDoesNothing) {
  IsolatedHome home;
  ASSERT_EQ(run_shell_driven({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop& desktop) {
              // Runs as a task of its own, so the window is gone before the next task looks for
              // it.
              on_loop(app, [&] { ASSERT_TRUE(trellis::destroy_window(*trellis::find_window(app, "widget"))); });
              on_loop(app, [&] {
                EXPECT_FALSE(trellis::find_window(app, "widget"));
                // The show step is tried directly and then through a launch without a link.
                // Neither may fail or create the window again, as the check after it shows.
                brindell::show_widget(app);
                brindell::on_second_instance(app, {"/usr/bin/brindell"}, "");
              });
              EXPECT_FALSE(desktop.window("widget"));
            }),
            0);
}

// An empty list and no value are different results: "[]" reads and holds no links, while a payload
// with one bad element is refused as a whole, even if a good link comes before it.
TEST(OpenUrlPayload, OnlyAnArrayOfAbsoluteUrlStringsReads) {
  const std::string link = sign_in_link("LkJhGfDsAz");
  struct Case {
    const char* name;
    std::string payload;
    std::optional<std::vector<std::string>> urls;
  };
  const std::optional<std::vector<std::string>> none;
  const std::vector<Case> cases{
      {"one link", "[\"" + link + "\"]", std::vector<std::string>{link}},
      {"JSON white space around every token", " \t\n\r[ \n\"" + link + "\" \r\n]\t ", std::vector<std::string>{link}},
      {"an empty array", "[]", std::vector<std::string>{}},
      {"an empty array with white space", " [ ] ", std::vector<std::string>{}},
      {"two links, both read", "[\"" + link + "\",\"brindell://b\"]", std::vector<std::string>{link, "brindell://b"}},
      {"escaped solidi and a four-digit escape", R"(["brindell:\/\/auth?th\u003dLkJhGfDsAz"])",
       std::vector<std::string>{link}},
      {"a surrogate pair", R"(["brindell://x?q=\ud83d\ude00"])",
       std::vector<std::string>{"brindell://x?q=%F0%9F%98%80"}},
      {"an upper-case scheme", "[\"BRINDELL://auth?th=LkJhGfDsAz\"]", std::vector<std::string>{link}},
      {"blanks around the link", "[\"  " + link + " \"]", std::vector<std::string>{link}},
      {"a blank inside the token", R"(["brindell://auth?th=Lk JhG"])",
       std::vector<std::string>{"brindell://auth?th=Lk%20JhG"}},
      {"another scheme", R"(["https://example.com"])", std::vector<std::string>{"https://example.com/"}},
      {"a byte-order mark", "\xEF\xBB\xBF[\"" + link + "\"]", none},
      {"a trailing comma", "[\"" + link + "\",]", none},
      {"a second element that is no URL", "[\"" + link + "\",\"auth?th=x\"]", none},
      {"a second element that is no string", "[\"" + link + "\",1]", none},
      {"empty", "", none},
      {"white space only", " \n", none},
      {"null", "null", none},
      {"a bare string", "\"" + link + "\"", none},
      {"an object", "{\"url\":\"" + link + "\"}", none},
      {"text after the array", "[\"" + link + "\"]x", none},
      {"a second array", "[][]", none},
      {"an unclosed array", "[\"" + link + "\"", none},
      {"a missing comma", "[\"brindell://a\" \"brindell://b\"]", none},
      {"a blank inside the host", R"(["brindell://a b/"])", none},
      {"a port of 70000", R"(["brindell://host:70000/"])", none},
      {"a relative text", R"(["auth?th=LkJhGfDsAz"])", none},
      {"a raw control character", "[\"brindell://a\x01\"]", none},
      {"a raw line feed", "[\"brindell://a\n\"]", none},
      {"an escape RFC 8259 does not define", R"(["brindell://a\x41"])", none},
      {"a short four-digit escape", R"(["brindell://a\u12"])", none},
      {"a lone high surrogate", R"(["brindell://a\ud83d"])", none},
      {"a lone low surrogate", R"(["brindell://a\ude00"])", none},
      {"a high surrogate before another escape", R"(["brindell://a\ud83d\n"])", none},
      {"invalid UTF-8", "[\"brindell://a\xFF\"]", none},
      {"an unterminated string", "[\"brindell://a", none},
      {"a non-breaking space as white space", "\xC2\xA0[]", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto urls = brindell::read_open_url_payload(c.payload);
    // Must be an ASSERT: the last line of the loop reads c.urls, which is empty for the refused
    // payloads.
    ASSERT_EQ(urls.has_value(), c.urls.has_value());
    if (!urls) continue;
    std::vector<std::string> hrefs;
    for (const auto& url : *urls) hrefs.push_back(url.href());
    EXPECT_EQ(hrefs, *c.urls);
  }
}

TEST(OpenUrl, HandsOnlyTheFirstLinkOnAndNothingForAPayloadThatDoesNotRead) {
  IsolatedHome home;
  const std::string link = sign_in_link("XcVbNmQwEr");
  std::vector<std::string> stored;
  ASSERT_EQ(run_shell_driven({}, [&](const trellis::ApplicationHandle& app, HeadlessDesktop&) {
              on_loop(app, [&] {
                // The four payloads are, in turn, two links, an empty array, text that does not
                // read because of its trailing comma, and a link with another scheme. The store is
                // noted after each one, so an unchanged entry shows that nothing was handed on.
                for (const std::string payload :
                     {"[\"" + link + "\",\"brindell://second\"]", std::string("[]"), std::string("[\"brindell://x\",]"),
                      std::string("[\"https://example.com\"]")}) {
                  brindell::forward_open_url(app, payload);
                  // The lock lasts until the end of this statement, so it is free again when the
                  // next payload needs the store.
                  stored.push_back(*brindell::LAST_LINK.lock().guard);
                }
              });
              // The six messages are the start line, two arrivals, a link line for each of the two
              // links and one opened page, because the https link starts no sign-in.
              ASSERT_TRUE(wait_for_log(home.log_file(), [](const auto& m) { return m.size() == 6; }));
            }),
            0);
  EXPECT_EQ(stored, (std::vector<std::string>{link, link, link, "https://example.com/"}));
  const auto messages = log_messages(home.log_file());
  EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 3),
            (std::vector<std::string>{"start 0.1.6", arrived(link), arrived("https://example.com/")}));
  expect_no_token_run(read_file(home.log_file()), "XcVbNmQwEr");
}

}  // namespace
