#pragma once
// Generated URLs of the kind the web application hands the program.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brindell::bench {

// count URLs, the same ones on every run: https on host with a path, a token_hash query of 40 to
// 60 characters and a fragment, with some IPv4, IPv6 and non-ASCII hosts among them.
[[nodiscard]] std::vector<std::string> generate_web_app_urls(std::size_t count,
                                                             std::string_view host);

}  // namespace brindell::bench
