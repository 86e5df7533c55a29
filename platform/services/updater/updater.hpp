#pragma once
// The update service: what an available update carries, and the two steps the
// quit routine takes with a downloaded installer.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/application.hpp"
#include "platform/lib/semver.hpp"

namespace trellis {

// The service's record of an update that a check found.
struct AvailableUpdate {
  Version version;                         // The announced version.
  std::string download_url;                // Where the installer is.
  std::string signature;                   // The announced signature text (Base64 of a minisign file).
  std::string public_key;                  // The configured public key (Base64 of a minisign file).
  std::string install_mode;                // "passive", "basicUi" or "quiet".
  std::vector<std::string> installer_args;  // Extra installer arguments.
  std::vector<std::string> launch_args;     // The program's own launch arguments.
  std::vector<std::string> temp_file_texts;  // The texts its temporary files are named from.
  std::map<std::string, std::string> request_headers;  // Settings of the download request.
  std::function<void()> before_exit;       // Run before the installer starts.
};

// The service's operations on a downloaded installer.
class UpdateService {
 public:
  virtual ~UpdateService() = default;
  // Success when the bytes match the update's signature under its public key.
  [[nodiscard]] virtual Status verify_update_signature(const AvailableUpdate& update,
                                                       std::span<const std::uint8_t> bytes) = 0;
  // Starts the installer; once it has started, ends the process with exit
  // code 0. Returns only when it could not be started.
  [[nodiscard]] virtual Status install_update(const AvailableUpdate& update,
                                              std::span<const std::uint8_t> bytes) = 0;
};

// The service, registered as managed state when the plugin starts.
[[nodiscard]] std::unique_ptr<Plugin> init_updater();

// A plugin that registers `service` in place of the real one, for tests.
[[nodiscard]] std::unique_ptr<Plugin> init_updater_with(std::shared_ptr<UpdateService> service);

[[nodiscard]] Status verify_update_signature(const ApplicationHandle& app,
                                             const AvailableUpdate& update,
                                             std::span<const std::uint8_t> bytes);
[[nodiscard]] Status install_update(const ApplicationHandle& app, const AvailableUpdate& update,
                                    std::span<const std::uint8_t> bytes);

}  // namespace trellis
