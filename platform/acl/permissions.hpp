#pragma once
// The permission model: per command group, a manifest of allow and deny rules
// and named bundles of permission identifiers.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace trellis::acl {

// A map ordered by the bytes of its keys, the shorter key first where one key
// begins the other. std::string compares through char_traits<char>, which
// compares characters as unsigned char, so bytes of 0x80 and above sort last.
template <class T>
using ByteOrderedMap = std::map<std::string, T, std::less<>>;

// A scope value, as JSON.
using ScopeValue = nlohmann::json;

struct PermissionRule {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<ScopeValue>> allowed_scope;
  std::optional<std::vector<ScopeValue>> denied_scope;
  // Target-platform codes, one byte each.
  std::optional<std::vector<std::uint8_t>> platforms;
  // Zero means no version.
  std::uint64_t version = 0;
};

struct PermissionBundle {
  std::string identifier;
  std::string description;
  // Permission identifiers in their own, unsorted order: a bare rule
  // identifier of the same manifest, or "manifest:identifier".
  std::vector<std::string> members;
};

struct PermissionManifest {
  std::optional<PermissionBundle> default_bundle;
  ByteOrderedMap<PermissionRule> rules;
  ByteOrderedMap<PermissionBundle> bundles;
  std::optional<nlohmann::json> global_scope_schema;
};

using ManifestMap = ByteOrderedMap<PermissionManifest>;

}  // namespace trellis::acl
