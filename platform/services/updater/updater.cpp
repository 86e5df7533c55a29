/*
 * Connects the update operations to the application's plugins and managed state. When the plugin
 * starts, it registers the raw settings and an UpdateService; the functions that take an
 * application handle look that service up and call it, so a service given to init_updater_with is
 * reached through the same calls as the real one. Settings are turned into an Updater separately,
 * in build_updater, which is the step that can reject them.
 */
#include "platform/services/updater/updater.hpp"

#include "platform/services/updater/install.hpp"
#include "platform/services/updater/settings.hpp"

namespace trellis {

namespace {

// The operating system and architecture this build runs on. It carries no
// installer kind.
constexpr std::string_view kTarget = "linux";
#if defined(__x86_64__)
constexpr std::string_view kArch = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view kArch = "aarch64";
#elif defined(__i386__)
constexpr std::string_view kArch = "i686";
#elif defined(__arm__)
constexpr std::string_view kArch = "armv7";
#else
#error "unknown architecture"
#endif

class SystemUpdateService final : public UpdateService {
 public:
  Status verify_update_signature(const AvailableUpdate& update, std::span<const std::uint8_t> bytes) override {
    // The namespace has to be spelled out: inside the class the plain name finds this member
    // first, which hides the free function of that name.
    return trellis::verify_update_signature(update, bytes);
  }
  Status install_update(const AvailableUpdate& update, std::span<const std::uint8_t> bytes) override {
    return trellis::install_update(update, bytes);
  }
};

// Holds what the init functions chose until start hands it to the application. The service is
// shared, so it stays alive as long as the plugin, the managed state or a caller still has it.
class UpdaterPlugin final : public Plugin {
 public:
  UpdaterPlugin(std::shared_ptr<UpdateService> service, std::string test_ca_file)
      : service_(std::move(service)), test_ca_file_(std::move(test_ca_file)) {}
  std::string_view name() const override { return "updater"; }
  Status start(const ApplicationHandle& app) override {
    const auto& context = get_context(app);
    auto state = std::make_shared<UpdaterState>();
    // Read as they are; build_updater checks them, so that unusable settings
    // fail the update and never the start.
    if (const auto entry = context.config.plugins.find("updater"); entry != context.config.plugins.end()) {
      // Without an "updater" entry the settings stay null, and the state is registered all the
      // same.
      state->settings = entry->second;
    }
    state->test_ca_file = test_ca_file_;
    // The state is moved away here, so its members have to be filled in before this line.
    manage_state<UpdaterState>(app, std::move(state));
    manage_state<UpdateService>(app, service_);
    // The instance lock is held by now, so no installer of this user's is
    // being written there.
    updater::remove_leftover_updates(context.config.identifier);
    return {};
  }

 private:
  std::shared_ptr<UpdateService> service_;
  std::string test_ca_file_;
};

}  // namespace

// Takes the builder by value so that its members can be moved into the result. The settings are
// read first, and an error there returns before any member has been moved. The installer kind is
// not set and stays empty.
Result<Updater> build_updater(UpdaterBuilder builder) {
  auto settings = updater::read_settings(builder.settings);
  if (!settings) return std::unexpected(settings.error());
  Updater updater;
  updater.endpoints = std::move(settings->endpoints);
  updater.current_version = std::move(builder.current_version);
  updater.target = kTarget;
  updater.arch = kArch;
  updater.version_rule = std::move(builder.version_rule);
  // A rule from the builder wins over the setting. With downgrades allowed and 2.0.0 running, both
  // 1.9.0 and 2.1.0 are taken, and only 2.0.0 itself is refused. When neither gives a rule, the
  // member stays empty and the check's default applies.
  if (!updater.version_rule && settings->allow_downgrades) {
    updater.version_rule = [](const Version& running, const Version& offered) { return offered != running; };
  }
  updater.headers = std::move(builder.headers);
  updater.test_ca_file = std::move(builder.test_ca_file);
  updater.public_key = std::move(settings->pubkey);
  updater.signed_version =
      settings->require_signed_version ? SignedVersion::required : SignedVersion::optional;
  updater.install_mode = std::move(settings->install_mode);
  updater.installer_args = std::move(settings->installer_args);
  updater.launch_args = std::move(builder.launch_args);
  updater.identifier = std::move(builder.identifier);
  updater.product_name = std::move(builder.product_name);
  updater.before_exit = std::move(builder.before_exit);
  return updater;
}

std::unique_ptr<Plugin> init_updater() {
  return std::make_unique<UpdaterPlugin>(std::make_shared<SystemUpdateService>(), std::string());
}

std::unique_ptr<Plugin> init_updater_trusting(std::string test_ca_file) {
  return std::make_unique<UpdaterPlugin>(std::make_shared<SystemUpdateService>(), std::move(test_ca_file));
}

// The caller may keep its own pointer to `service` and look at it after the application has used
// it.
std::unique_ptr<Plugin> init_updater_with(std::shared_ptr<UpdateService> service) {
  return std::make_unique<UpdaterPlugin>(std::move(service), std::string());
}

Status verify_update_signature(const ApplicationHandle& app, const AvailableUpdate& update,
                               std::span<const std::uint8_t> bytes) {
  // The local pointer shares ownership, so the service outlives the call. It is null when no
  // plugin has registered one, which becomes an error here.
  auto service = get_managed_state<UpdateService>(app);
  if (!service) return fail("the update service is not registered");
  return service->verify_update_signature(update, bytes);
}

Status install_update(const ApplicationHandle& app, const AvailableUpdate& update,
                      std::span<const std::uint8_t> bytes) {
  auto service = get_managed_state<UpdateService>(app);
  if (!service) return fail("the update service is not registered");
  return service->install_update(update, bytes);
}

}  // namespace trellis
