#include "commands/base_url.hpp"

#include "context/settings.hpp"
#include "platform/core/paths.hpp"
#include "platform/url/input.hpp"

namespace brindell {

std::string base_url_from(std::optional<std::string_view> raw) {
  std::string base =
      raw && trellis::url::is_valid_utf8(*raw) ? std::string(*raw) : web_app_origin();
  // "/" is ASCII, so in valid UTF-8 it is always a whole character and never
  // part of a multi-byte sequence: removing bytes is removing characters.
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string web_app_base_url() {
  return base_url_from(trellis::process_environment("BRINDELL_URL"));
}

}  // namespace brindell
