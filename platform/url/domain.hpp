#pragma once
// The standard's domain-to-ASCII for hosts of special URLs (beStrict false).

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.hpp"

namespace trellis::url {

// Maps a percent-decoded domain to its ASCII form: UTS 46 non-transitional processing through
// libidn2 for labels that need it, ASCII lower-casing for the others, then the standard's own
// checks (empty result, forbidden domain code points). Appends the result to out.
[[nodiscard]] std::expected<void, ParseError> domain_to_ascii(std::string_view domain,
                                                              std::string& out);

}  // namespace trellis::url
