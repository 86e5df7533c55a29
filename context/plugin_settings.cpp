/*
 * Builds one JSON object per service, filled completely before it is moved into the map under the
 * service's name; the updater's address and key come from the build-time settings.
 */
#include "context/plugin_settings.hpp"

#include "context/settings.hpp"

namespace brindell {

trellis::PluginSettings build_plugin_settings() {
  trellis::PluginSettings settings;

  trellis::Json desktop = trellis::Json::object();
  desktop["schemes"] = trellis::Json::array({"brindell"});
  trellis::Json deep_link = trellis::Json::object();
  deep_link["desktop"] = std::move(desktop);
  settings.insert_or_assign("deep-link", std::move(deep_link));

  trellis::Json updater = trellis::Json::object();
  updater["endpoints"] = trellis::Json::array({update_endpoint()});
  // The key arrives as a view, so a string is made for the JSON value.
  updater["pubkey"] = std::string(update_public_key());
  updater["windows"] = trellis::Json{{"installMode", "passive"}};
  settings.insert_or_assign("updater", std::move(updater));

  return settings;
}

}  // namespace brindell
