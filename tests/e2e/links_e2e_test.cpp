// Sign-in links on the built program: at start, from later launches and from
// a page, driven through the simulated desktop's control socket.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/support/link_log_checks.hpp"
#include "tests/support/process.hpp"

namespace {

using namespace std::chrono_literals;
using brindell::testing::ChildProcess;
using brindell::testing::expect_no_token_run;
using brindell::testing::log_messages;
using brindell::testing::loop_is_running;
using brindell::testing::read_file;
using brindell::testing::TempDir;
using trellis::Json;

constexpr std::string_view kFirst = "QzXv-JqWk_YpHf";
constexpr std::string_view kSecond = "ZmKqXwVjTbRdLc";
constexpr std::string_view kThird = "HgFdSaPoIuYtRe";

// The link carries the token as "th", while the script that the widget is expected to run passes
// it on as "token_hash".
std::string sign_in_link(std::string_view token) { return "brindell://auth?th=" + std::string(token); }
std::string script_for(std::string_view token) {
  return "location.href = \"/widget?token_hash=" + std::string(token) + "&type=magiclink\"";
}

// Runs one long-lived program in its own temporary directory and lets tests start further launches
// against it. What the program did is read from two places: its links.log file and the state
// answered on the control socket.
class SignInLinks : public ::testing::Test {
 protected:
  // env_ is built from dir_'s path, so dir_ has to stay declared before it: members are
  // initialised in the order of their declaration.
  SignInLinks() : env_(brindell::testing::isolated_environment(dir_.path())) {}

  void start(std::vector<std::string> arguments) {
    // The control path goes into a copy, so env_ stays without it and the launches made by
    // launch_again() are given no control socket.
    auto env = env_;
    env["TRELLIS_HEADLESS_CONTROL"] = control().string();
    program_.emplace(brindell::testing::brindell_binary(), std::move(arguments), env, dir_.path());
    ASSERT_TRUE(brindell::testing::wait_for_state(control(), loop_is_running)) << program_->standard_error();
  }

  // A later launch, which hands over and ends with 0.
  void launch_again(std::vector<std::string> arguments) {
    // Shares the directory and the base environment with the running program, which is how it
    // comes to meet the first instance. Waiting here means the hand-over process has ended before
    // the test looks at its effects.
    ChildProcess later(brindell::testing::brindell_binary(), std::move(arguments), env_, dir_.path());
    EXPECT_EQ(later.wait(20s), 0) << later.standard_error();
  }

  [[nodiscard]] std::filesystem::path control() const { return dir_.path() / "ctl"; }
  [[nodiscard]] std::filesystem::path log() const {
    return dir_.path() / "state" / "com.brindell.desktop" / "logs" / "links.log";
  }
  [[nodiscard]] Json request(const Json& body) const {
    auto answer = brindell::testing::control_request(control(), body, 5s);
    // A missing answer becomes an ordinary object with "ok" false, so callers can compare fields
    // without first testing an optional.
    return answer ? *answer : Json{{"ok", false}, {"error", "no answer"}};
  }

  // Waits, with a deadline, until the log holds `count` lines.
  [[nodiscard]] std::vector<std::string> log_lines(std::size_t count) const {
    // Running into the deadline is not reported here. The lines found so far are returned, and the
    // caller's comparison then fails and shows them. More than `count` lines may also come back.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (log_messages(log()).size() < count && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(10ms);
    }
    return log_messages(log());
  }

  [[nodiscard]] Json widget() const {
    const auto state = request(Json{{"op", "state"}});
    return state.contains("windows") ? state["windows"]["widget"] : Json();
  }

  void expect_no_token_in_log() const {
    const auto text = read_file(log());
    // The log is searched for all three tokens, whether or not the test at hand has sent them.
    for (const auto token : {kFirst, kSecond, kThird}) expect_no_token_run(text, token);
  }

  TempDir dir_;
  std::map<std::string, std::string> env_;
  std::optional<ChildProcess> program_;
};

