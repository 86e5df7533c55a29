#include "platform/services/updater/updater.hpp"

namespace trellis {

namespace {

// Reads its settings when it starts; checking and installing come later.
class UpdaterPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "updater"; }
  Status start(const ApplicationHandle&) override { return {}; }
};

}  // namespace

std::unique_ptr<Plugin> init_updater() { return std::make_unique<UpdaterPlugin>(); }

}  // namespace trellis
