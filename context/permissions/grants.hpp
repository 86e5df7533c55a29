#pragma once
// The command grants: which commands pages may call, from which origins and
// in which windows.

#include <string>
#include <vector>

#include "platform/acl/access_tables.hpp"

namespace brindell {

// The granted command keys in byte order: the application's own commands by
// their bare names; every command whose allow rule is in one of the group
// bundles that the "core" default bundle names, as "plugin:GROUP|command";
// and the window group's start_dragging.
[[nodiscard]] std::vector<std::string> granted_command_keys(
    const trellis::acl::ManifestMap& manifests);

// The grant of one key: local pages, "http://localhost:*", "http://127.0.0.1:*",
// the web application's origin and any subdomain of its domain over https,
// each in the windows "main" and "widget". Throws when a pattern does not
// compile, which cannot happen with the built-in texts.
[[nodiscard]] trellis::acl::CommandGrant build_command_grant(std::string key);

// The complete tables: manifests, the allowed-command table, empty denied and
// scope tables, and the application manifest flag set. Throws as above.
[[nodiscard]] trellis::acl::AccessTables build_access_tables();

}  // namespace brindell