TEST_F(SignInLinks, StartedWithALinkAndThenLaunchedAgainWithoutAndWithOne) {
  const auto first = sign_in_link(kFirst);
  start({first});
  const auto lines = log_lines(4);
  // The log records a link only in shortened form, with its length and whether it had a token. The
  // token itself shows up in the widget's script alone.
  EXPECT_EQ(lines, (std::vector<std::string>{"start 0.1.6", "arrived len=33",
                                             "link brindell://auth\u2026 len=33 token=yes",
                                             "widget sign-in page opened"}));
  EXPECT_EQ(widget()["scripts"], Json::array({script_for(kFirst)}));
  EXPECT_EQ(widget()["visible"], true);

  // With the widget hidden, a later launch without a link shows it.
  EXPECT_EQ(request(Json{{"op", "hide"}, {"label", "widget"}})["ok"], true);
  // Without this the wait below could succeed at once on a widget that had never been hidden.
  ASSERT_EQ(widget()["visible"], false);
  launch_again({});
  EXPECT_TRUE(brindell::testing::wait_for_state(
      control(), [](const Json& s) { return s["windows"]["widget"]["visible"] == true; }));
  EXPECT_EQ(log_messages(log()).size(), 4U) << "a launch without a link writes nothing";

  // Another link: the service's hand-off and the scan's, one sign-in.
  const auto second = sign_in_link(kSecond);
  launch_again({second});
  // Four lines from the start plus four for this link: two arrivals, but one "link" line and one
  // opened page. Fewer arrivals or a second sign-in would both change the list.
  const auto more = log_lines(8);
  EXPECT_EQ(std::vector<std::string>(more.begin() + 4, more.end()),
            (std::vector<std::string>{"arrived len=33", "arrived len=33",
                                      "link brindell://auth\u2026 len=33 token=yes", "widget sign-in page opened"}));
  // Scripts add up over the program's life, so the first sign-in is still there and a repeated one
  // would appear as a third entry.
  EXPECT_EQ(widget()["scripts"], Json::array({script_for(kFirst), script_for(kSecond)}));
  expect_no_token_in_log();
}

TEST_F(SignInLinks, APageRaisingTheNewLinkEventSignsIn) {
  start({});
  const auto raised = request(Json{{"op", "page_command"},
                                   {"label", "widget"},
                                   {"url", "https://app.brindell.example/widget"},
                                   {"cmd", "plugin:event|emit"},
                                   {"args", {{"event", "deep-link://new-url"}, {"payload", {sign_in_link(kThird)}}}}});
  // A null "resolved" means that the command was let through and returned nothing; a refusal is
  // reported under "rejected" instead, as further down.
  EXPECT_EQ(raised["resolved"], nullptr) << raised.dump();
  const auto lines = log_lines(4);
  EXPECT_EQ(lines, (std::vector<std::string>{"start 0.1.6", "arrived len=33",
                                             "link brindell://auth\u2026 len=33 token=yes",
                                             "widget sign-in page opened"}));
  // log_lines() waits for the file only, so the state is polled separately until the script has
  // appeared in it.
  EXPECT_TRUE(brindell::testing::wait_for_state(
      control(), [](const Json& s) { return s["windows"]["widget"]["scripts"].size() == 1; }));
  EXPECT_EQ(widget()["scripts"], Json::array({script_for(kThird)}));
  // A page of another origin may not raise it.
  const auto refused = request(Json{{"op", "page_command"},
                                    {"label", "widget"},
                                    {"url", "https://evil.example/"},
                                    {"cmd", "plugin:event|emit"},
                                    {"args", {{"event", "deep-link://new-url"}, {"payload", {sign_in_link(kFirst)}}}}});
  EXPECT_EQ(refused["rejected"], "Command plugin:event|emit not allowed by ACL");
  // This also covers kFirst, which only the refused page sent.
  expect_no_token_in_log();
}

}  // namespace
