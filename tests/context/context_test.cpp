/*
 * Pins the values of the application context: package identity, configuration, plugin settings,
 * access tables and the addresses of the web application. Most tests read one shared context that
 * is built on first use. The test that changes the environment builds a second one, because the
 * shared one may already exist by then.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "context/application_context.hpp"
#include "context/embedded_assets.hpp"
#include "context/settings.hpp"
#include "platform/acl/access_tables.hpp"

namespace {

// The static local is built by the first test that asks for it and reused by the others. It is
// handed out as const, so no test can alter what another one sees.
const trellis::ApplicationContext& context() {
  static const trellis::ApplicationContext built =
      brindell::build_application_context(brindell::make_embedded_assets());
  return built;
}

TEST(ApplicationContext, PackageIdentity) {
  const auto& package = context().package;
  EXPECT_EQ(package.name, "Brindell");
  EXPECT_EQ(trellis::format_version(package.version), "0.1.6");
  EXPECT_EQ(trellis::format_version(package.version), context().config.version);
  EXPECT_EQ(package.authors, "");
  // A view with a null pointer would also compare equal to "", so the pointer is checked
  // separately.
  EXPECT_NE(package.authors.data(), nullptr) << "empty, not absent";
  EXPECT_EQ(package.description, "Brindell desktop: your room floating on the desktop (Q9)");
  EXPECT_EQ(package.description.size(), 56u);
  EXPECT_EQ(package.package_name, "brindell-desktop");
}

TEST(ApplicationContext, Configuration) {
  const auto& config = context().config;
  EXPECT_EQ(config.product_name, "Brindell");
  EXPECT_EQ(config.identifier, "com.brindell.desktop");
  EXPECT_EQ(config.frontend_dist, "../dist");
  EXPECT_EQ(config.bundle_icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                      "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_TRUE(config.windows.empty()) << "no window is declared";
  EXPECT_FALSE(config.tray_icon);
  EXPECT_FALSE(config.content_security_policy);
  EXPECT_TRUE(config.page_api_global);
  EXPECT_FALSE(context().application_icon);
  EXPECT_FALSE(context().tray_icon);
  // The two lines below dereference the icon, so the test has to stop here when there is none.
  ASSERT_TRUE(context().default_window_icon) << "from the executable's icon resource";
  EXPECT_EQ(context().default_window_icon->width, 32U);
  EXPECT_EQ(context().default_window_icon->height, 32U);
  EXPECT_EQ(context().page_pattern, "brownfield");
}

TEST(PluginSettings, DeepLinkAndUpdater) {
  const auto& plugins = context().config.plugins;
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_EQ(plugins.at("deep-link").dump(), R"({"desktop":{"schemes":["brindell"]}})");
  const auto& updater = plugins.at("updater");
  // Gathering all member names first makes an added member fail the test as well as a missing one.
  std::vector<std::string> members;
  for (const auto& [key, value] : updater.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"endpoints", "pubkey", "windows"}));
  EXPECT_EQ(updater["endpoints"], trellis::Json::array({"https://app.brindell.example/desktop/latest.json"}));
  EXPECT_EQ(updater["windows"].dump(), R"({"installMode":"passive"})");
  EXPECT_EQ(updater["pubkey"].get<std::string>().size(), 152u);
  EXPECT_EQ(updater["pubkey"], std::string(brindell::update_public_key()));
}

TEST(ApplicationContext, CarriesTheManifestsAndGrants) {
  // The tables are held through a pointer that the next line dereferences, hence the assertion
  // first.
  ASSERT_NE(context().access, nullptr);
  const auto& access = *context().access;
  EXPECT_EQ(access.manifests.size(), 14u);
  EXPECT_EQ(access.allowed_commands.size(), 104u);
  EXPECT_TRUE(access.denied_commands.empty());
  EXPECT_TRUE(access.command_scopes.empty());
  EXPECT_TRUE(access.global_scopes.empty());
  EXPECT_TRUE(access.app_manifest);
}

TEST(Settings, HostDomainAndEndpoint) {
  EXPECT_EQ(brindell::web_app_host(), "app.brindell.example");
  EXPECT_EQ(brindell::web_app_domain(), "brindell.example");
  EXPECT_EQ(brindell::web_app_origin(), "https://app.brindell.example");
}

TEST(Settings, TheUpdateEndpointIgnoresBrindellUrl) {
  ::setenv("BRINDELL_URL", "http://localhost:5173", 1);
  // The variable is set just around this build and removed before the comparison, so that later
  // tests in the process do not inherit it. The result must still name the fixed endpoint, not
  // localhost.
  const auto rebuilt = brindell::build_application_context(brindell::make_embedded_assets());
  ::unsetenv("BRINDELL_URL");
  EXPECT_EQ(rebuilt.config.plugins.at("updater")["endpoints"],
            trellis::Json::array({"https://app.brindell.example/desktop/latest.json"}));
}

}  // namespace
