// extract_sign_in_token and the link line over any text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "links/sign_in.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view link(reinterpret_cast<const char*>(data), size);
  const auto token = brindell::extract_sign_in_token(link);
  if (token) {
    // A token is what the page's address may carry unescaped, and nothing else.
    if (token->empty() || token->size() > 199) std::abort();
    for (const char c : *token) {
      const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
      if (!allowed) std::abort();
    }
    (void)brindell::sign_in_script(*token);
  }
  // The line never carries the query.
  const auto line = brindell::link_line(link, token.has_value());
  const auto logged = std::string_view(line).substr(0, line.rfind(" len="));
  if (logged.find('?') != std::string_view::npos) std::abort();
  return 0;
}
