/*
 * Checks the embedded page assets at two levels, exact lookup by key and lookup by request path,
 * and then the list of page scripts. The scripts are compared with their source files on disk, so
 * the tests need the source tree at the path they were compiled with.
 */
#include "context/embedded_assets.hpp"

#include <gtest/gtest.h>

#include "platform/core/local_pages.hpp"
#include "tests/support/files.hpp"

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
  // The count includes the line feed at the end of the page.
  EXPECT_EQ(page->size(), 118U);
  EXPECT_EQ(assets->get("/index.html"), page) << "decompressed again, the same";
  EXPECT_FALSE(assets->get("index.html")) << "keys are exact";
  EXPECT_TRUE(assets->content_security_hashes("/index.html").empty());
}

TEST(EmbeddedAssets, EveryRequestPathServesThePlaceholderPage) {
  const auto assets = brindell::make_embedded_assets();
  for (const auto* path : {"/", "", "/index", "/index.html", "/index/", "//index.html", "/a//b/",
                           "/unknown.png"}) {
    // Unlike get(), this lookup accepts paths that are not keys. Even "/unknown.png" yields the
    // page, with the type text/html rather than one taken from the extension.
    const auto page = trellis::lookup_asset(*assets, path);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(text(page->body), kPlaceholderPage) << path;
    EXPECT_EQ(page->mime_type, "text/html") << path;
  }
}

TEST(PageScriptModules, AreTheFourScriptsInOrderEachEndingWithALineFeed) {
  const auto modules = brindell::page_script_modules();
  ASSERT_EQ(modules.size(), 4U);
  const char* files[] = {"page_api.js", "deep_link.js", "updater.js", "window_state.js"};
  for (std::size_t i = 0; i < modules.size(); ++i) {
    EXPECT_EQ(modules[i], brindell::testing::read_file(std::string(BRINDELL_SOURCE_DIR "/platform/page/") + files[i]))
        << files[i];
    EXPECT_TRUE(modules[i].ends_with('\n')) << files[i];
  }
  // Equal data pointers show that a second call returns the same storage and not a new copy.
  EXPECT_EQ(modules.data(), brindell::page_script_modules().data()) << "one static list";
}

}  // namespace
