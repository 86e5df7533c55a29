/*
 * Builds an application on a simulated desktop that the application then owns, and hands the test
 * both. A failed build ends in an exception.
 */
#include "tests/support/headless_app.hpp"

#include <stdexcept>

namespace brindell::testing {

trellis::ApplicationContext minimal_context() {
  trellis::ApplicationContext context;
  context.config.identifier = "com.brindell.test";
  context.package.name = "Brindell";
  context.package.version = *trellis::parse_version("0.1.6");
  return context;
}

HeadlessApp build_headless_app(trellis::ApplicationBuilder builder,
                               trellis::ApplicationContext context) {
  auto desktop = std::make_unique<trellis::headless::HeadlessDesktop>();
  // Taken before the move below, which leaves `desktop` null; valid as long as the application
  // keeps its desktop.
  auto* raw = desktop.get();
  auto app = trellis::build_application(std::move(builder), std::move(context), std::move(desktop));
  if (!app) throw std::runtime_error("build_application failed: " + app.error().message);
  return HeadlessApp{std::move(*app), raw};
}

}  // namespace brindell::testing
