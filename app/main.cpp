#include <exception>

#include <fmt/format.h>

#include "app/run_application.hpp"
#include "platform/core/process.hpp"
#include "platform/core/launch_arguments.hpp"

int main(int argc, char** argv) {
  trellis::set_launch_arguments(argc, argv);
  // An exception escaping main would abort; a fatal start-up failure ends with 101.
  try {
    brindell::main_entry();
  } catch (const std::exception& e) {
    trellis::write_to_stderr(fmt::format("Brindell: fatal error: {}", e.what()));
  } catch (...) {
    trellis::write_to_stderr("Brindell: fatal error");
  }
  trellis::end_process(101);
}
