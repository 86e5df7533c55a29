#pragma once
// What the pages of a window receive from the toolkit: the scripts that run
// in every document, and the answers to requests on the toolkit's own schemes.

#include <memory>
#include <string>
#include <vector>

namespace trellis {

class EmbeddedAssets;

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

}  // namespace trellis
