#include "context/application_context.hpp"

#include "context/default_window_icon.hpp"
#include "context/embedded_assets.hpp"
#include "context/package_identity.hpp"
#include "context/permissions/grants.hpp"
#include "context/plugin_settings.hpp"

namespace brindell {

trellis::ApplicationContext build_application_context(
    std::unique_ptr<trellis::EmbeddedAssets> assets) {
  trellis::ApplicationContext context;

  auto& config = context.config;
  config.product_name = std::string(kProductName);
  config.version = std::string(kVersionText);
  config.identifier = std::string(kIdentifier);
  config.frontend_dist = "../dist";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
  config.plugins = build_plugin_settings();
  config.page_api_global = true;

  context.assets = std::move(assets);
  context.default_window_icon = make_default_window_icon();
  context.package = make_package_identity();
  context.page_pattern = "brownfield";
  context.access = std::make_shared<const trellis::acl::AccessTables>(build_access_tables());
  context.page_scripts = page_script_modules();
  return context;
}

}  // namespace brindell
