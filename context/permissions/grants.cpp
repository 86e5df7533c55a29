#include "context/permissions/grants.hpp"

#include <array>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "context/permissions/manifests.hpp"
#include "context/settings.hpp"

namespace brindell {

using trellis::acl::AccessTables;
using trellis::acl::CommandGrant;
using trellis::acl::GlobPattern;
using trellis::acl::GrantOrigin;
using trellis::acl::LocalPages;
using trellis::acl::ManifestMap;
using trellis::acl::PermissionManifest;

namespace {

constexpr std::string_view kAppManifest = "__app-acl__";
constexpr std::string_view kCoreManifest = "core";
constexpr std::string_view kCorePrefix = "core:";
// Pages may start dragging their window, though no bundle holds that rule.
constexpr std::string_view kWindowManifest = "core:window";
constexpr std::string_view kDragRule = "allow-start-dragging";
constexpr std::array<std::string_view, 2> kWindowLabels{"main", "widget"};

// The entry under key; the tables are built in, so a missing one is a
// programming error.
template <class Map>
const typename Map::mapped_type& entry(const Map& map, std::string_view key) {
  const auto found = map.find(key);
  if (found == map.end()) throw std::out_of_range("no entry \"" + std::string(key) + "\"");
  return found->second;
}

template <class T>
T compiled_or_throw(trellis::Result<T> result) {
  if (!result) throw std::invalid_argument(result.error().message);
  return std::move(*result);
}

void add_allowed_commands(const PermissionManifest& manifest, std::string_view rule_id,
                          std::string_view key_prefix, std::set<std::string>& keys) {
  for (const auto& command : entry(manifest.rules, rule_id).allowed_commands) {
    keys.insert(std::string(key_prefix) + command);
  }
}

}  // namespace

std::vector<std::string> granted_command_keys(const ManifestMap& manifests) {
  std::set<std::string> keys;
  // The application's commands are keyed by their bare names.
  const PermissionManifest& app = entry(manifests, kAppManifest);
  for (const auto& [rule_id, rule] : app.rules) {
    if (rule_id.starts_with("allow-")) add_allowed_commands(app, rule_id, "", keys);
  }
  // Members of the umbrella bundle read "core:GROUP:BUNDLE".
  for (const std::string& member : entry(manifests, kCoreManifest).default_bundle.value().members) {
    const std::size_t colon = member.rfind(':');
    const std::string_view name = std::string_view(member).substr(0, colon);
    const std::string_view bundle_id = std::string_view(member).substr(colon + 1);
    const PermissionManifest& manifest = entry(manifests, name);
    const auto& bundle = bundle_id == "default" ? manifest.default_bundle.value()
                                                : entry(manifest.bundles, bundle_id);
    std::string prefix = "plugin:";
    prefix += name.starts_with(kCorePrefix) ? name.substr(kCorePrefix.size()) : name;
    prefix += '|';
    for (const std::string& rule_id : bundle.members) {
      add_allowed_commands(manifest, rule_id, prefix, keys);
    }
  }
  add_allowed_commands(entry(manifests, kWindowManifest), kDragRule, "plugin:window|", keys);
  return {keys.begin(), keys.end()};
}

CommandGrant build_command_grant(std::string key) {
  const std::array<std::string, 4> remote_patterns{
      "http://localhost:*", "http://127.0.0.1:*", web_app_origin(),
      "https://*." + std::string(web_app_domain())};
  CommandGrant grant;
  grant.command_key = std::move(key);
  grant.origins.reserve(remote_patterns.size() + 1);
  const auto add_entry = [&grant](std::variant<LocalPages, trellis::acl::UrlPattern> origin) {
    std::vector<GlobPattern> labels;
    labels.reserve(kWindowLabels.size());
    for (const std::string_view label : kWindowLabels) {
      labels.push_back(compiled_or_throw(trellis::acl::compile_glob_pattern(label)));
    }
    grant.origins.push_back(GrantOrigin{std::move(origin), std::move(labels), {}, std::nullopt});
  };
  add_entry(LocalPages{});
  for (const std::string& text : remote_patterns) {
    add_entry(compiled_or_throw(trellis::acl::parse_url_pattern(text)));
  }
  return grant;
}

AccessTables build_access_tables() {
  AccessTables tables;
  tables.manifests = build_manifests();
  for (std::string& key : granted_command_keys(tables.manifests)) {
    CommandGrant grant = build_command_grant(std::move(key));
    tables.allowed_commands.emplace(std::move(grant.command_key), std::move(grant.origins));
  }
  tables.app_manifest = true;
  return tables;
}

}  // namespace brindell
