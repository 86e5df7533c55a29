#pragma once
// Access tables for tests of the page-command road.

#include <memory>
#include <string>
#include <vector>

#include "platform/acl/access_tables.hpp"

namespace trellis::testing {

// Grants each of `commands` to pages on "http://localhost:*" in the windows
// `labels`, by default the window "widget".
[[nodiscard]] inline std::shared_ptr<const acl::AccessTables> tables_granting(
    std::vector<std::string> commands, const std::vector<std::string>& labels = {"widget"}) {
  auto tables = std::make_shared<acl::AccessTables>();
  tables->app_manifest = true;
  for (auto& command : commands) {
    std::vector<acl::GrantOrigin> origins;
    std::vector<acl::GlobPattern> windows;
    for (const auto& label : labels) windows.push_back(acl::compile_glob_pattern(label).value());
    origins.push_back(acl::GrantOrigin{acl::parse_url_pattern("http://localhost:*").value(),
                                       std::move(windows),
                                       {},
                                       std::nullopt});
    tables->allowed_commands.emplace(std::move(command), std::move(origins));
  }
  return tables;
}

}  // namespace trellis::testing
