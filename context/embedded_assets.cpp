#include "context/embedded_assets.hpp"

#include <algorithm>
#include <array>

#include "platform/lib/brotli.hpp"
#include "platform/page/page_scripts.hpp"
#include "resources/resources.hpp"

namespace brindell {

namespace {

// Far above any page the program carries; a bound, so that a damaged entry
// can never ask for unbounded memory.
constexpr std::size_t kMaxPageSize = std::size_t{1} << 24;

struct StoredPage {
  std::string_view key;
  std::span<const std::uint8_t> (*compressed)();
};

constexpr std::array<StoredPage, 1> kPages{{
    {"/index.html", &resources::placeholder_page_br},
}};

class CompiledInAssets final : public trellis::EmbeddedAssets {
 public:
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    const auto* page = std::find_if(kPages.begin(), kPages.end(),
                                    [key](const StoredPage& stored) { return stored.key == key; });
    if (page == kPages.end()) return std::nullopt;
    auto bytes = trellis::brotli_decompress(page->compressed(), kMaxPageSize);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
  }
  std::vector<std::string> keys() const override {
    std::vector<std::string> keys;
    for (const auto& page : kPages) keys.emplace_back(page.key);
    return keys;
  }
  std::vector<std::string> content_security_hashes(std::string_view) const override { return {}; }
};

}  // namespace

std::unique_ptr<trellis::EmbeddedAssets> make_embedded_assets() {
  return std::make_unique<CompiledInAssets>();
}

trellis::PageScriptModules page_script_modules() { return trellis::page::page_script_texts(); }

}  // namespace brindell
