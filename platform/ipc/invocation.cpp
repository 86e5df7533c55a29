#include "platform/ipc/invocation.hpp"

#include <cstdlib>
#include <variant>

#include <fmt/format.h>

#include "platform/core/process.hpp"

namespace trellis {

namespace {

// How the JSON reader names a value it did not expect.
std::string describe_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.dump());
    case Json::value_t::number_float:
      return fmt::format("floating point `{}`", value.dump());
    case Json::value_t::string:
      return fmt::format("string {}", to_compact_json(value));
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

Json invalid_args(std::string_view command, std::string_view key, const Json& value,
                  std::string_view expected) {
  return reject_command(fmt::format("invalid args `{}` for command `{}`: invalid type: {}, expected {}",
                                    key, command, describe_value(value), expected));
}

// The value under `key`, nothing when absent, or the rejection for a byte body.
std::expected<const Json*, Json> argument_value(const CommandInvocation& invocation,
                                               std::string_view command, std::string_view key) {
  const auto* arguments = std::get_if<Json>(&invocation.arguments);
  if (arguments == nullptr) {
    return std::unexpected(reject_command(fmt::format(
        "command {} expected a value for key {} but the IPC call used a bytes payload", command, key)));
  }
  if (!arguments->is_object()) return nullptr;
  const auto it = arguments->find(key);
  return it == arguments->end() ? nullptr : &*it;
}

Json invalid_value(std::string_view command, std::string_view key, const Json& value,
                   std::string_view expected) {
  return reject_command(fmt::format("invalid args `{}` for command `{}`: invalid value: {}, expected {}",
                                    key, command, describe_value(value), expected));
}

Json missing_key(std::string_view command, std::string_view key) {
  return reject_command(fmt::format("command {} missing required key {}", command, key));
}

}  // namespace

ReplySlot::~ReplySlot() {
  if (!answered_ && send_) {
    send_(std::unexpected(Json(fmt::format("Command {} was dropped without an answer", command_))));
  }
}

void ReplySlot::respond(CommandReply reply) {
  std::move_only_function<void(CommandReply)> send;
  {
    std::lock_guard lock(mutex_);
    if (answered_) {
      write_to_stderr(fmt::format("trellis: command {} was answered twice", command_));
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

Result<ApplicationHandle> get_command_application_handle(const CommandInvocation& invocation) {
  if (!invocation.window) return fail("the command has no calling window");
  return invocation.window->app();
}

Result<Window> get_command_window(const CommandInvocation& invocation) {
  if (!invocation.window) return fail("the command has no calling window");
  return *invocation.window;
}

Json reject_command(std::string_view text) { return Json(std::string(text)); }

Json reject_command(const Error& error) { return reject_command(error.message); }

Json reject_argument_value(std::string_view command, std::string_view key, const Json& value,
                           std::string_view expected) {
  return invalid_value(command, key, value, expected);
}

void resolve_command(ReplySlot& reply, std::optional<Json> error) {
  if (error) {
    reply.respond(std::unexpected(std::move(*error)));
  } else {
    reply.respond(Json(nullptr));
  }
}

void respond_to_command(ReplySlot& reply, CommandReply answer) { reply.respond(std::move(answer)); }

template <>
std::expected<std::string, Json> read_command_argument<std::string>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr) return std::unexpected(missing_key(command, key));
  // A null for a required key is a value of the wrong type.
  if (!(*value)->is_string()) return std::unexpected(invalid_args(command, key, **value, "a string"));
  return (*value)->get<std::string>();
}

template <>
std::expected<double, Json> read_command_argument<double>(const CommandInvocation& invocation,
                                                          std::string_view command,
                                                          std::string_view key) {
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr) return std::unexpected(missing_key(command, key));
  if (!(*value)->is_number()) return std::unexpected(invalid_args(command, key, **value, "f64"));
  return (*value)->get<double>();
}

template <>
std::expected<std::optional<bool>, Json> read_command_argument<std::optional<bool>>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr || (*value)->is_null()) return std::optional<bool>();
  if (!(*value)->is_boolean()) return std::unexpected(invalid_args(command, key, **value, "a boolean"));
  return std::optional<bool>((*value)->get<bool>());
}

template <>
std::expected<std::optional<std::string>, Json> read_command_argument<std::optional<std::string>>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr || (*value)->is_null()) return std::optional<std::string>();
  if (!(*value)->is_string()) return std::unexpected(invalid_args(command, key, **value, "a string"));
  return std::optional<std::string>((*value)->get<std::string>());
}

template <>
std::expected<std::vector<std::string>, Json> read_command_argument<std::vector<std::string>>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr) return std::unexpected(missing_key(command, key));
  if (!(*value)->is_array()) return std::unexpected(invalid_args(command, key, **value, "a sequence"));
  std::vector<std::string> strings;
  strings.reserve((*value)->size());
  for (const auto& element : **value) {
    if (!element.is_string()) return std::unexpected(invalid_args(command, key, element, "a string"));
    strings.push_back(element.get<std::string>());
  }
  return strings;
}

template <>
std::expected<std::uint64_t, Json> read_command_argument<std::uint64_t>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr) return std::unexpected(missing_key(command, key));
  if (!(*value)->is_number_integer()) return std::unexpected(invalid_args(command, key, **value, "u64"));
  if (auto number = json_integer_as<std::uint64_t>(**value)) return *number;
  return std::unexpected(invalid_value(command, key, **value, "u64"));
}

template <>
std::expected<Json, Json> read_command_argument<Json>(const CommandInvocation& invocation,
                                                      std::string_view command, std::string_view key) {
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr) return std::unexpected(missing_key(command, key));
  return **value;
}

template <>
std::expected<std::optional<Json>, Json> read_command_argument<std::optional<Json>>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr) return std::optional<Json>();
  return std::optional<Json>(**value);
}

}  // namespace trellis
