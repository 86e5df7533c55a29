#pragma once
// What the running instance does with a later launch.

#include <string>
#include <vector>

#include "platform/core/application.hpp"

namespace brindell {

void on_second_instance(const trellis::ApplicationHandle& app, std::vector<std::string> arguments,
                        std::string working_directory);

}  // namespace brindell
