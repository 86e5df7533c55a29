#include "platform/services/deep_link/deep_link.hpp"

namespace trellis {

namespace {

// Until links are handled, the service registers nothing and reports no links.
class InertDeepLinkService final : public DeepLinkService {
 public:
  Status register_link_schemes() override { return {}; }
  Result<std::optional<std::vector<std::string>>> get_launch_links() override {
    return std::optional<std::vector<std::string>>(std::vector<std::string>{});
  }
  std::uint64_t listen_for_links(std::function<void(std::string_view)>) override { return 0; }
  void accept_link_arguments(const std::vector<std::string>&) override {}
};

class DeepLinkPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "deep-link"; }
  Status start(const ApplicationHandle& app) override {
    manage_state<DeepLinkService>(app, std::make_shared<InertDeepLinkService>());
    return {};
  }
};

}  // namespace

std::unique_ptr<Plugin> init_link_handling() { return std::make_unique<DeepLinkPlugin>(); }

}  // namespace trellis
