#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/acl/access_check.hpp"
#include "platform/url/url.hpp"

namespace trellis::acl {
namespace {

std::vector<GlobPattern> globs(std::initializer_list<std::string_view> texts) {
  std::vector<GlobPattern> patterns;
  for (const auto text : texts) patterns.push_back(compile_glob_pattern(text).value());
  return patterns;
}

GrantOrigin local(std::initializer_list<std::string_view> windows) {
  return GrantOrigin{LocalPages{}, globs(windows), {}, std::nullopt};
}

GrantOrigin remote(std::string_view pattern, std::initializer_list<std::string_view> windows,
                   std::initializer_list<std::string_view> webviews = {}) {
  return GrantOrigin{parse_url_pattern(pattern).value(), globs(windows), globs(webviews), 7};
}

// The origin text of an entry, "local" for local pages.
std::string origin_text(const GrantOrigin& entry) {
  if (const auto* pattern = std::get_if<UrlPattern>(&entry.origin)) return pattern->text();
  return "local";
}

struct Page {
  std::string_view url;
  std::string_view window;
  std::string_view webview = "view";
};

class AccessCheck : public testing::Test {
 protected:
  AccessCheck() {
    tables_.app_manifest = true;
    tables_.allowed_commands.emplace(
        "plugin:demo|run",
        std::vector<GrantOrigin>{local({"main"}), remote("https://example.com", {"main", "widget"}),
                                 remote("https://*.example.com", {}, {"view-*"}),
                                 remote("https://evil.example", {"main"}),
                                 remote("http://*.localhost:*", {"main"})});
    tables_.allowed_commands.emplace("bare_command",
                                     std::vector<GrantOrigin>{remote("https://example.com", {"main"})});
    tables_.denied_commands.emplace("plugin:demo|run",
                                    std::vector<GrantOrigin>{remote("https://evil.example", {})});
  }

  // The origins of the kept entries, or the error text.
  std::vector<std::string> check(std::string_view command, const Page& page) {
    const auto url = trellis::url::parse_url(page.url);
    EXPECT_TRUE(url.has_value()) << page.url;
    if (!url) return {};
    const auto result =
        check_command_access(tables_, command, *url, page.window, page.webview, protocols_);
    if (!result) return {result.error().message};
    std::vector<std::string> origins;
    for (const auto& entry : *result) origins.push_back(origin_text(entry));
    return origins;
  }

  AccessTables tables_;
  CustomProtocols protocols_{"trellis", "assets"};
};

using Origins = std::vector<std::string>;

TEST_F(AccessCheck, KeepsTheEntriesWhoseOriginAndLabelsMatch) {
  EXPECT_EQ(check("plugin:demo|run", {"https://example.com/x", "widget"}),
            Origins{"https://example.com"});
  EXPECT_EQ(check("plugin:demo|run", {"https://a.example.com/", "other", "view-2"}),
            Origins{"https://*.example.com"});
  EXPECT_EQ(check("plugin:demo|run", {"trellis://localhost/index.html", "main"}),
            Origins{"local"});
  EXPECT_EQ(check("plugin:demo|run", {"http://assets.localhost/a.png", "main"}), Origins{"local"});
  // Neither a window nor a webview pattern admits these labels.
  EXPECT_EQ(check("plugin:demo|run", {"https://a.example.com/", "main", "view"}),
            Origins{"Command plugin:demo|run not allowed by ACL"});
}

TEST_F(AccessCheck, RemotePatternsNeverMatchLocalPages) {
  // Local, so the remote "http://*.localhost:*" entry does not apply; the
  // local entry admits only "main".
  EXPECT_EQ(check("plugin:demo|run", {"http://trellis.localhost/", "widget"}),
            Origins{"Command plugin:demo|run not allowed by ACL"});
  // An unregistered name makes the page remote.
  EXPECT_EQ(check("plugin:demo|run", {"http://other.localhost:8000/", "main"}),
            Origins{"http://*.localhost:*"});
}

TEST_F(AccessCheck, DeniedOriginsAreRefusedWhateverTheLabels) {
  EXPECT_EQ(check("plugin:demo|run", {"https://evil.example/", "main"}),
            Origins{"Command plugin:demo|run not allowed by ACL"});
}

TEST_F(AccessCheck, RefusesUnknownCommandsWithTheCommandAsSent) {
  EXPECT_EQ(check("plugin:demo|walk", {"https://example.com/", "main"}),
            Origins{"Command plugin:demo|walk not allowed by ACL"});
  EXPECT_EQ(check("", {"https://example.com/", "main"}), Origins{"Command  not allowed by ACL"});
}

TEST_F(AccessCheck, ExemptsTheFetchCommandAndLocalAppCommandsWithoutAppManifest) {
  EXPECT_EQ(check(kChannelFetchCommand, {"https://nowhere.example/", "nobody"}), Origins{});
  EXPECT_EQ(check("unlisted", {"trellis://localhost/", "nobody"}),
            Origins{"Command unlisted not allowed by ACL"});

  tables_.app_manifest = false;
  EXPECT_EQ(check("unlisted", {"trellis://localhost/", "nobody"}), Origins{});
  EXPECT_EQ(check("bare_command", {"https://example.com/", "widget"}),
            Origins{"Command bare_command not allowed by ACL"});
  EXPECT_EQ(check("plugin:demo|walk", {"trellis://localhost/", "main"}),
            Origins{"Command plugin:demo|walk not allowed by ACL"});
}

TEST(PageOrigin, ClassifiesLocalAndRemotePages) {
  const CustomProtocols protocols{"trellis"};
  struct Case {
    std::string_view url;
    PageOrigin origin;
  };
  const Case cases[] = {
      {"trellis://localhost/index.html", PageOrigin::local},
      {"http://trellis.localhost/", PageOrigin::local},
      {"https://trellis.localhost/x", PageOrigin::local},
      {"trellis://other/index.html", PageOrigin::remote},
      {"http://localhost/", PageOrigin::remote},
      {"http://.localhost/", PageOrigin::remote},
      {"http://assets.localhost/", PageOrigin::remote},
      {"ws://trellis.localhost/", PageOrigin::remote},
      {"https://trellis.localhost.evil.example/", PageOrigin::remote},
  };
  for (const auto& c : cases) {
    const auto url = trellis::url::parse_url(c.url);
    ASSERT_TRUE(url.has_value()) << c.url;
    EXPECT_EQ(classify_page(*url, protocols), c.origin) << c.url;
  }
}

}  // namespace
}  // namespace trellis::acl
