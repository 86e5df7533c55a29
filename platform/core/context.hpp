#pragma once
// The configuration record from which an application is built. The program
// fills it once at start-up; from then on only the toolkit reads it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/tray_model.hpp"
#include "platform/core/window_options.hpp"
#include "platform/lib/json.hpp"
#include "platform/lib/png.hpp"
#include "platform/lib/semver.hpp"

namespace trellis {

namespace acl {
struct AccessTables;
}

// Each service reads its entry by its own name when it starts.
using PluginSettings = std::unordered_map<std::string, Json>;

struct PackageIdentity {
  std::string name;
  Version version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

struct ApplicationConfig {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  PluginSettings plugins;
  std::vector<WindowOptions> windows;
  std::optional<TrayOptions> tray_icon;
  std::optional<std::string> content_security_policy;
  std::vector<std::string> asset_scope;
  bool page_api_global = false;
};

// The compiled-in pages, served for the toolkit's own page scheme.
class EmbeddedAssets {
 public:
  virtual ~EmbeddedAssets() = default;
  // The decompressed bytes of the asset under `key` ("/index.html"), if any.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  [[nodiscard]] virtual std::vector<std::string> keys() const = 0;
  [[nodiscard]] virtual std::vector<std::string> content_security_hashes(std::string_view key) const = 0;
};

// The script texts given to every page, in order.
using PageScriptModules = std::span<const std::string_view>;

struct ApplicationContext {
  ApplicationConfig config;
  // Shared with the backends, which serve it to the windows' pages.
  std::shared_ptr<const EmbeddedAssets> assets;
  std::optional<RgbaImage> default_window_icon;
  std::optional<RgbaImage> application_icon;
  std::optional<RgbaImage> tray_icon;
  PackageIdentity package;
  std::string page_pattern;
  std::shared_ptr<const acl::AccessTables> access;
  PageScriptModules page_scripts;
};

}  // namespace trellis
