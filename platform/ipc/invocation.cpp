/*
 * Reads typed arguments out of a page's command and delivers the command's one answer. A read
 * looks up the key in the JSON payload, then hands the value to the Convert specialization of the
 * wanted type, which yields either the value or a finished JSON error. The readers only return
 * that error; the caller has to pass it on through the ReplySlot. The slot keeps its answered flag
 * and its send callback under one mutex, so two threads cannot both send an answer.
 */
#include "platform/ipc/invocation.hpp"

#include <cstdlib>
#include <variant>

#include <fmt/format.h>

#include "platform/core/process.hpp"

namespace trellis {

namespace {

// How the JSON reader names a value it did not expect.
std::string describe_value(const Json& value) {
  // The wording is part of the error text a page receives: `true` becomes "boolean `true`" and 1.5
  // becomes "floating point `1.5`". Arrays and objects are named by kind only, so their contents
  // stay out of the message.
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    // Signed and unsigned integers are separate kinds in the JSON library but read the same to the
    // page.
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
    // Binary and discarded values, the kinds not listed above, end up here.
    default:
      return "value";
  }
}

// For a value of the wrong JSON type. Passing 1.5 as `count` to command `resize` gives "invalid
// args `count` for command `resize`: invalid type: floating point `1.5`, expected u64". The
// command comes first in the parameters but second in the text; both are string views, so the
// compiler does not catch a swap.
Json invalid_args(std::string_view command, std::string_view key, const Json& value,
                  std::string_view expected) {
  return reject_command(fmt::format("invalid args `{}` for command `{}`: invalid type: {}, expected {}",
                                    key, command, describe_value(value), expected));
}

// The value under `key`, nothing when absent, or the rejection for a byte body.
std::expected<const Json*, Json> argument_value(const CommandInvocation& invocation,
                                               std::string_view command, std::string_view key) {
  // The returned pointer points into the invocation's own payload, so it is valid only while the
  // invocation lives and is unchanged.
  const auto* arguments = std::get_if<Json>(&invocation.arguments);
  if (arguments == nullptr) {
    return std::unexpected(reject_command(fmt::format(
        "command {} expected a value for key {} but the IPC call used a bytes payload", command, key)));
  }
  // JSON that is not an object has no keys, so any key counts as absent: an optional argument
  // reads as none and a required one as missing.
  if (!arguments->is_object()) return nullptr;
  const auto it = arguments->find(key);
  // A key that is present with a null value gives a pointer to that null, not nullptr. Callers
  // depend on the difference to tell null from absent.
  return it == arguments->end() ? nullptr : &*it;
}

// For a value of the right JSON type that is out of range or not accepted: 300 read as a byte
// gives "invalid value: integer `300`, expected u8".
Json invalid_value(std::string_view command, std::string_view key, const Json& value,
                   std::string_view expected) {
  return reject_command(fmt::format("invalid args `{}` for command `{}`: invalid value: {}, expected {}",
                                    key, command, describe_value(value), expected));
}

Json missing_key(std::string_view command, std::string_view key) {
  return reject_command(fmt::format("command {} missing required key {}", command, key));
}

}  // namespace

// Runs when the last shared owner lets go. After respond, answered_ is true, which keeps this from
// touching a send_ that has been moved from.
ReplySlot::~ReplySlot() {
  if (!answered_ && send_) {
    send_(std::unexpected(Json(fmt::format("Command {} was dropped without an answer", command_))));
  }
}

// Claims the answer under the lock and sends it after the lock is released. The callback may
// therefore call answered() on this slot; with the mutex still held, that would deadlock, since
// std::mutex is not recursive.
void ReplySlot::respond(CommandReply reply) {
  std::move_only_function<void(CommandReply)> send;
  {
    std::lock_guard lock(mutex_);
    if (answered_) {
      // The message is written before the abort, as it is the only trace of which command was
      // answered twice.
      write_to_stderr(fmt::format("trellis: command {} was answered twice", command_));
      std::abort();
    }
    // Set before the send, so a second respond made from inside the callback also counts as a
    // second answer.
    answered_ = true;
    send = std::move(send_);
  }
  // A slot built with an empty callback still becomes answered; there is just nothing to call.
  if (send) send(std::move(reply));
}

