/*
 * Checks what a window's page is given when the window is built. With the page API on, its scripts
 * are a prologue carrying the application's invoke key and the window's label, followed by the
 * scripts of the context in their order; with it off there are none. The headless desktop keeps
 * the options it received, and the tests read the result from there. A window without an icon
 * takes the context's default.
 */
#include "platform/core/page_setup.hpp"

#include <gtest/gtest.h>

#include <array>

#include "platform/core/application_core.hpp"
#include "platform/core/window.hpp"
#include "tests/support/headless_app.hpp"

namespace trellis {
namespace {

using brindell::testing::build_headless_app;
using brindell::testing::minimal_context;

constexpr std::array<std::string_view, 2> kScripts{"bundle();\n", "module();\n"};

ApplicationContext context_with_page_api() {
  auto context = minimal_context();
  context.config.page_api_global = true;
  context.page_pattern = "brownfield";
  context.page_scripts = kScripts;
  // Four bytes for each of 4 by 4 pixels, 64 in all; the width of 4 later tells this icon from a
  // window's own.
  context.default_window_icon = RgbaImage{std::vector<std::uint8_t>(4 * 4 * 4, 9), 4, 4};
  return context;
}

WindowOptions window_options(std::string label) {
  WindowOptions options;
  options.label = std::move(label);
  options.url = "https://app.brindell.example/widget";
  return options;
}

TEST(PageSetUp, TheProloguePassesKeyLabelAndPatternAsJson) {
  EXPECT_EQ(page_prologue("0123abcd", "widget", "brownfield"),
            R"(window.__TRELLIS_INIT__ = {"key":"0123abcd","label":"widget","pattern":"brownfield"};)");
  // The label is escaped as JSON: the quote gains a backslash and the line break becomes a
  // backslash and an "n", while the "</script>" passes unchanged.
  EXPECT_EQ(page_prologue("k", "a\"b</script>\n", "brownfield"),
            R"(window.__TRELLIS_INIT__ = {"key":"k","label":"a\"b</script>\n","pattern":"brownfield"};)");
}

TEST(PageSetUp, EveryWindowGetsThePrologueTheScriptsTheAssetsAndTheDefaultIcon) {
  auto test_app = build_headless_app(create_application_builder(), context_with_page_api());
  const auto& key = test_app.handle().core().invoke_key;
  ASSERT_EQ(key.size(), 32U);
  ASSERT_TRUE(build_webview_window(test_app.handle(), window_options("widget")));
  auto own_icon = window_options("main");
  own_icon.icon = RgbaImage{std::vector<std::uint8_t>(4, 1), 1, 1};
  ASSERT_TRUE(build_webview_window(test_app.handle(), own_icon));

  const auto widget = test_app.desktop->window("widget");
  ASSERT_TRUE(widget);
  // The prologue has to come first, so that the scripts after it find the values it sets on
  // window.
  EXPECT_EQ(widget->options.page.scripts,
            (std::vector<std::string>{page_prologue(key, "widget", "brownfield"), "bundle();\n",
                                      "module();\n"}));
  ASSERT_TRUE(widget->options.icon);
  EXPECT_EQ(widget->options.icon->width, 4U) << "the default window icon";

  const auto main = test_app.desktop->window("main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->options.page.scripts.front(), page_prologue(key, "main", "brownfield"));
  EXPECT_EQ(main->options.icon->width, 1U) << "a window's own icon stays";

  // Built from an equal context, so a differing key can come only from the application itself.
  auto other = build_headless_app(create_application_builder(), context_with_page_api());
  EXPECT_NE(other.handle().core().invoke_key, key) << "a key of its own for every run";
}

TEST(PageSetUp, WithoutThePageApiPagesGetNoScripts) {
  auto context = context_with_page_api();
  context.config.page_api_global = false;
  // Cleared so that the window ends up with no icon at all, which shows that none is made up.
  context.default_window_icon.reset();
  auto test_app = build_headless_app(create_application_builder(), std::move(context));
  ASSERT_TRUE(build_webview_window(test_app.handle(), window_options("widget")));
  const auto widget = test_app.desktop->window("widget");
  // The prologue is left out too, so the page never receives the invoke key this way.
  EXPECT_TRUE(widget->options.page.scripts.empty());
  EXPECT_FALSE(widget->options.icon);
}

}  // namespace
}  // namespace trellis
