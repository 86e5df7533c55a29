/*
 * Checks the permission manifests that build_manifests() returns against tables and rules written
 * out here. The fixture builds the map, and the tests read it either by walking it in key order or
 * through two lookup helpers. One test pins names, order and sizes, another the shape of a single
 * rule, and the last two the order of rules and of bundle members. Adding, removing or renaming a
 * command therefore means changing the counts and totals here, and sometimes the neighbour pairs
 * too.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "context/permissions/manifests.hpp"

namespace brindell {
namespace {

using trellis::acl::ManifestMap;
using trellis::acl::PermissionManifest;
using Ids = std::vector<std::string>;

// GoogleTest makes a new fixture object for each test, so build_manifests() runs again every time
// and no test sees a map that another has used.
class Manifests : public testing::Test {
 protected:
  const PermissionManifest& manifest(std::string_view name) const {
    const auto found = manifests_.find(name);
    EXPECT_NE(found, manifests_.end()) << name;
    return found->second;
  }

  // value() throws when the manifest has no default bundle, so this must not be asked for
  // "__app-acl__". The members come back as a copy in their stored order.
  Ids members(std::string_view name) const { return manifest(name).default_bundle.value().members; }

  ManifestMap manifests_ = build_manifests();
};

TEST_F(Manifests, HoldsTheFourteenInByteOrderWithTheirRuleCounts) {
  struct Count {
    std::string_view name;
    std::size_t rules;
    std::size_t bundle_members;
  };
  // The rows stand in the map's own key order, because the loop below compares by position. A new
  // manifest has to be put at its sorted place, not at the end.
  const Count counts[] = {
      {"__app-acl__", 12, 0}, {"core", 0, 9},         {"core:app", 36, 8},
      {"core:event", 8, 4},   {"core:image", 10, 5},  {"core:menu", 44, 22},
      {"core:path", 18, 9},   {"core:resources", 2, 1}, {"core:tray", 32, 16},
      {"core:webview", 36, 4}, {"core:window", 158, 28}, {"deep-link", 8, 1},
      {"updater", 8, 4},      {"window-state", 6, 3},
  };
  // Stops the test on a size mismatch, since the loop advances the iterator once per row and would
  // otherwise run past the end of a shorter map.
  ASSERT_EQ(manifests_.size(), std::size(counts));
  auto it = manifests_.begin();
  std::size_t first_six = 0;
  std::size_t last_eight = 0;
  for (std::size_t i = 0; i < std::size(counts); ++i, ++it) {
    const auto& [name, manifest] = *it;
    EXPECT_EQ(name, counts[i].name);
    EXPECT_EQ(manifest.rules.size(), counts[i].rules) << name;
    (i < 6 ? first_six : last_eight) += manifest.rules.size();
    if (name == "__app-acl__") {
      EXPECT_FALSE(manifest.default_bundle.has_value());
    } else {
      // An ASSERT here, because the next lines dereference the optional.
      ASSERT_TRUE(manifest.default_bundle.has_value()) << name;
      EXPECT_EQ(manifest.default_bundle->identifier, "default");
      EXPECT_EQ(manifest.default_bundle->description, "");
      EXPECT_EQ(manifest.default_bundle->members.size(), counts[i].bundle_members) << name;
    }
    EXPECT_TRUE(manifest.bundles.empty()) << name;
    EXPECT_FALSE(manifest.global_scope_schema.has_value()) << name;
  }
  // The split falls after "core:menu": 12 + 0 + 36 + 8 + 10 + 44 = 110. The other rows give 18 + 2
  // + 32 + 36 + 158 + 8 + 8 + 6 = 268.
  EXPECT_EQ(first_six, 110U);
  EXPECT_EQ(last_eight, 268U);
}

TEST_F(Manifests, EveryRuleAllowsOrDeniesOneCommandAndAllowRulesComeFirst) {
  for (const auto& [name, manifest] : manifests_) {
    // Reset for each manifest. Once a deny rule has been seen, a later allow rule in the same
    // manifest is a failure.
    bool seen_deny = false;
    for (const auto& [id, rule] : manifest.rules) {
      EXPECT_EQ(rule.identifier, id);
      EXPECT_FALSE(rule.description || rule.allowed_scope || rule.denied_scope || rule.platforms)
          << name << " " << id;
      EXPECT_EQ(rule.version, 0U);
      const bool allow = id.starts_with("allow-");
      EXPECT_TRUE(allow || id.starts_with("deny-")) << id;
      EXPECT_FALSE(allow && seen_deny) << name << ": " << id << " follows a deny rule";
      seen_deny = seen_deny || !allow;
      // The identifier's prefix decides which list must hold the single command; the opposite list
      // must be empty.
      const auto& commands = allow ? rule.allowed_commands : rule.denied_commands;
      ASSERT_EQ(commands.size(), 1U) << id;
      EXPECT_TRUE((allow ? rule.denied_commands : rule.allowed_commands).empty()) << id;
      // Each command yields a matching deny rule for its allow rule.
      std::string counterpart = (allow ? "deny-" : "allow-") + id.substr(allow ? 6 : 5);
      // The prefix is cut by length, 6 for "allow-" and 5 for "deny-", so "allow-remove-at" looks
      // for "deny-remove-at". As the check runs from both sides, a deny rule without its allow
      // rule fails too.
      EXPECT_TRUE(manifest.rules.contains(counterpart)) << name << " " << counterpart;
    }
  }
  // Identifiers are written with hyphens while the commands they name use underscores; one allow
  // rule and one deny rule stand as samples.
  const auto& rule = manifest("core:app").rules.at("allow-fetch-data-store-identifiers");
  EXPECT_EQ(rule.allowed_commands, Ids{"fetch_data_store_identifiers"});
  EXPECT_EQ(manifest("core:app").rules.at("deny-trellis-version").denied_commands,
            Ids{"trellis_version"});
}

TEST_F(Manifests, RulesFollowByteOrder) {
  struct Pair {
    std::string_view manifest;
    std::string_view earlier;
    std::string_view later;
  };
  // Pairs where byte order is easy to get wrong. A name sorts before a longer one that begins with
  // it, and '-' sorts before letters, so "set-max-size" comes before "set-maximizable" and
  // "set-as-window-menu" before "set-as-windows-menu-for-nsapp".
  const Pair pairs[] = {
      {"core:menu", "allow-remove", "allow-remove-at"},
      {"core:menu", "allow-set-as-window-menu", "allow-set-as-windows-menu-for-nsapp"},
      {"core:window", "allow-set-max-size", "allow-set-maximizable"},
      {"core:window", "deny-set-max-size", "deny-set-maximizable"},
      {"core:window", "allow-set-focus", "allow-set-focusable"},
      {"core:path", "allow-resolve", "allow-resolve-directory"},
      {"core:app", "allow-supports-multiple-windows", "allow-trellis-version"},
      {"core:app", "allow-trellis-version", "allow-version"},
  };
  for (const auto& pair : pairs) {
    const auto& rules = manifest(pair.manifest).rules;
    const auto earlier = rules.find(pair.earlier);
    const auto later = rules.find(pair.later);
    ASSERT_NE(earlier, rules.end()) << pair.earlier;
    ASSERT_NE(later, rules.end()) << pair.later;
    // Asks for direct neighbours, which is stricter than order alone: a new rule that sorts
    // between the two breaks the pair and the table must then be updated.
    EXPECT_EQ(std::next(earlier), later) << pair.earlier << " / " << pair.later;
  }
}

TEST_F(Manifests, DefaultBundlesKeepTheirMemberOrder) {
  const Ids core = members("core");
  EXPECT_EQ(core.front(), "core:path:default");
  EXPECT_EQ(core.back(), "core:tray:default");
  EXPECT_EQ(members("core:event").front(), "allow-listen");
  EXPECT_EQ(members("core:path").front(), "allow-resolve-directory");
  EXPECT_EQ(members("core:path").back(), "allow-is-absolute");
  // The order is the declared one, not a sorted one: sorting would put
  // "allow-download-and-install" before "allow-install".
  EXPECT_EQ(members("updater"),
            (Ids{"allow-check", "allow-download", "allow-install", "allow-download-and-install"}));
  EXPECT_EQ(members("core:app"),
            (Ids{"allow-version", "allow-name", "allow-trellis-version", "allow-identifier",
                 "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
                 "allow-supports-multiple-windows"}));
  // Group bundles name allow rules of their own manifest.
  for (const auto& [name, manifest] : manifests_) {
    // The members of "core" name the default bundles of other manifests, such as
    // "core:path:default", so they are not found among its own rules, of which it has none.
    if (name == "core" || !manifest.default_bundle) continue;
    for (const auto& member : manifest.default_bundle->members) {
      EXPECT_TRUE(member.starts_with("allow-") && manifest.rules.contains(member))
          << name << " " << member;
    }
  }
}

}  // namespace
}  // namespace brindell