// Locks because respond may be setting the flag on another thread.
bool ReplySlot::answered() const {
  std::lock_guard lock(mutex_);
  return answered_;
}

// Taking the invocation by value is what does the work: its share of the reply slot is released
// when the parameter is destroyed. The slot answers from its destructor only if that was the last
// share. route_page_command holds its own share, so it can still answer that the command was not
// found.
void decline_command(CommandInvocation invocation) { (void)invocation; }

// Fails, rather than dereferencing an empty optional, when the invocation was built without a
// window.
Result<ApplicationHandle> get_command_application_handle(const CommandInvocation& invocation) {
  if (!invocation.window) return fail("the command has no calling window");
  return invocation.window->app();
}

// Returns a copy of the window handle, so the result does not depend on the invocation staying
// alive.
Result<Window> get_command_window(const CommandInvocation& invocation) {
  if (!invocation.window) return fail("the command has no calling window");
  return *invocation.window;
}

// The text is wrapped, not parsed: the text `null` becomes a JSON string of four letters, not a
// JSON null.
Json reject_command(std::string_view text) { return Json(std::string(text)); }

Json reject_command(const Error& error) { return reject_command(error.message); }

// Gives code outside this translation unit access to invalid_value, which has internal linkage.
Json reject_argument_value(std::string_view command, std::string_view key, const Json& value,
                           std::string_view expected) {
  return invalid_value(command, key, value, expected);
}

// Value and error are both Json, so only the std::unexpected wrapper marks the answer as a
// failure. Without it the page would get the error text as a success.
void resolve_command(ReplySlot& reply, std::optional<Json> error) {
  if (error) {
    reply.respond(std::unexpected(std::move(*error)));
  } else {
    reply.respond(Json(nullptr));
  }
}

// Goes through respond, so it counts as the slot's one answer and aborts if the slot has been
// answered before.
void respond_to_command(ReplySlot& reply, CommandReply answer) { reply.respond(std::move(answer)); }

namespace {

// The value of the wanted type that the argument `key` (or a member of the
// object it holds) has, or the channel's rejection. Each reader below and the
// member reader share them. A null for a required value is a value of the
// wrong type.
template <class T>
struct Convert;

// Nothing is converted to text: the number 5 is refused, not read as "5".
template <>
struct Convert<std::string> {
  static std::expected<std::string, Json> from(const Json& value, std::string_view command,
                                               std::string_view key) {
    if (!value.is_string()) return std::unexpected(invalid_args(command, key, value, "a string"));
    return value.get<std::string>();
  }
};

// Accepts integers as well as floating point, so 3 reads as 3.0. Integers beyond 2^53 may be
// rounded, as a double cannot hold all of them.
template <>
struct Convert<double> {
  static std::expected<double, Json> from(const Json& value, std::string_view command,
                                          std::string_view key) {
    if (!value.is_number()) return std::unexpected(invalid_args(command, key, value, "f64"));
    return value.get<double>();
  }
};

// Only true and false pass; 0, 1 and the string "true" are refused.
template <>
struct Convert<bool> {
  static std::expected<bool, Json> from(const Json& value, std::string_view command,
                                        std::string_view key) {
    if (!value.is_boolean()) return std::unexpected(invalid_args(command, key, value, "a boolean"));
    return value.get<bool>();
  }
};

// An unsigned integer that fits `T`, named as the reader names it ("u64").
template <class T>
std::expected<T, Json> unsigned_integer(const Json& value, std::string_view command,
                                        std::string_view key, std::string_view name) {
  // The kind of the JSON number decides, not its value: 1.0 is stored as floating point and is
  // refused here as a wrong type.
  if (!value.is_number_integer()) return std::unexpected(invalid_args(command, key, value, name));
  // An integer that does not fit falls through to the other error: -1 for u64 is an invalid value,
  // not an invalid type. `name` is only text for the message, so callers must keep it in step with
  // `T`.
  if (auto number = json_integer_as<T>(value)) return *number;
  return std::unexpected(invalid_value(command, key, value, name));
}

template <>
struct Convert<std::uint64_t> {
  static std::expected<std::uint64_t, Json> from(const Json& value, std::string_view command,
                                                 std::string_view key) {
    return unsigned_integer<std::uint64_t>(value, command, key, "u64");
  }
};

template <>
struct Convert<std::uint32_t> {
  static std::expected<std::uint32_t, Json> from(const Json& value, std::string_view command,
                                                 std::string_view key) {
    return unsigned_integer<std::uint32_t>(value, command, key, "u32");
  }
};

// Reads a JSON array, one integer per byte; an empty array gives an empty vector. The first bad
// element ends the read, and the bytes gathered so far are discarded.
template <>
struct Convert<std::vector<std::uint8_t>> {
  static std::expected<std::vector<std::uint8_t>, Json> from(const Json& value, std::string_view command,
                                                             std::string_view key) {
    if (!value.is_array()) return std::unexpected(invalid_args(command, key, value, "a sequence"));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size());
    for (const auto& element : value) {
      // The error names the argument's key and the element's value but not its position: [1, 300]
      // reports integer `300`, expected u8.
      auto byte = unsigned_integer<std::uint8_t>(element, command, key, "u8");
      if (!byte) return std::unexpected(std::move(byte.error()));
      bytes.push_back(*byte);
    }
    return bytes;
  }
};

