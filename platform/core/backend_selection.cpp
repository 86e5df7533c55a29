#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

#include "platform/core/application.hpp"
#include "platform/core/desktop.hpp"
#include "platform/headless/headless_desktop.hpp"
#include "platform/services/deep_link/desktop_entry.hpp"

namespace trellis {

namespace {

using OpenDesktop = void (*)(Result<std::unique_ptr<Desktop>>*);

// The GTK desktop lives in a module beside the program, loaded only here, so
// that a launch which hands over to the running instance never loads GTK.
// The module stays loaded for the life of the process: its code runs the
// desktop it made.
Result<std::unique_ptr<Desktop>> load_gtk_desktop() {
  const auto program = deep_link::running_program_path();
  if (!program) return std::unexpected(program.error());
  const auto module = program->parent_path() / TRELLIS_GTK_MODULE;
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return fail(std::string("the GTK desktop cannot be loaded: ") + ::dlerror());
  auto open = reinterpret_cast<OpenDesktop>(::dlsym(handle, "trellis_gtk_open_desktop"));
  if (open == nullptr) return fail(std::string("the GTK desktop's module is not usable: ") + ::dlerror());
  Result<std::unique_ptr<Desktop>> desktop = fail("the GTK desktop's module made no desktop");
  open(&desktop);
  return desktop;
}

}  // namespace

Result<std::unique_ptr<Desktop>> make_desktop_from_environment() {
  const char* chosen = std::getenv("TRELLIS_BACKEND");
  if (chosen == nullptr || *chosen == '\0' || std::string_view(chosen) == "gtk") {
    return load_gtk_desktop();
  }
  if (std::string_view(chosen) != "headless") {
    return fail("unknown desktop backend \"" + std::string(chosen) +
                "\"; the available backends are \"gtk\" and \"headless\"");
  }
  // The control socket is served only once the event loop runs: a later launch
  // ends during start-up and must leave the running instance's socket alone.
  const char* control = std::getenv("TRELLIS_HEADLESS_CONTROL");
  return std::unique_ptr<Desktop>(
      std::make_unique<headless::HeadlessDesktop>(control != nullptr ? control : ""));
}

Result<Application> build_application(ApplicationBuilder&& builder, ApplicationContext&& context) {
  return build_application(std::move(builder), std::move(context), &make_desktop_from_environment);
}

}  // namespace trellis
