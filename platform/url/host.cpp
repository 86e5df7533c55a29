/*
 * Turns a host's text into its serialized form and appends it to out. A leading bracket selects
 * IPv6 whatever the kind is; otherwise the kind decides between an opaque host and a domain. A
 * domain is written to out first and then examined there, since its mapped form may prove to be an
 * IPv4 address that replaces it.
 */
#include "platform/url/host.hpp"

#include "platform/url/domain.hpp"
#include "platform/url/ip_address.hpp"
#include "platform/url/percent_encoding.hpp"

namespace trellis::url {
namespace {

// Applied to opaque hosts only. The percent sign is not in the set, so escapes already present in
// the input pass.
bool is_forbidden_host_code_point(char c) {
  switch (c) {
    case '\0': case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

std::unexpected<ParseError> fail(const char* reason) {
  return std::unexpected(ParseError{reason});
}

}  // namespace

std::expected<void, ParseError> parse_host(std::string_view input, HostKind kind,
                                           std::string& out) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return fail("invalid host: unclosed IPv6 address");
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fail("invalid host: bad IPv6 address");
    out.push_back('[');
    append_ipv6(out, *address);
    out.push_back(']');
    return {};
  }
  if (kind == HostKind::opaque) {
    for (char c : input) {
      if (is_forbidden_host_code_point(c)) return fail("invalid host: forbidden code point");
    }
    append_percent_encoded(out, input, EncodeSet::c0_control);
    return {};
  }
  // The caller has rejected an empty host of a special URL already.
  const std::size_t begin = out.size();
  // Escapes are decoded before the mapping, so "ex%41mple" becomes "exAmple" and is then
  // lower-cased to "example".
  auto ascii = input.find('%') == std::string_view::npos
                   ? domain_to_ascii(input, out)
                   : domain_to_ascii(percent_decode(input), out);
  if (!ascii) return std::unexpected(ascii.error());
  const std::string_view domain = std::string_view(out).substr(begin);
  if (ends_in_a_number(domain)) {
    const auto address = parse_ipv4(domain);
    if (!address) return fail("invalid host: bad IPv4 address");
    out.resize(begin);
    append_ipv4(out, *address);
  }
  return {};
}

}  // namespace trellis::url
