/*
 * Turns a command's text into the function that carries it out by searching the group tables in
 * order; a null pointer means no match.
 */
#include "platform/ipc/operation_group.hpp"

namespace trellis {

PageOperation find_page_operation(std::span<const OperationGroup> groups, std::string_view command) {
  constexpr std::string_view kPrefix = "plugin:";
  if (!command.starts_with(kPrefix)) return nullptr;
  command.remove_prefix(kPrefix.size());
  // The first bar splits the text: "plugin:menu|new" gives group `menu` and operation `new`.
  const auto bar = command.find('|');
  if (bar == std::string_view::npos) return nullptr;
  const std::string_view group = command.substr(0, bar);
  const std::string_view operation = command.substr(bar + 1);
  for (const auto& candidate : groups) {
    if (candidate.name != group) continue;
    for (const auto& named : candidate.operations) {
      if (named.name == operation) return named.run;
    }
  }
  return nullptr;
}

}  // namespace trellis