// Accepts every value, null included, so it has no use for the command and key.
template <>
struct Convert<Json> {
  static std::expected<Json, Json> from(const Json& value, std::string_view, std::string_view) {
    return value;
  }
};

// Optional values: a missing key or null is none.
template <class T>
struct Convert<std::optional<T>> {
  static std::expected<std::optional<T>, Json> from(const Json& value, std::string_view command,
                                                    std::string_view key) {
    // Only null is turned into none. A value of the wrong type is still an error: "yes" read as an
    // optional bool is refused with the inner type's message.
    if (value.is_null()) return std::optional<T>();
    auto inner = Convert<T>::from(value, command, key);
    if (!inner) return std::unexpected(std::move(inner.error()));
    return std::optional<T>(std::move(*inner));
  }
};

// Lets the readers decide at compile time whether an absent key is acceptable for `T`.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The common path of most specializations below: find the value, settle the absent case, then
// convert.
template <class T>
std::expected<T, Json> read_argument(const CommandInvocation& invocation, std::string_view command,
                                     std::string_view key) {
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  // Here `value` is an expected that holds a pointer, so this tests for an absent key; a JSON null
  // goes on to Convert. For a required string, an absent key gives "missing required key", while
  // null gives "invalid type: null, expected a string".
  if (*value == nullptr) {
    if constexpr (IsOptional<T>::value) {
      return T();
    } else {
      return std::unexpected(missing_key(command, key));
    }
  }
  return Convert<T>::from(**value, command, key);
}

}  // namespace

// The header declares the general template without a body, so each supported type needs its own
// specialization, declared there and defined here. Code that uses any other type compiles but does
// not link.
template <>
std::expected<std::string, Json> read_command_argument<std::string>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  return read_argument<std::string>(invocation, command, key);
}

template <>
std::expected<double, Json> read_command_argument<double>(const CommandInvocation& invocation,
                                                          std::string_view command,
                                                          std::string_view key) {
  return read_argument<double>(invocation, command, key);
}

// Gives three outcomes: absent or null is none, true or false is the value, and anything else is
// refused.
template <>
std::expected<std::optional<bool>, Json> read_command_argument<std::optional<bool>>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  return read_argument<std::optional<bool>>(invocation, command, key);
}

// Walks the array itself because Convert has no specialization for a list of strings. An empty
// array gives an empty vector, while an absent key or a null is refused.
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
    // One element that is not a string refuses the whole list, and the error describes that
    // element under the list's key.
    if (!element.is_string()) return std::unexpected(invalid_args(command, key, element, "a string"));
    strings.push_back(element.get<std::string>());
  }
  return strings;
}

template <>
std::expected<std::uint64_t, Json> read_command_argument<std::uint64_t>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  return read_argument<std::uint64_t>(invocation, command, key);
}

// Convert<Json> lets null through, so the only failures are an absent key and a bytes payload.
template <>
std::expected<Json, Json> read_command_argument<Json>(const CommandInvocation& invocation,
                                                      std::string_view command, std::string_view key) {
  return read_argument<Json>(invocation, command, key);
}

