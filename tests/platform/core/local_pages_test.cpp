/*
 * Checks how page requests are turned into bytes and a media type. An address of the application's
 * own scheme is reduced to a path, which is tried against the embedded assets under four keys in
 * turn, while an asset address names a file on disk that must lie within the page's asset scope.
 * The fake assets return their own key as content, so comparing the body shows which key was
 * found.
 */
#include "platform/core/local_pages.hpp"

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "platform/core/context.hpp"
#include "tests/support/process.hpp"

namespace trellis {
namespace {

// Assets whose bytes are their own keys, so a test sees which entry it got.
class KeyedAssets final : public EmbeddedAssets {
 public:
  explicit KeyedAssets(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    for (const auto& held : keys_) {
      if (held == key) return std::vector<std::uint8_t>(held.begin(), held.end());
    }
    return std::nullopt;
  }
  std::vector<std::string> keys() const override { return keys_; }
  // An empty list satisfies the interface; the tests here do not look at hashes.
  std::vector<std::string> content_security_hashes(std::string_view) const override { return {}; }

 private:
  std::vector<std::string> keys_;
};

// Gives the key of the entry found, or "(none)", which cannot be mistaken for a key because the
// keys in these tests start with a slash.
std::string served(const EmbeddedAssets& assets, std::string_view path) {
  auto page = lookup_asset(assets, path);
  return page ? std::string(page->body.begin(), page->body.end()) : "(none)";
}

TEST(AssetLookup, TriesThePathThenHtmlThenIndexThenTheRootIndex) {
  EXPECT_EQ(asset_lookup_keys("/docs"),
            (std::array<std::string, 4>{"/docs", "/docs.html", "/docs/index.html", "/index.html"}));
  // An empty path counts as "/index.html" before the suffixes are added, which is why the second
  // and third keys look doubled.
  EXPECT_EQ(asset_lookup_keys(""), (std::array<std::string, 4>{"/index.html", "/index.html.html",
                                                               "/index.html/index.html", "/index.html"}));

  // Both "/both" and "/both.html" exist so that the order shows: the exact path wins over the one
  // with the suffix.
  const KeyedAssets assets({"/index.html", "/about.html", "/docs/index.html", "/a/b.js", "/both",
                            "/both.html"});
  const struct {
    std::string_view path;
    std::string_view key;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index", "/index.html"},
      {"/index.html", "/index.html"},
      {"/index/", "/index.html"},
      {"index.html", "/index.html"},
      {"//a///b.js", "/a/b.js"},
      {"/a/./b.js", "/a/b.js"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/both", "/both"},
      {"/nothing/here", "/index.html"},
  };
  // Repeated slashes and "." segments vanish before the lookup: "//a///b.js" is found as
  // "/a/b.js". An unknown path such as "/nothing/here" runs through its first three keys and ends
  // at the root index.
  for (const auto& c : cases) EXPECT_EQ(served(assets, c.path), c.key) << c.path;
}

TEST(AssetLookup, WithoutARootIndexAnUnknownPathFindsNothing) {
  const KeyedAssets assets({"/about.html"});
  EXPECT_EQ(served(assets, "/about"), "/about.html");
  EXPECT_EQ(served(assets, "/"), "(none)");
}

TEST(PageRequests, ServeTheApplicationsPagesWithTheirMediaType) {
  PageSetup page;
  page.assets = std::make_shared<KeyedAssets>(std::vector<std::string>{"/index.html", "/my page.html", "/app.js"});
  const struct {
    std::string_view url;
    std::string_view key;
    std::string_view type;
  } cases[] = {
      {"trellis://localhost/", "/index.html", "text/html"},
      {"trellis://localhost", "/index.html", "text/html"},
      {"trellis://localhost:8080/index?x=1#top", "/index.html", "text/html"},
      {"trellis://localhost/my%20page", "/my page.html", "text/html"},
      {"trellis://localhost/app.js", "/app.js", "text/javascript"},
  };
  for (const auto& c : cases) {
    auto answer = answer_page_request(page, c.url);
    ASSERT_TRUE(answer) << c.url << ": " << answer.error().message;
    EXPECT_EQ(std::string(answer->body.begin(), answer->body.end()), c.key) << c.url;
    EXPECT_EQ(answer->mime_type, c.type) << c.url;
  }
  // The host has to match exactly, including its case, and another scheme is refused even with the
  // right host.
  for (const auto* url : {"trellis://LOCALHOST/", "trellis://other/", "https://localhost/", "not a url"}) {
    EXPECT_FALSE(answer_page_request(page, url)) << url;
  }
  EXPECT_EQ(answer_page_request(PageSetup{}, "trellis://localhost/").error().message,
            "the application serves no pages of its own");
}

std::string local_file_url(const std::filesystem::path& path) {
  std::string url = "asset://localhost/";
  for (const char c : path.string()) url += c == '/' ? std::string("%2F") : std::string(1, c);
  return url;
}

TEST(PageRequests, ServeLocalFilesOnlyWithinTheAssetScope) {
  brindell::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "shared");
  std::ofstream(dir.path() / "shared" / "picture.png") << "png";
  std::ofstream(dir.path() / "secret.txt") << "secret";
  // The link lies inside the shared folder but points at a file outside it, so its name fits the
  // scope and its target does not.
  std::filesystem::create_symlink(dir.path() / "secret.txt", dir.path() / "shared" / "link.txt");

  PageSetup page;
  const auto inside = dir.path() / "shared" / "picture.png";
  EXPECT_FALSE(answer_page_request(page, local_file_url(inside))) << "an empty scope holds no file";

  // The temporary directory may itself be reached through a symbolic link, so the scope is written
  // with the resolved path.
  page.asset_scope = {(std::filesystem::canonical(dir.path()) / "shared" / "*").string()};
  auto answer = answer_page_request(page, local_file_url(inside));
  ASSERT_TRUE(answer) << answer.error().message;
  EXPECT_EQ(std::string(answer->body.begin(), answer->body.end()), "png");
  EXPECT_EQ(answer->mime_type, "image/png");

  // In turn: a path that climbs out with "..", a link that leads out, a file that does not exist,
  // and the shared folder itself, which is no file to serve.
  for (const auto& outside : {dir.path() / "shared" / ".." / "secret.txt", dir.path() / "shared" / "link.txt",
                              dir.path() / "shared" / "missing.png", dir.path() / "shared"}) {
    EXPECT_FALSE(answer_page_request(page, local_file_url(outside))) << outside;
  }
  // Without a leading "%2F" the decoded path is "shared/picture.png", which is not absolute.
  EXPECT_FALSE(answer_page_request(page, "asset://localhost/shared%2Fpicture.png")) << "relative";
  // "%00" decodes to a NUL, at which C file functions would stop reading and so see the name of
  // the allowed picture.
  EXPECT_FALSE(answer_page_request(page, local_file_url(inside) + "%00.txt")) << "a NUL";
  EXPECT_FALSE(answer_page_request(page, "asset://localhost")) << "no path";
}

}  // namespace
}  // namespace trellis
