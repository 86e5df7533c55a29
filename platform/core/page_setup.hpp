#pragma once
// What the pages of a window receive from the toolkit: the scripts that run
// in every document, and the answers to requests on the toolkit's own schemes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trellis {

class EmbeddedAssets;
struct ApplicationContext;

struct PageSetup {
  // Run at the start of every document in the top frame, in this order: the
  // prologue that hands the page bridge its invoke key, then the script
  // modules. Empty when the application gives pages no page API.
  std::vector<std::string> scripts;
  // The application's own pages, served under "trellis://localhost/".
  std::shared_ptr<const EmbeddedAssets> assets;
  // The glob patterns of the local files that pages may load under
  // "asset://localhost/"; none in this application.
  std::vector<std::string> asset_scope;
};

// The one line that runs before the scripts:
// window.__TRELLIS_INIT__ = {"key":KEY,"label":LABEL,"pattern":PATTERN};
[[nodiscard]] std::string page_prologue(std::string_view invoke_key, std::string_view label,
                                        std::string_view pattern);

// The page set-up of the window `label`: with the page API on, the prologue
// with the run's invoke key and the application's page pattern, then the
// script modules in their order; and the context's assets and asset scope.
[[nodiscard]] PageSetup make_page_setup(const ApplicationContext& context,
                                        std::string_view invoke_key, std::string_view label);

}  // namespace trellis
