#include "platform/services/updater/settings.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "platform/url/url.hpp"

namespace trellis::updater {

namespace {

constexpr std::array<std::string_view, 3> kInstallModes{"passive", "basicUi", "quiet"};

Result<bool> read_switch(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) return false;
  if (!found->is_boolean()) return fail(fmt::format("the updater setting \"{}\" is not a boolean", name));
  return found->get<bool>();
}

Result<std::vector<std::string>> read_texts(const Json& array, std::string_view name) {
  if (!array.is_array()) return fail(fmt::format("the updater setting \"{}\" is not a list", name));
  std::vector<std::string> texts;
  for (const Json& element : array) {
    if (!element.is_string()) return fail(fmt::format("the updater setting \"{}\" holds a non-text", name));
    texts.push_back(element.get<std::string>());
  }
  return texts;
}

// Endpoints are reached over https only, whatever the settings say.
Result<std::string> read_endpoint(const std::string& text) {
  auto url = url::parse_url(text);
  if (!url) return fail(fmt::format("the update endpoint \"{}\" is not a URL: {}", text, url.error().reason));
  if (url->scheme() != "https") return fail(fmt::format("the update endpoint \"{}\" is not https", text));
  return url->href();
}

Status read_windows(const Json& windows, Settings& settings) {
  if (!windows.is_object()) return fail("the updater setting \"windows\" is not an object");
  if (const auto mode = windows.find("installMode"); mode != windows.end()) {
    if (!mode->is_string() || std::ranges::find(kInstallModes, mode->get<std::string>()) == kInstallModes.end()) {
      return fail("the updater setting \"installMode\" is not one of passive, basicUi and quiet");
    }
    settings.install_mode = mode->get<std::string>();
  }
  if (const auto args = windows.find("installerArgs"); args != windows.end()) {
    auto texts = read_texts(*args, "installerArgs");
    if (!texts) return std::unexpected(texts.error());
    settings.installer_args = std::move(*texts);
  }
  return {};
}

}  // namespace

Result<Settings> read_settings(const Json& entry) {
  if (!entry.is_object()) return fail("the updater has no settings");
  Settings settings;

  const auto endpoints = entry.find("endpoints");
  if (endpoints == entry.end()) return fail("the updater setting \"endpoints\" is missing");
  auto texts = read_texts(*endpoints, "endpoints");
  if (!texts) return std::unexpected(texts.error());
  if (texts->empty()) return fail("the updater has no endpoint");
  for (const std::string& text : *texts) {
    auto endpoint = read_endpoint(text);
    if (!endpoint) return std::unexpected(endpoint.error());
    settings.endpoints.push_back(std::move(*endpoint));
  }

  const auto pubkey = entry.find("pubkey");
  if (pubkey == entry.end() || !pubkey->is_string()) return fail("the updater setting \"pubkey\" is not a text");
  settings.pubkey = pubkey->get<std::string>();

  if (const auto windows = entry.find("windows"); windows != entry.end()) {
    if (auto read = read_windows(*windows, settings); !read) return std::unexpected(read.error());
  }

  auto downgrades = read_switch(entry, "allowDowngrades");
  if (!downgrades) return std::unexpected(downgrades.error());
  settings.allow_downgrades = *downgrades;
  auto signed_version = read_switch(entry, "requireSignedVersion");
  if (!signed_version) return std::unexpected(signed_version.error());
  settings.require_signed_version = *signed_version;
  for (const char* relaxes_nothing : {"dangerousInsecureTransportProtocol", "dangerousAcceptInvalidCerts",
                                      "dangerousAcceptInvalidHostnames"}) {
    if (auto read = read_switch(entry, relaxes_nothing); !read) return std::unexpected(read.error());
  }
  return settings;
}

}  // namespace trellis::updater
