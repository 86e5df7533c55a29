#include "platform/services/updater/updater.hpp"

namespace trellis {

namespace {

// Checking, downloading and installing come with the background update; until
// then the service refuses every installer.
class UnavailableUpdateService final : public UpdateService {
 public:
  Status verify_update_signature(const AvailableUpdate&, std::span<const std::uint8_t>) override {
    return fail("update verification is not available in this build");
  }
  Status install_update(const AvailableUpdate&, std::span<const std::uint8_t>) override {
    return fail("update installation is not available in this build");
  }
};

class UpdaterPlugin final : public Plugin {
 public:
  explicit UpdaterPlugin(std::shared_ptr<UpdateService> service) : service_(std::move(service)) {}
  std::string_view name() const override { return "updater"; }
  Status start(const ApplicationHandle& app) override {
    manage_state<UpdateService>(app, service_);
    return {};
  }

 private:
  std::shared_ptr<UpdateService> service_;
};

}  // namespace

std::unique_ptr<Plugin> init_updater() {
  return std::make_unique<UpdaterPlugin>(std::make_shared<UnavailableUpdateService>());
}

std::unique_ptr<Plugin> init_updater_with(std::shared_ptr<UpdateService> service) {
  return std::make_unique<UpdaterPlugin>(std::move(service));
}

Status verify_update_signature(const ApplicationHandle& app, const AvailableUpdate& update,
                               std::span<const std::uint8_t> bytes) {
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
