/*
 * Checks how the updater's JSON settings become typed values and then a configured updater. The
 * tests start from one small valid object and patch single values, so a refusal can be traced to
 * the change. Faulty settings go both to read_settings and to build_updater, which must agree. The
 * last test follows how a version rule is chosen: the service's own first, then allowDowngrades,
 * then the default.
 */
#include "platform/services/updater/settings.hpp"

#include <gtest/gtest.h>

#include "platform/services/updater/updater.hpp"

namespace {

using trellis::Json;

// Holds just what the tests need for a successful read; a key added here stops the test below from
// seeing its default.
Json valid() {
  return {{"endpoints", {"https://app.brindell.example/desktop/latest.json"}},
          {"pubkey", "a2V5"},
          {"windows", {{"installMode", "passive"}}}};
}

// A merge patch goes into nested objects but replaces lists and plain values whole. Changing
// installerArgs inside windows therefore keeps installMode "passive", while a new endpoints list
// drops the old one. A null would remove its key. The settings are taken by value, so the caller's
// object is unchanged.
Json with(Json settings, const Json& changes) {
  settings.merge_patch(changes);
  return settings;
}

TEST(UpdaterSettings, TheProgramsSettingsReadWithTheirDefaults) {
  auto read = trellis::updater::read_settings(valid());
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->endpoints, std::vector<std::string>{"https://app.brindell.example/desktop/latest.json"});
  EXPECT_EQ(read->pubkey, "a2V5");
  EXPECT_EQ(read->install_mode, "passive");
  // None of the keys behind these three values is in valid(), so leaving them out means no extra
  // arguments and both switches off.
  EXPECT_TRUE(read->installer_args.empty());
  EXPECT_FALSE(read->allow_downgrades);
  EXPECT_FALSE(read->require_signed_version);

  // A dangerous option set to false is accepted; it is of the right type and asks for nothing.
  read = trellis::updater::read_settings(with(valid(), {{"windows", {{"installMode", "quiet"}, {"installerArgs", {"/S"}}}},
                                                        {"allowDowngrades", true},
                                                        {"requireSignedVersion", true},
                                                        {"dangerousAcceptInvalidCerts", false}}));
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->install_mode, "quiet");
  EXPECT_EQ(read->installer_args, std::vector<std::string>{"/S"});
  EXPECT_TRUE(read->allow_downgrades);
  EXPECT_TRUE(read->require_signed_version);
}

TEST(UpdaterSettings, AMissingOrMistypedValueIsAnError) {
  Json no_endpoints = valid();
  no_endpoints.erase("endpoints");
  Json no_key = valid();
  no_key.erase("pubkey");
  struct Case {
    const char* what;
    Json settings;
  };
  // An http endpoint is refused even with dangerousInsecureTransportProtocol set to true, so that
  // option does not open plain HTTP. Numbers such as 1 and 0 do not pass as booleans.
  const Case cases[] = {
      {"no settings", nullptr},
      {"not an object", Json::array()},
      {"no endpoints", no_endpoints},
      {"an empty endpoint list", with(valid(), {{"endpoints", Json::array()}})},
      {"endpoints not a list", with(valid(), {{"endpoints", "https://a.example/"}})},
      {"an endpoint not a text", with(valid(), {{"endpoints", {1}}})},
      {"an endpoint not a URL", with(valid(), {{"endpoints", {"not a url"}}})},
      {"an http endpoint", with(valid(), {{"endpoints", {"http://a.example/latest.json"}}})},
      {"an http endpoint, plain HTTP \"allowed\"",
       with(valid(), {{"endpoints", {"http://a.example/latest.json"}}, {"dangerousInsecureTransportProtocol", true}})},
      {"no key", no_key},
      {"a key not a text", with(valid(), {{"pubkey", 5}})},
      {"windows not an object", with(valid(), {{"windows", "passive"}})},
      {"an unknown install mode", with(valid(), {{"windows", {{"installMode", "silent"}}}})},
      {"an install mode not a text", with(valid(), {{"windows", {{"installMode", 1}}}})},
      {"installer arguments not a list", with(valid(), {{"windows", {{"installerArgs", "/S"}}}})},
      {"an installer argument not a text", with(valid(), {{"windows", {{"installerArgs", {true}}}}})},
      {"allowDowngrades not a boolean", with(valid(), {{"allowDowngrades", "yes"}})},
      {"requireSignedVersion not a boolean", with(valid(), {{"requireSignedVersion", 1}})},
      {"dangerousInsecureTransportProtocol not a boolean", with(valid(), {{"dangerousInsecureTransportProtocol", 1}})},
      {"dangerousAcceptInvalidCerts not a boolean", with(valid(), {{"dangerousAcceptInvalidCerts", "no"}})},
      {"dangerousAcceptInvalidHostnames not a boolean", with(valid(), {{"dangerousAcceptInvalidHostnames", 0}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(trellis::updater::read_settings(c.settings));
    // The builder is moved from on each pass, so it has to be made anew inside the loop.
    trellis::UpdaterBuilder builder;
    builder.settings = c.settings;
    EXPECT_FALSE(trellis::build_updater(std::move(builder)));
  }
}

TEST(UpdaterSettings, AllowDowngradesTakesAnyOtherVersionUnlessTheServiceHasARuleOfItsOwn) {
  const auto v = [](const char* text) { return *trellis::parse_version(text); };
  trellis::UpdaterBuilder builder;
  builder.settings = with(valid(), {{"allowDowngrades", true}});
  // Passed as a copy, unlike above, because the same builder gets a rule of its own and is used
  // again.
  auto updater = trellis::build_updater(builder);
  ASSERT_TRUE(updater) << updater.error().message;
  ASSERT_TRUE(updater->version_rule);
  EXPECT_TRUE(updater->version_rule(v("0.1.6"), v("0.1.5")));
  // Equal versions are still no update, otherwise the running version would be offered again and
  // again.
  EXPECT_FALSE(updater->version_rule(v("0.1.6"), v("0.1.6")));

  // The settings still allow downgrades here, and 0.1.6 with 0.1.5 passed a moment ago; the
  // refusal shows that the service's rule replaces the one from the settings.
  builder.version_rule = [](const trellis::Version&, const trellis::Version&) { return false; };
  updater = trellis::build_updater(builder);
  ASSERT_TRUE(updater);
  EXPECT_FALSE(updater->version_rule(v("0.1.6"), v("0.1.5")));

  // Clears the rule along with the settings; otherwise the one set above would hide the default.
  builder = {};
  builder.settings = valid();
  updater = trellis::build_updater(builder);
  ASSERT_TRUE(updater);
  // An empty function stands for the default, so code that uses version_rule must test it before
  // calling.
  EXPECT_FALSE(updater->version_rule) << "the default rule: only a greater version";
  EXPECT_EQ(updater->target, "linux");
  // No kind means that the manifest is searched under the target and architecture alone.
  EXPECT_FALSE(updater->installer_kind);
}

}  // namespace
