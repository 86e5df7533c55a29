#pragma once
// The deep-link service: URL schemes registered for the current user, the links
// the process was started with, and the new-link event.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/application.hpp"

namespace trellis {

// The service's state, found with get_managed_state once the service has started.
class DeepLinkService {
 public:
  virtual ~DeepLinkService() = default;
  // Registers each configured scheme for the current user, in order, stopping
  // at the first failure, which it reports.
  [[nodiscard]] virtual Status register_link_schemes() = 0;
  // The links the process was started with: a possibly empty list, or nothing.
  [[nodiscard]] virtual Result<std::optional<std::vector<std::string>>> get_launch_links() = 0;
  // Calls `listener` with the payload of every new-link event from now on.
  virtual std::uint64_t listen_for_links(std::function<void(std::string_view payload)> listener) = 0;
  // A later launch's arguments; raises the new-link event for exactly the
  // program and one link of a configured scheme.
  virtual void accept_link_arguments(const std::vector<std::string>& arguments) = 0;
};

[[nodiscard]] std::unique_ptr<Plugin> init_link_handling();

}  // namespace trellis
