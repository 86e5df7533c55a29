/*
 * Wraps nlohmann::json so that all writers share one setting for invalid UTF-8 and parse
 * exceptions come back as a Result.
 */
#include "platform/lib/json.hpp"

#include <fmt/format.h>

namespace trellis {

namespace {

constexpr auto kReplaceInvalid = nlohmann::json::error_handler_t::replace;

}  // namespace

Json build_json_object(Json object, std::string_view key, Json value) {
  if (!object.is_object()) object = Json::object();
  // A member already stored under this key is overwritten.
  object[std::string(key)] = std::move(value);
  return object;
}

std::string json_quote(std::string_view text) {
  // The writer's own string escaping is exactly the literal form wanted here.
  return Json(std::string(text)).dump(-1, ' ', false, kReplaceInvalid);
}

Result<Json> parse_json(std::string_view text) {
  try {
    // The whole range must be one value; anything but white space after it is an error.
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& error) {
    return fail(fmt::format("invalid JSON: {}", error.what()));
  }
}

std::string to_compact_json(const Json& value) { return value.dump(-1, ' ', false, kReplaceInvalid); }

std::string to_compact_json(const OrderedJson& value) {
  return value.dump(-1, ' ', false, kReplaceInvalid);
}

std::string to_pretty_json(const OrderedJson& value, int indent) {
  // dump takes a negative indent as a request for the compact form, so it is raised to 0, which
  // keeps the line breaks.
  return value.dump(indent < 0 ? 0 : indent, ' ', false, kReplaceInvalid);
}

}  // namespace trellis
