#include <optional>
#include <string_view>

#include "platform/services/updater/install.hpp"
#include "platform/services/updater/manifest.hpp"
#include "platform/services/updater/request.hpp"
#include "platform/services/updater/updater.hpp"
#include "platform/url/url.hpp"

namespace trellis {

namespace {

AvailableUpdate available_update(const Updater& updater, updater::Release release) {
  AvailableUpdate update;
  update.installer_name = updater::installer_file_name(updater.product_name, release.version);
  update.version = std::move(release.version);
  update.version_text = std::move(release.version_text);
  update.download_url = std::move(release.url);
  update.signature = std::move(release.signature);
  update.public_key = updater.public_key;
  update.signed_version = updater.signed_version;
  update.install_mode = updater.install_mode;
  update.installer_args = updater.installer_args;
  update.launch_args = updater.launch_args;
  update.identifier = updater.identifier;
  update.request_headers = updater.headers;
  update.test_ca_file = updater.test_ca_file;
  update.before_exit = updater.before_exit;
  return update;
}

}  // namespace

Result<std::optional<AvailableUpdate>> check_for_update(const Updater& updater) {
  const auto keys = updater::platform_keys(updater.target, updater.arch, updater.installer_kind);
  const std::string bundle_type = updater.installer_kind.value_or("unknown");
  std::optional<Error> last_error;
  for (const std::string& endpoint : updater.endpoints) {
    const std::string address =
        updater::substitute_endpoint(endpoint, updater.current_version, updater.target, updater.arch, bundle_type);
    auto url = url::parse_url(address);
    if (!url) return fail("the update endpoint " + address + " is not a URL: " + url.error().reason);

    http::Request request;
    request.url = url->href();
    request.headers = updater::request_headers(updater.headers, "application/json");
    request.test_ca_file = updater.test_ca_file;
    auto response = http::get(request);
    if (!response) {
      last_error = std::move(response.error());
      continue;
    }
    if (response->status < 200 || response->status > 299) continue;
    if (response->status == 204) return std::nullopt;

    const auto body = response->body.bytes();
    auto release = updater::read_manifest(
        std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), keys);
    if (!release) {
      last_error = std::move(release.error());
      continue;
    }
    const bool newer = updater.version_rule ? updater.version_rule(updater.current_version, release->version)
                                            : release->version > updater.current_version;
    if (!newer) return std::nullopt;
    return available_update(updater, std::move(*release));
  }
  if (last_error) return std::unexpected(std::move(*last_error));
  return fail("no update endpoint gave a manifest");
}

}  // namespace trellis
