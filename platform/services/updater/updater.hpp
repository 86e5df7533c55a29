#pragma once
// The update service: the updater built from its settings, the check against
// the update server's manifest, the download of the installer, its minisign
// verification and its start.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/application.hpp"
#include "platform/lib/byte_buffer.hpp"
#include "platform/lib/http.hpp"
#include "platform/lib/json.hpp"
#include "platform/lib/semver.hpp"

namespace trellis {

// Whether `offered` counts as an update over `running`.
using VersionRule = std::function<bool(const Version& running, const Version& offered)>;

// Whether a signature's trusted comment must name the update's version.
enum class SignedVersion { optional, required };

// The service's record of an update that a check found: everything that the
// download, the verification and the installer's start read.
struct AvailableUpdate {
  Version version;           // The announced version, read with its leading "v"s removed.
  std::string version_text;  // The announced version as the manifest wrote it.
  std::string download_url;
  std::string signature;   // The announced signature text (Base64 of a minisign file).
  std::string public_key;  // The configured public key (Base64 of a minisign file).
  SignedVersion signed_version = SignedVersion::optional;
  std::string install_mode;                 // "passive", "basicUi" or "quiet".
  std::vector<std::string> installer_args;  // Extra installer arguments.
  std::vector<std::string> launch_args;     // The program's own launch arguments, its path first.
  std::string identifier;      // Names the program's folder in the user's cache directory.
  std::string installer_name;  // The installer's file name there.
  http::Headers request_headers;  // The download's extra headers.
  std::string test_ca_file;       // Tests only: the CA trusted in place of the system's.
  std::function<void()> before_exit;  // Run before the installer starts.
};

// What the service registers when it starts: its entry of the plugin
// settings, as configured (null when there is none), with the extra headers
// and the version rule of its registration, which this program leaves empty.
struct UpdaterState {
  Json settings;
  http::Headers headers;
  VersionRule version_rule;
  // Tests only: a CA file the HTTP client trusts in place of the system's
  // store. No setting reaches it.
  std::string test_ca_file;
};

// What build_updater is given.
struct UpdaterBuilder {
  Json settings;
  http::Headers headers;
  VersionRule version_rule;
  std::vector<std::string> launch_args;
  std::string identifier;
  std::string product_name;
  Version current_version;
  std::function<void()> before_exit;
  std::string test_ca_file;
};

// An updater: the settings read and checked, ready for a check.
struct Updater {
  std::vector<std::string> endpoints;
  Version current_version;
  std::string target;                           // Operating-system name: "linux".
  std::string arch;                             // "x86_64", for example.
  std::optional<std::string> installer_kind;    // None for this build.
  VersionRule version_rule;
  http::Headers headers;
  std::string test_ca_file;
  std::string public_key;
  SignedVersion signed_version = SignedVersion::optional;
  std::string install_mode;
  std::vector<std::string> installer_args;
  std::vector<std::string> launch_args;
  std::string identifier;
  std::string product_name;
  std::function<void()> before_exit;
};

// Reads and checks the settings: "endpoints" (https addresses), "pubkey",
// "windows" ("installMode", "installerArgs"), "allowDowngrades",
// "requireSignedVersion" and the three "dangerous…" switches, which relax
// nothing. A missing or mistyped value is an error.
[[nodiscard]] Result<Updater> build_updater(UpdaterBuilder builder);

// Asks each endpoint in turn for the manifest: an update when it offers a
// version that the version rule takes (by default only a greater one);
// nothing for status 204 or a version that is not one; an error when no
// endpoint gave a usable manifest.
[[nodiscard]] Result<std::optional<AvailableUpdate>> check_for_update(const Updater& updater);

// Told the size of each chunk of the installer as it arrives, with the length
// the server announced, if any; then once when the download has ended.
using DownloadChunkCallback = std::function<void(std::size_t chunk, std::optional<std::uint64_t> length)>;
using DownloadFinishedCallback = std::function<void()>;

// Downloads the whole installer into memory and verifies it; an error, with
// the bytes released, when either fails.
[[nodiscard]] Result<ByteBuffer> download_update(const AvailableUpdate& update,
                                                 const DownloadChunkCallback& on_chunk,
                                                 const DownloadFinishedCallback& on_finished);

// Success when `bytes` carry the update's signature under its public key and
// the signature's trusted comment names no other version.
[[nodiscard]] Status verify_update_signature(const AvailableUpdate& update,
                                             std::span<const std::uint8_t> bytes);

// Writes the installer to a new private file in the user's cache directory,
// runs the update's before-exit hook and starts the installer in a session
// of its own, as "INSTALLER --passive", then the extra installer arguments,
// then the program's launch arguments after its path. Once it has started,
// ends the process with exit code 0; returns only when it could not be started.
[[nodiscard]] Status install_update(const AvailableUpdate& update, std::span<const std::uint8_t> bytes);

// The service's operations on a downloaded installer, as the quit routine
// reaches them.
class UpdateService {
 public:
  virtual ~UpdateService() = default;
  [[nodiscard]] virtual Status verify_update_signature(const AvailableUpdate& update,
                                                       std::span<const std::uint8_t> bytes) = 0;
  [[nodiscard]] virtual Status install_update(const AvailableUpdate& update,
                                              std::span<const std::uint8_t> bytes) = 0;
};

// The service. When it starts it registers an UpdaterState from its settings
// and itself as the UpdateService, and removes the installers that earlier
// runs left behind.
[[nodiscard]] std::unique_ptr<Plugin> init_updater();

// The service for tests: the HTTP client trusts `test_ca_file` in place of
// the system's store.
[[nodiscard]] std::unique_ptr<Plugin> init_updater_trusting(std::string test_ca_file);

// A plugin that registers `service` in place of the real one, for tests.
[[nodiscard]] std::unique_ptr<Plugin> init_updater_with(std::shared_ptr<UpdateService> service);

[[nodiscard]] Status verify_update_signature(const ApplicationHandle& app,
                                             const AvailableUpdate& update,
                                             std::span<const std::uint8_t> bytes);
[[nodiscard]] Status install_update(const ApplicationHandle& app, const AvailableUpdate& update,
                                    std::span<const std::uint8_t> bytes);

}  // namespace trellis
