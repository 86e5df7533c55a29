#pragma once
// The toolkit's own operations that pages call as "plugin:GROUP|OPERATION",
// in one table per group and one table of the groups.

#include <span>
#include <string_view>

#include "platform/ipc/invocation.hpp"

namespace trellis {

// One operation: reads its arguments from the invocation and answers it
// exactly once (an invocation released unanswered answers an error itself).
using PageOperation = void (*)(CommandInvocation invocation);

// An operation written as the computation of its answer, a value or an error
// value; answer_with<F> turns it into a PageOperation that answers with it.
using AnswerOperation = CommandReply (*)(const CommandInvocation& invocation);

template <AnswerOperation Answer>
void answer_with(CommandInvocation invocation) {
  respond_to_command(*invocation.reply, Answer(invocation));
}

struct NamedOperation {
  std::string_view name;
  PageOperation run;
};

// A group's operations, and the group as the command names it.
struct OperationGroup {
  std::string_view name;
  std::span<const NamedOperation> operations;
};

// The groups served to pages.
[[nodiscard]] std::span<const OperationGroup> page_operation_groups();

// The operation that `command` names, "plugin:GROUP|OPERATION"; nothing for
// any other text, and for a group or an operation the toolkit does not carry out.
[[nodiscard]] PageOperation find_page_operation(std::span<const OperationGroup> groups,
                                                std::string_view command);

}  // namespace trellis
