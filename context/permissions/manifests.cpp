/*
 * Expands the compact table of sources into the full permission map. build_manifests walks the
 * table, and build_manifest turns each entry into allow rules, deny rules and, where the source
 * has one, a bundle. Rule identifiers and the members of an allow-rule bundle both pass through
 * rule_suffix, which is what keeps the members matching the rules they name.
 */
#include "context/permissions/manifests.hpp"

#include <algorithm>
#include <utility>

#include "context/permissions/manifest_sources.hpp"

namespace brindell {

using trellis::acl::ManifestMap;
using trellis::acl::PermissionBundle;
using trellis::acl::PermissionManifest;
using trellis::acl::PermissionRule;

std::string rule_suffix(std::string_view command) {
  std::string suffix(command);
  // Two commands that differ only in "_" against "-" end up with the same suffix, and so with the
  // same identifiers.
  std::ranges::replace(suffix, '_', '-');
  return suffix;
}

namespace {

PermissionManifest build_manifest(const ManifestSource& source) {
  PermissionManifest manifest;
  for (const std::string_view command : source.commands) {
    PermissionRule allow;
    allow.identifier = "allow-" + rule_suffix(command);
    allow.allowed_commands = {std::string(command)};
    manifest.rules.emplace(allow.identifier, std::move(allow));
  }
  for (const std::string_view command : source.commands) {
    PermissionRule deny;
    deny.identifier = "deny-" + rule_suffix(command);
    deny.denied_commands = {std::string(command)};
    manifest.rules.emplace(deny.identifier, std::move(deny));
  }
  // An empty member list still yields a bundle, one without members; only the form none leaves
  // default_bundle untouched.
  if (source.bundle_form != DefaultBundle::none) {
    PermissionBundle bundle;
    bundle.identifier = "default";
    for (const std::string_view member : source.bundle) {
      // With of_allow_rules a listed "show_widget" becomes "allow-show-widget"; listed identifiers
      // go in unchanged.
      bundle.members.push_back(source.bundle_form == DefaultBundle::of_allow_rules
                                   ? "allow-" + rule_suffix(member)
                                   : std::string(member));
    }
    manifest.default_bundle = std::move(bundle);
  }
  return manifest;
}

}  // namespace

ManifestMap build_manifests() {
  ManifestMap manifests;
  for (const ManifestSource& source : manifest_sources()) {
    // Should a name occur twice, the later source replaces the earlier one.
    manifests.insert_or_assign(std::string(source.name), build_manifest(source));
  }
  return manifests;
}

}  // namespace brindell
