#pragma once
// The standard's domain-to-ASCII for hosts of special URLs (beStrict false).

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.hpp"

namespace trellis::url {

// Maps a percent-decoded domain to its ASCII form: an ASCII domain is lower-cased, any other goes
// whole through UTS 46 ToASCII (ICU) with the standard's options, then the standard's own checks
// (empty result, forbidden domain code points). Appends the result to out; on failure out may
// hold a part of it.
[[nodiscard]] std::expected<void, ParseError> domain_to_ascii(std::string_view domain,
                                                              std::string& out);

}  // namespace trellis::url
