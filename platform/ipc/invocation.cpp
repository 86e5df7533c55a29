#include "platform/ipc/invocation.hpp"

#include <cstdlib>

#include "platform/core/process.hpp"

namespace trellis {

void ReplySlot::respond(CommandReply reply) {
  std::move_only_function<void(CommandReply)> send;
  {
    std::lock_guard lock(mutex_);
    if (answered_) {
      write_to_stderr("trellis: a command was answered twice");
      std::abort();
    }
    answered_ = true;
    send = std::move(send_);
  }
  if (send) send(std::move(reply));
}

bool ReplySlot::answered() const {
  std::lock_guard lock(mutex_);
  return answered_;
}

void decline_command(CommandInvocation invocation) { (void)invocation; }

}  // namespace trellis
