/*
 * Builds what one window's pages start with from the application context and the run's invoke key.
 */
#include "platform/core/page_setup.hpp"

#include "platform/core/context.hpp"
#include "platform/lib/json.hpp"

namespace trellis {

std::string page_prologue(std::string_view invoke_key, std::string_view label,
                          std::string_view pattern) {
  // Building the object as JSON escapes quotes and backslashes, so a label that holds them cannot
  // end its string early.
  const Json init{{"key", invoke_key}, {"label", label}, {"pattern", pattern}};
  return "window.__TRELLIS_INIT__ = " + to_compact_json(init) + ";";
}

PageSetup make_page_setup(const ApplicationContext& context, std::string_view invoke_key,
                          std::string_view label) {
  PageSetup page;
  if (context.config.page_api_global) {
    page.scripts.push_back(page_prologue(invoke_key, label, context.page_pattern));
    page.scripts.insert(page.scripts.end(), context.page_scripts.begin(),
                        context.page_scripts.end());
  }
  // Filled in with the page API off too; only the scripts stay empty then.
  page.assets = context.assets;
  page.asset_scope = context.config.asset_scope;
  return page;
}

}  // namespace trellis
