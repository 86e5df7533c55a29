#include "platform/core/launch_arguments.hpp"

#include "platform/lib/utf8.hpp"

namespace trellis {

namespace {

std::vector<std::string>& stored_launch_arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

void set_launch_arguments(int argc, char** argv) {
  auto& arguments = stored_launch_arguments();
  arguments.clear();
  for (int i = 0; i < argc; ++i) arguments.push_back(to_valid_utf8(argv[i]));
}

const std::vector<std::string>& launch_arguments() { return stored_launch_arguments(); }

}  // namespace trellis
