#pragma once
// The access tables: the manifests, and which commands pages may call from
// which origins and in which windows and webviews.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/acl/glob.hpp"
#include "platform/acl/permissions.hpp"
#include "platform/acl/url_pattern.hpp"

namespace trellis::acl {

// The pages the application serves itself.
struct LocalPages {
  friend bool operator==(const LocalPages&, const LocalPages&) = default;
};

// One origin entry of a grant: where the page is, and in which windows or
// webviews it may be.
struct GrantOrigin {
  std::variant<LocalPages, UrlPattern> origin;
  std::vector<GlobPattern> window_labels;
  std::vector<GlobPattern> webview_labels;
  std::optional<std::uint64_t> scope_key;
};

// A command key, the command string exactly as a page sends it, with its entries.
struct CommandGrant {
  std::string command_key;
  std::vector<GrantOrigin> origins;
};

using CommandTable = ByteOrderedMap<std::vector<GrantOrigin>>;

// The allowed and denied scope values that apply to a command or a group.
struct ResolvedScope {
  std::vector<ScopeValue> allowed;
  std::vector<ScopeValue> denied;
};

// Scopes resolved on demand, kept behind a lock of their own so that the
// tables themselves stay immutable.
class ScopeCaches {
 public:
  ScopeCaches() = default;
  ScopeCaches(ScopeCaches&& other) noexcept;
  ScopeCaches& operator=(ScopeCaches&& other) noexcept;
  ScopeCaches(const ScopeCaches&) = delete;
  ScopeCaches& operator=(const ScopeCaches&) = delete;
  ~ScopeCaches() = default;

  [[nodiscard]] bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::uint64_t, ResolvedScope> by_scope_key_;
  std::unordered_map<std::string, ResolvedScope> by_group_;
};

struct AccessTables {
  ManifestMap manifests;
  CommandTable allowed_commands;
  CommandTable denied_commands;
  // Scopes by the scope key of a grant entry.
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  // Scopes by group name, for every command of the group.
  ByteOrderedMap<ResolvedScope> global_scopes;
  ScopeCaches scope_caches;
  // Whether the application has a manifest of its own; only then are its
  // commands from local pages checked.
  bool app_manifest = false;
};

}  // namespace trellis::acl
