#include "links/sign_in.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/window.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/link_log_checks.hpp"
#include "tests/support/process.hpp"

namespace {

using brindell::extract_sign_in_token;
using brindell::link_line;
using brindell::testing::expect_no_token_run;
using brindell::testing::log_messages;
using brindell::testing::read_file;
using brindell::testing::TempDir;

constexpr std::string_view kToken = "QzXv-JqWk_YpHf";
constexpr std::string_view kOther = "ZmKqXwVjTbRd";

std::string with(std::string_view before, std::string_view after = "") {
  return std::string(before) + std::string(kToken) + std::string(after);
}

TEST(SignInToken, TheTableOfLinks) {
  const std::string plain = with("brindell://auth?th=");
  const std::optional<std::string> token(kToken);
  struct Case {
    const char* why;
    std::string link;
    std::optional<std::string> token;
  };
  const std::vector<Case> cases{
      {"the plain form", plain, token},
      {"no \"?\"", "brindell://auth", std::nullopt},
      {"empty query", "brindell://auth?", std::nullopt},
      {"empty value", "brindell://auth?th=", std::nullopt},
      {"the first \"th=\" part decides", with("brindell://auth?th=&th="), std::nullopt},
      {"the first of two values", with("brindell://auth?th=", "&th=" + std::string(kOther)), token},
      {"parts before are skipped", with("brindell://auth?x=1&th="), token},
      {"the key is lower case only", with("brindell://auth?TH="), std::nullopt},
      {"\"auth\" is a prefix test", with("brindell://authx?th="), token},
      {"leading \"/\" are skipped", with("brindell:///auth?th="), token},
      {"the path does not begin with \"auth\"", with("brindell://x/auth?th="), std::nullopt},
      {"the scheme is compared byte for byte", with("BRINDELL://auth?th="), std::nullopt},
      {"quoted, with spaces and a line break outside", " \n\"" + plain + "\"  ", token},
      {"trailing quotation marks", plain + "\"\"", token},
      {"trailing \"/\"", plain + "//", token},
      {"cut before \"#\"", plain + "#more", token},
      {"\"/\" removed first, then cut before \"#\"", plain + "#more/", token},
      {"a \"/\" before \"#\" stays", plain + "/#more", std::nullopt},
      {"a \"?\" after a \"#\" still opens the query", with("brindell://auth#?th="), token},
      {"no \"?\" after \"#\"", with("brindell://auth#x&th="), std::nullopt},
      {"a percent escape", with("brindell://auth?th=", "%41"), std::nullopt},
      {"white space inside quotation marks", "\"" + plain + " \"", std::nullopt},
      {"Unicode white space at both ends", "\xE3\x80\x80\xC2\xA0" + plain + "\xE2\x80\xA8\t", token},
      {"199 characters", "brindell://auth?th=" + std::string(199, 'a'), std::string(199, 'a')},
      {"200 characters", "brindell://auth?th=" + std::string(200, 'a'), std::nullopt},
      {"a non-ASCII letter", with("brindell://auth?th=", "\xC3\xA9"), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(extract_sign_in_token(c.link), c.token) << c.why << ": " << c.link;
  }
}

TEST(SignInToken, TheLinkLineHoldsNothingOfTheQuery) {
  // 22 bytes in all, the 15 characters before the "?" logged.
  EXPECT_EQ(link_line("brindell://auth?th=abc", true), "link brindell://auth\u2026 len=22 token=yes");
  const std::string long_link = "brindell://auth/abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(link_line(long_link, false), "link brindell://auth/abcdefgh\u2026 len=42 token=no");
  EXPECT_EQ(link_line("", false), "link \u2026 len=0 token=no");
  // Characters, not bytes, are counted: 24 of them, each two bytes.
  const std::string wide = "brindell://" + std::string(20, 'x') + "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(link_line(wide, false), "link brindell://xxxxxxxxxxxxx\u2026 len=35 token=no");
  EXPECT_EQ(link_line("\xC3\xA9\xC3\xA9?th=x", false), "link \xC3\xA9\xC3\xA9\u2026 len=9 token=no");
  const std::string line = link_line(with(" \"brindell://auth#?th=", "\""), true);
  expect_no_token_run(line, kToken);
}

TEST(SignInToken, TheScriptHoldsTheAddressAsAJsonString) {
  EXPECT_EQ(brindell::sign_in_script("a-b_C9"),
            "location.href = \"/widget?token_hash=a-b_C9&type=magiclink\"");
}

// The task on an application of its own, its log in a private directory.
class SignInTask : public ::testing::Test {
 protected:
  SignInTask() {
    ::setenv("XDG_STATE_HOME", (root_.path() / "state").c_str(), 1);
    app_.emplace(brindell::testing::build_headless_app(trellis::create_application_builder()));
  }

  void add_widget(bool visible) {
    trellis::WindowOptions options;
    options.label = "widget";
    options.visible = visible;
    options.focus_on_create = false;
    ASSERT_TRUE(trellis::build_webview_window(app_->handle(), options));
  }

  [[nodiscard]] std::filesystem::path log() const {
    return root_.path() / "state" / "com.brindell.test" / "logs" / "links.log";
  }

  TempDir root_;
  std::optional<brindell::testing::HeadlessApp> app_;
};

TEST_F(SignInTask, WithATokenPointsTheWidgetAtTheSignInPageAndShowsIt) {
  add_widget(false);
  const std::string link = with("brindell://auth?th=");
  brindell::open_widget_sign_in(app_->handle(), link);
  const auto widget = app_->desktop->window("widget");
  EXPECT_EQ(widget->scripts, std::vector<std::string>{
                                 with("location.href = \"/widget?token_hash=", "&type=magiclink\"")});
  EXPECT_TRUE(widget->visible);
  EXPECT_FALSE(widget->focused);
  EXPECT_EQ(log_messages(log()), (std::vector<std::string>{"link brindell://auth\u2026 len=33 token=yes",
                                                           "widget sign-in page opened"}));
  expect_no_token_run(read_file(log()), kToken);
}

TEST_F(SignInTask, ARefusedScriptIsLoggedAsFailedAndTheWidgetIsShownAllTheSame) {
  add_widget(false);
  app_->desktop->set_failing(trellis::headless::Operation::evaluate_script, true);
  brindell::open_widget_sign_in(app_->handle(), with("brindell://auth?th="));
  EXPECT_TRUE(app_->desktop->window("widget")->visible);
  EXPECT_EQ(log_messages(log()).back(), "widget sign-in page failed");
  expect_no_token_run(read_file(log()), kToken);
}

TEST_F(SignInTask, WithoutATokenOnlyShowsAndWithoutAWidgetOnlyLogs) {
  brindell::open_widget_sign_in(app_->handle(), with("brindell://auth?th="));
  brindell::open_widget_sign_in(app_->handle(), "https://example.com/");
  add_widget(false);
  brindell::open_widget_sign_in(app_->handle(), "");
  const auto widget = app_->desktop->window("widget");
  EXPECT_TRUE(widget->visible);
  EXPECT_TRUE(widget->scripts.empty());
  EXPECT_EQ(log_messages(log()), (std::vector<std::string>{
                                     "link brindell://auth\u2026 len=33 token=yes", "no widget window",
                                     "link https://example.com/\u2026 len=20 token=no", "no widget window",
                                     "link \u2026 len=0 token=no"}));
  expect_no_token_run(read_file(log()), kToken);
}

}  // namespace
