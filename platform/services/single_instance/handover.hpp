#pragma once

// What a later launch hands to the running instance.

#include <string>
#include <vector>

#include "platform/lib/error.hpp"

namespace trellis::single_instance {

// A later launch's command line (the program path first) and working directory,
// as UTF-8 texts. The working directory is empty when the launch could not read it.
struct Handover {
  std::vector<std::string> args;
  std::string working_directory;

  friend bool operator==(const Handover&, const Handover&) = default;
};

// The hand-over of this process: its command line as the kernel keeps it and its
// working directory (empty when it cannot be read). Texts that are not valid
// UTF-8 are sent with replacement characters in place of the faulty bytes.
[[nodiscard]] Result<Handover> current_launch();

}  // namespace trellis::single_instance
