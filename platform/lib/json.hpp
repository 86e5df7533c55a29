#pragma once

// JSON values, parsing and writing. Every writer replaces invalid UTF-8 with
// U+FFFD instead of throwing, so no text that reaches JSON can end the process.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/lib/error.hpp"

namespace trellis {

// Objects keep their members ordered by the bytes of their keys.
using Json = nlohmann::json;
// Objects keep their members in insertion order, for files with a fixed layout.
using OrderedJson = nlohmann::ordered_json;

// `object` with the member `key` set to `value`. A null `object` counts as an
// empty object; any other non-object value is replaced by a new object.
[[nodiscard]] Json build_json_object(Json object, std::string_view key, Json value);

// The JSON string literal of `text`: quotes and backslashes escaped, control
// characters as \b \f \n \r \t or \u00xx, everything else copied (the solidus
// too). Bytes that are not valid UTF-8 become U+FFFD.
[[nodiscard]] std::string json_quote(std::string_view text);

// The JSON value that `text` holds, or why it holds none.
[[nodiscard]] Result<Json> parse_json(std::string_view text);

// The integer `value` holds when it is an integer that fits `T`; nothing for a
// float, another kind of value, or an integer out of range.
template <class T>
[[nodiscard]] std::optional<T> json_integer_as(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (std::in_range<T>(n)) return static_cast<T>(n);
  } else if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (std::in_range<T>(n)) return static_cast<T>(n);
  }
  return std::nullopt;
}

// The value on one line with no spaces.
[[nodiscard]] std::string to_compact_json(const Json& value);
[[nodiscard]] std::string to_compact_json(const OrderedJson& value);

// The value with each member and element on a line of its own, indented by
// `indent` spaces a level.
[[nodiscard]] std::string to_pretty_json(const OrderedJson& value, int indent);

}  // namespace trellis