template <>
std::expected<std::optional<Json>, Json> read_command_argument<std::optional<Json>>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  // Null is a value here, not none: only a missing key gives none.
  auto value = argument_value(invocation, command, key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr) return std::optional<Json>();
  // The value is wrapped directly because Convert<std::optional<Json>> would turn a present null
  // into none.
  return std::optional<Json>(**value);
}

// ---- The readers of the toolkit's operation groups ---------------------------

template <>
std::expected<bool, Json> read_command_argument<bool>(const CommandInvocation& invocation,
                                                      std::string_view command, std::string_view key) {
  return read_argument<bool>(invocation, command, key);
}

// The upper limit is 4294967295; one more is reported as an invalid value, expected u32.
template <>
std::expected<std::uint32_t, Json> read_command_argument<std::uint32_t>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  return read_argument<std::uint32_t>(invocation, command, key);
}

template <>
std::expected<std::optional<std::string>, Json> read_command_argument<std::optional<std::string>>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  return read_argument<std::optional<std::string>>(invocation, command, key);
}

template <>
std::expected<std::optional<std::uint64_t>, Json> read_command_argument<std::optional<std::uint64_t>>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  return read_argument<std::optional<std::uint64_t>>(invocation, command, key);
}

template <>
std::expected<std::vector<std::uint8_t>, Json> read_command_argument<std::vector<std::uint8_t>>(
    const CommandInvocation& invocation, std::string_view command, std::string_view key) {
  return read_argument<std::vector<std::uint8_t>>(invocation, command, key);
}

// Works on an object the caller has already read, usually the value of the argument `key`.
template <class T>
std::expected<T, Json> read_argument_member(const Json& object, std::string_view command,
                                            std::string_view key, std::string_view member) {
  // A value that is not an object is treated like one without the member, so a required member is
  // reported as a missing field rather than as a wrong type.
  const auto it = object.is_object() ? object.find(member) : object.end();
  if (it == object.end()) {
    if constexpr (IsOptional<T>::value) {
      return T();
    } else {
      return std::unexpected(reject_command(
          fmt::format("invalid args `{}` for command `{}`: missing field `{}`", key, command, member)));
    }
  }
  // A wrong type is reported under `key`, not under `member`; only the missing field message names
  // the member.
  return Convert<T>::from(*it, command, key);
}

// For a value the caller already holds, so there is no lookup and no absent case.
template <class T>
std::expected<T, Json> read_argument_value(const Json& value, std::string_view command, std::string_view key) {
  return Convert<T>::from(value, command, key);
}

// The template bodies are visible only here, so other translation units can link only against the
// types instantiated below. Supporting a new type takes another line here and a matching Convert.
template std::expected<std::uint64_t, Json> read_argument_value<std::uint64_t>(const Json&, std::string_view,
                                                                               std::string_view);
template std::expected<std::vector<std::uint8_t>, Json> read_argument_value<std::vector<std::uint8_t>>(
    const Json&, std::string_view, std::string_view);
template std::expected<std::string, Json> read_argument_value<std::string>(const Json&, std::string_view,
                                                                           std::string_view);

template std::expected<std::string, Json> read_argument_member<std::string>(
    const Json&, std::string_view, std::string_view, std::string_view);
template std::expected<std::optional<std::string>, Json> read_argument_member<std::optional<std::string>>(
    const Json&, std::string_view, std::string_view, std::string_view);
template std::expected<std::optional<bool>, Json> read_argument_member<std::optional<bool>>(
    const Json&, std::string_view, std::string_view, std::string_view);
// This one goes through Convert, so a null member reads as none, unlike
// read_command_argument<std::optional<Json>>, which keeps the null.
template std::expected<std::optional<Json>, Json> read_argument_member<std::optional<Json>>(
    const Json&, std::string_view, std::string_view, std::string_view);
template std::expected<Json, Json> read_argument_member<Json>(const Json&, std::string_view,
                                                               std::string_view, std::string_view);
template std::expected<double, Json> read_argument_member<double>(const Json&, std::string_view,
                                                                   std::string_view, std::string_view);

}  // namespace trellis
