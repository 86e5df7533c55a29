#include "context/embedded_assets.hpp"

namespace brindell {

namespace {

class EmptyAssets final : public trellis::EmbeddedAssets {
 public:
  std::optional<std::vector<std::uint8_t>> get(std::string_view) const override {
    return std::nullopt;
  }
  std::vector<std::string> keys() const override { return {}; }
  std::vector<std::string> content_security_hashes(std::string_view) const override { return {}; }
};

}  // namespace

std::unique_ptr<trellis::EmbeddedAssets> make_embedded_assets() {
  return std::make_unique<EmptyAssets>();
}

trellis::PageScriptModules page_script_modules() { return {}; }

}  // namespace brindell
