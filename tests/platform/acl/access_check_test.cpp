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
                                 remote("http://*.localhost:*", {"main"}),
                                 remote("trellis://localhost", {"main"}),
                                 remote("trellis://LOCALHOST", {"main"})});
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
        check_command_access(tables_, command, *url, page.window, page.webview);
    if (!result) return {result.error().message};
    std::vector<std::string> origins;
    for (const auto& entry : *result) origins.push_back(origin_text(entry));
    return origins;
  }

  AccessTables tables_;
};

using Origins = std::vector<std::string>;

TEST_F(AccessCheck, KeepsTheEntriesWhoseOriginAndLabelsMatch) {
  EXPECT_EQ(check("plugin:demo|run", {"https://example.com/x", "widget"}),
            Origins{"https://example.com"});
  EXPECT_EQ(check("plugin:demo|run", {"https://a.example.com/", "other", "view-2"}),
            Origins{"https://*.example.com"});
  EXPECT_EQ(check("plugin:demo|run", {"trellis://localhost/index.html", "main"}),
            Origins{"local"});
  EXPECT_EQ(check("plugin:demo|run", {"trellis://localhost:9/a.png", "main"}), Origins{"local"});
  // Neither a window nor a webview pattern admits these labels.
  EXPECT_EQ(check("plugin:demo|run", {"https://a.example.com/", "main", "view"}),
            Origins{"Command plugin:demo|run not allowed by ACL"});
}

TEST_F(AccessCheck, RemotePatternsNeverMatchLocalPagesAndLookAlikesAreRemote) {
  // "trellis://localhost" would match the page's address, but the page is local.
  EXPECT_EQ(check("plugin:demo|run", {"trellis://localhost/", "main"}), Origins{"local"});
  // The other desktop's form of local pages, other hosts and other letter
  // case are remote here, and only remote entries can admit them.
  EXPECT_EQ(check("plugin:demo|run", {"http://trellis.localhost/", "main"}),
            Origins{"http://*.localhost:*"});
  EXPECT_EQ(check("plugin:demo|run", {"http://trellis.localhost/", "widget"}),
            Origins{"Command plugin:demo|run not allowed by ACL"});
  EXPECT_EQ(check("plugin:demo|run", {"trellis://LOCALHOST/", "main"}),
            Origins{"trellis://LOCALHOST"});
  EXPECT_EQ(check("plugin:demo|run", {"trellis://other/", "main"}),
            Origins{"Command plugin:demo|run not allowed by ACL"});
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

TEST(PageOrigin, LocalIsExactlyTheFormTheDesktopServes) {
  constexpr auto local = PageOrigin::local;
  constexpr auto remote = PageOrigin::remote;
  const CustomProtocols protocols{"trellis"};
  struct Case {
    std::string_view url;
    PageOrigin here;           // this desktop's form
    PageOrigin windows_http;   // the Windows form, serving under "http"
    PageOrigin windows_https;  // the Windows form, serving under "https"
  };
  const Case cases[] = {
      {"trellis://localhost/index.html", local, remote, remote},
      {"trellis://localhost:9/", local, remote, remote},
      {"trellis://localhost", local, remote, remote},
      {"trellis://LOCALHOST/", remote, remote, remote},
      {"trellis://other/", remote, remote, remote},
      {"trellis://localhost.evil.test/", remote, remote, remote},
      {"trellis:localhost", remote, remote, remote},
      {"http://trellis.localhost/", remote, local, remote},
      {"https://trellis.localhost/x", remote, remote, local},
      {"https://trellis.localhost:5173/", remote, remote, local},
      {"https://TRELLIS.localhost/", remote, remote, local},
      {"https://trellis.localhost.evil.test/", remote, remote, remote},
      {"https://assets.localhost/", remote, remote, remote},
      {"https://.localhost/", remote, remote, remote},
      {"ws://trellis.localhost/", remote, remote, remote},
      // A local development server is granted by an entry of its own.
      {"http://localhost:5173/", remote, remote, remote},
  };
  for (const auto& c : cases) {
    const auto url = trellis::url::parse_url(c.url);
    ASSERT_TRUE(url.has_value()) << c.url;
    EXPECT_EQ(classify_page(*url), c.here) << c.url;
    EXPECT_EQ(classify_windows_page(*url, ServedScheme::http, protocols), c.windows_http) << c.url;
    EXPECT_EQ(classify_windows_page(*url, ServedScheme::https, protocols), c.windows_https)
        << c.url;
  }
}

}  // namespace
}  // namespace trellis::acl
