#include "platform/services/single_instance/plugin.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/exit_cleanup.hpp"
#include "platform/core/launch_arguments.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/process.hpp"
#include "platform/lib/utf8.hpp"
#include "platform/services/single_instance/single_instance.hpp"

namespace trellis {

namespace {

class SingleInstancePlugin final : public Plugin {
 public:
  explicit SingleInstancePlugin(SecondInstanceCallback callback) : callback_(std::move(callback)) {}

  std::string_view name() const override { return "single-instance"; }

  Status start(const ApplicationHandle& app) override {
    std::error_code error;
    const auto directory = std::filesystem::current_path(error);
    // The directory's name is bytes like the arguments, and is repaired as
    // they are where it enters the program.
    const single_instance::Handover mine{launch_arguments(),
                                         error ? std::string() : to_valid_utf8(directory.native())};
    single_instance::Options options;
    options.identifier = get_context(app).config.identifier;
    // A weak reference: the listener lives inside the application it posts to.
    auto on_handover = [weak = std::weak_ptr<ApplicationCore>(app.shared_core()),
                        callback = callback_](single_instance::Handover handover) {
      auto core = weak.lock();
      if (!core) return false;
      const ApplicationHandle handle(std::move(core));
      // Delivered only once the callback has run on the main thread: a task
      // dropped at the loop's end fails this wait, since the queue is closed
      // before the services shut down, and the later launch is then not
      // acknowledged.
      const auto delivered = run_on_main_thread<void>(
          handle, [handle, callback, handover = std::move(handover)]() mutable -> Status {
            try {
              callback(handle, std::move(handover.args), std::move(handover.working_directory));
            } catch (...) {
              // Kept out of the event loop; the launch counts as not delivered.
              return fail("the second-instance callback failed");
            }
            return {};
          });
      return delivered.has_value();
    };
    auto claimed = single_instance::claim_instance(options, mine, std::move(on_handover));
    if (!claimed) return std::unexpected(claimed.error());
    if (std::holds_alternative<single_instance::HandedOver>(*claimed)) end_process(0);
    listener_ = std::make_shared<single_instance::Listener>(
        std::move(std::get<single_instance::Listener>(*claimed)));
    // Before the process ends (an installer's start among the roads), the
    // instance is given up, so that a program started then is the first one.
    add_exit_cleanup(app, [weak = std::weak_ptr<single_instance::Listener>(listener_)] {
      if (auto listener = weak.lock()) listener->release();
    });
    return {};
  }

  void shutdown() override { listener_.reset(); }

 private:
  SecondInstanceCallback callback_;
  std::shared_ptr<single_instance::Listener> listener_;
};

}  // namespace

std::unique_ptr<Plugin> init_single_instance(SecondInstanceCallback callback) {
  return std::make_unique<SingleInstancePlugin>(std::move(callback));
}

}  // namespace trellis
