#include "context/embedded_assets.hpp"

#include <gtest/gtest.h>

#include "platform/core/local_pages.hpp"

namespace {

constexpr std::string_view kPlaceholderPage =
    "<!doctype html><meta charset=\"utf-8\"><title>Brindell</title>"
    "<p>Brindell loads the web app; this page is not used.</p>\n";

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(EmbeddedAssets, HoldOnlyThePlaceholderPageWithoutHashes) {
  const auto assets = brindell::make_embedded_assets();
  EXPECT_EQ(assets->keys(), std::vector<std::string>{"/index.html"});
  const auto page = assets->get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(text(*page), kPlaceholderPage);
  EXPECT_EQ(page->size(), 118U);
  EXPECT_EQ(assets->get("/index.html"), page) << "decompressed again, the same";
  EXPECT_FALSE(assets->get("index.html")) << "keys are exact";
  EXPECT_TRUE(assets->content_security_hashes("/index.html").empty());
}

TEST(EmbeddedAssets, EveryRequestPathServesThePlaceholderPage) {
  const auto assets = brindell::make_embedded_assets();
  for (const auto* path : {"/", "", "/index", "/index.html", "/index/", "//index.html", "/a//b/",
                           "/unknown.png"}) {
    const auto page = trellis::lookup_asset(*assets, path);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(text(page->body), kPlaceholderPage) << path;
    EXPECT_EQ(page->mime_type, "text/html") << path;
  }
}

}  // namespace
