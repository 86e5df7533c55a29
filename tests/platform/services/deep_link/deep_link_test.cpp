/*
 * Covers the way of a deep link: the schemes are read from the settings, links are picked out of
 * program arguments, and DeepLinkService reports them and announces later ones. ServiceApp gives
 * the service tests a headless application started with chosen arguments. Links are compared as
 * the parser writes them, so the expected texts often differ from the input.
 */
#include "platform/services/deep_link/deep_link.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/launch_arguments.hpp"
#include "tests/support/headless_app.hpp"

namespace trellis {
namespace {

using brindell::testing::build_headless_app;
using brindell::testing::minimal_context;

const std::vector<std::string> kSchemes{"brindell"};

TEST(DeepLinkSettings, ReadsTheSchemesOrSaysWhatIsWrong) {
  // Absent settings are not an error: they mean that no scheme is configured.
  EXPECT_EQ(read_deep_link_settings(nullptr)->schemes, std::vector<std::string>{});
  const Json good = Json::parse(R"({"desktop": {"schemes": ["brindell", "web+x.y-1"]}})");
  EXPECT_EQ(read_deep_link_settings(&good)->schemes, (std::vector<std::string>{"brindell", "web+x.y-1"}));
  // Each text is wrong in one place: the type at one of the levels, or a scheme with an upper-case
  // letter, a blank or no characters.
  for (const char* text : {R"([])", R"({"desktop": []})", R"({"desktop": {"schemes": "brindell"}})",
                           R"({"desktop": {"schemes": [1]}})", R"({"desktop": {"schemes": ["Brindell"]}})",
                           R"({"desktop": {"schemes": ["brin dell"]}})", R"({"desktop": {"schemes": [""]}})"}) {
    const Json bad = Json::parse(text);
    EXPECT_FALSE(read_deep_link_settings(&bad)) << text;
  }
}

TEST(DeepLinkArguments, LaunchLinksAreTheArgumentsOfAConfiguredSchemeAsTheParserWritesThem) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> links;
  };
  // Argument 0 is the program's own name and is skipped even when it looks like a link. The parser
  // lowers the scheme, trims blanks at the ends and drops the tab inside, while a blank within the
  // host makes the text no URL. "brindell:auth?th=x" counts without the slashes.
  const std::vector<Case> cases{
      {"no arguments", {}, {}},
      {"the program alone", {"brindell://auth?th=abc"}, {}},
      {"a sign-in link", {"/usr/bin/brindell", "brindell://auth?th=abc"}, {"brindell://auth?th=abc"}},
      {"upper case, blanks and a tab",
       {"/usr/bin/brindell", " BRINDELL://auth?th=a\tb "},
       {"brindell://auth?th=ab"}},
      {"other schemes and texts that are no URL",
       {"/usr/bin/brindell", "https://example.com/", "--flag", "brindell://a b/", "brindell:auth?th=x"},
       {"brindell:auth?th=x"}},
      {"several, in order",
       {"/usr/bin/brindell", "brindell://two", "brindell://one"},
       {"brindell://two", "brindell://one"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(links_in_arguments(c.arguments, kSchemes), c.links);
  }
}

// The service in an application built from a launch with `arguments`.
struct ServiceApp {
  explicit ServiceApp(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    // Taken by reference, so that the pointers lead into `arguments` and not into copies that end
    // with each round.
    for (auto& argument : arguments) argv.push_back(argument.data());
    // Set before the application is built, so the service finds the arguments whenever it first
    // looks at them.
    set_launch_arguments(static_cast<int>(argv.size()), argv.data());
    auto builder = create_application_builder();
    builder.register_plugin(init_link_handling());
    auto context = minimal_context();
    context.config.plugins["deep-link"] = Json::parse(R"({"desktop": {"schemes": ["brindell", "other"]}})");
    test_app.emplace(build_headless_app(std::move(builder), std::move(context)));
    service = get_managed_state<DeepLinkService>(test_app->handle());
  }
  // Optional because the application can be built only after the launch arguments are set in the
  // constructor's body.
  std::optional<brindell::testing::HeadlessApp> test_app;
  std::shared_ptr<DeepLinkService> service;
};

TEST(DeepLinkService, ReportsTheLaunchLinksAndRegistersEachSchemeThroughTheDesktop) {
  ServiceApp running({"/usr/bin/brindell", "BRINDELL://auth?th=abc", "other://x"});
  ASSERT_TRUE(running.service);
  const auto links = running.service->get_launch_links();
  // Two layers are checked: the call must succeed, and there must be a list in its result.
  ASSERT_TRUE(links && *links);
  EXPECT_EQ(**links, (std::vector<std::string>{"brindell://auth?th=abc", "other://x"}));
  EXPECT_EQ(running.service->current_links(), **links);

  ASSERT_TRUE(running.service->register_link_schemes());
  EXPECT_EQ(running.test_app->desktop->snapshot().scheme_registrations,
            (std::vector<std::string>{"brindell", "other"}));
  // With the desktop refusing registrations, the service has to pass the failure on.
  running.test_app->desktop->set_failing(headless::Operation::register_url_scheme, true);
  EXPECT_FALSE(running.service->register_link_schemes());
}

TEST(DeepLinkService, ALaterLaunchOfExactlyOneLinkRaisesTheEventAtOnce) {
  ServiceApp running({"/usr/bin/brindell"});
  // Without a link in the launch, get_launch_links gives an empty list, whereas current_links
  // gives no list at all.
  EXPECT_EQ(running.service->get_launch_links().value(), std::vector<std::string>{});
  EXPECT_FALSE(running.service->current_links());
  std::vector<std::string> payloads;
  std::vector<std::optional<std::vector<std::string>>> seen;
  (void)running.service->listen_for_links([&](std::string_view payload) {
    payloads.emplace_back(payload);
    // The record is no longer held: reading it here does not wait.
    seen.push_back(running.service->current_links());
  });
  // None of these is exactly one link: no argument, two links, another scheme, and a text that is
  // no URL.
  for (const std::vector<std::string>& ignored :
       {std::vector<std::string>{"/usr/bin/brindell"},
        std::vector<std::string>{"/usr/bin/brindell", "brindell://a", "brindell://b"},
        std::vector<std::string>{"/usr/bin/brindell", "https://example.com/"},
        std::vector<std::string>{"/usr/bin/brindell", "brindell://a b"}}) {
    running.service->accept_link_arguments(ignored);
  }
  EXPECT_TRUE(payloads.empty());
  running.service->accept_link_arguments({"/usr/bin/brindell", " BRINDELL://auth?th=abc\n"});
  // The handler has already run when accept_link_arguments returns, as no event loop is running
  // here. The payload is a JSON array even for one link. Asserted because seen.front() needs an
  // entry.
  ASSERT_EQ(payloads, std::vector<std::string>{R"(["brindell://auth?th=abc"])"});
  EXPECT_EQ(seen.front(), std::vector<std::string>{"brindell://auth?th=abc"});
}

}  // namespace
}  // namespace trellis
