#pragma once

// What a later launch hands to the running instance.

#include <string>
#include <vector>

namespace trellis::single_instance {

// A later launch's command line (the program path first) and working directory,
// as UTF-8 texts. The working directory is empty when the launch could not read it.
struct Handover {
  std::vector<std::string> args;
  std::string working_directory;

  friend bool operator==(const Handover&, const Handover&) = default;
};

}  // namespace trellis::single_instance
