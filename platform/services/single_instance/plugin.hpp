#pragma once
// The single-instance service as a plugin of the application.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/application.hpp"

namespace trellis {

// Called on the event-loop thread of the running instance for each later
// launch, with that launch's arguments (program path first) and working directory.
using SecondInstanceCallback = std::function<void(const ApplicationHandle&, std::vector<std::string>,
                                                  std::string)>;

// When started in a process while another instance runs, hands this process's
// arguments (launch_arguments()) and working directory to that instance and
// ends this process with exit code 0.
[[nodiscard]] std::unique_ptr<Plugin> init_single_instance(SecondInstanceCallback callback);

}  // namespace trellis
