#include "platform/url/domain.hpp"

#include <unicode/uidna.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

namespace trellis::url {
namespace {

// Byte classes for the ASCII road.
enum : std::uint8_t { kForbidden = 1, kUpper = 2, kNonAscii = 4 };

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> t{};
  for (std::size_t c = 0; c < 0x20; ++c) t[c] = kForbidden;
  for (char c : std::string_view(" #/:<>?@[\\]^|%\x7F")) {
    t[static_cast<unsigned char>(c)] = kForbidden;
  }
  for (std::size_t c = 'A'; c <= 'Z'; ++c) t[c] = kUpper;
  for (std::size_t c = 0x80; c < 0x100; ++c) t[c] = kNonAscii;
  return t;
}

constexpr std::array<std::uint8_t, 256> kClasses = make_classes();

std::unexpected<ParseError> forbidden_code_point() {
  return std::unexpected(ParseError{"invalid host: forbidden code point"});
}
std::unexpected<ParseError> not_a_domain_name() {
  return std::unexpected(ParseError{"invalid host: not a valid domain name"});
}

// The whole domain when it is ASCII, lower-cased: UTS 46 would only lower-case it, and the
// standard takes an ASCII domain as it stands, "xn--" labels included. Returns false, leaving
// out as it was, when the domain is not ASCII.
bool ascii_road(std::string_view domain, std::string& out, bool& forbidden) {
  std::uint8_t all = 0;
  for (char c : domain) all |= kClasses[static_cast<unsigned char>(c)];
  if ((all & kNonAscii) != 0) return false;
  forbidden = (all & kForbidden) != 0;
  const std::size_t begin = out.size();
  out.append(domain);
  if ((all & kUpper) != 0) {
    for (std::size_t i = begin; i < out.size(); ++i) {
      if (kClasses[static_cast<unsigned char>(out[i])] == kUpper) out[i] |= 0x20;
    }
  }
  return true;
}

struct IdnaClose {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// UTS 46 as the standard runs it for a URL's host: non-transitional, CheckBidi and CheckJoiners
// on, UseSTD3ASCIIRules off. The handle is immutable and shared by every thread; null when ICU
// cannot open it.
const UIDNA* uts46() {
  static const std::unique_ptr<UIDNA, IdnaClose> handle = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII |
                                      UIDNA_NONTRANSITIONAL_TO_UNICODE | UIDNA_CHECK_BIDI |
                                      UIDNA_CHECK_CONTEXTJ,
                                  &status);
    return std::unique_ptr<UIDNA, IdnaClose>(U_SUCCESS(status) ? idna : nullptr);
  }();
  return handle.get();
}

// The errors the standard does not check for a URL: VerifyDnsLength is off (empty labels and the
// DNS lengths) and so is CheckHyphens.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// An ICU conversion of UTF-8 text (ToASCII of a domain, ToUnicode of a label).
using Conversion = decltype(&uidna_nameToASCII_UTF8);

// Runs a conversion of text, writing the result to out from begin on (out grows when it does not
// fit there) and its errors to errors. False when ICU cannot run it at all.
bool convert(Conversion conversion, const UIDNA* idna, std::string_view text, std::string& out,
             std::size_t begin, std::uint32_t& errors) {
  for (;;) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length =
        conversion(idna, text.data(), static_cast<std::int32_t>(text.size()), out.data() + begin,
                   static_cast<std::int32_t>(out.size() - begin), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(begin + static_cast<std::size_t>(length));
      continue;
    }
    if (U_FAILURE(status)) return false;
    out.resize(begin + static_cast<std::size_t>(length));
    errors = info.errors;
    return true;
  }
}

// Whether some "xn--" label of an ASCII domain decodes to a label that itself begins with
// "xn--". UTS 46 forbids that when CheckHyphens is off, but ICU reports it only as a hyphen
// error, which the standard ignores.
bool has_decoded_ace_prefix(const UIDNA* idna, std::string_view domain) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = domain.find('.', start);
    const std::string_view label = domain.substr(start, dot - start);
    if (label.starts_with("xn--")) {
      std::string decoded(label.size(), '\0');
      std::uint32_t errors = 0;
      if (convert(&uidna_labelToUnicodeUTF8, idna, label, decoded, 0, errors) &&
          decoded.starts_with("xn--")) {
        return true;
      }
    }
    if (dot == std::string_view::npos) return false;
    start = dot + 1;
  }
}

}  // namespace

std::expected<void, ParseError> domain_to_ascii(std::string_view domain, std::string& out) {
  bool forbidden = false;
  if (ascii_road(domain, out, forbidden)) {
    if (forbidden) return forbidden_code_point();
    return {};
  }
  // ICU counts in 32 bits.
  if (domain.size() > std::numeric_limits<std::int32_t>::max() / 2) return not_a_domain_name();
  const UIDNA* idna = uts46();
  if (idna == nullptr) return std::unexpected(ParseError{"invalid host: IDNA is not available"});
  const std::size_t begin = out.size();
  // Room for any usual result: one that does not fit is converted again, and ICU's time grows
  // with the square of the number of labels.
  out.resize(begin + 4 * domain.size() + 16);
  std::uint32_t errors = 0;
  // ICU reads ill-formed UTF-8 as U+FFFD, which UTS 46 disallows.
  if (!convert(&uidna_nameToASCII_UTF8, idna, domain, out, begin, errors) ||
      (errors & ~kIgnoredErrors) != 0) {
    return not_a_domain_name();
  }
  const std::string_view ascii = std::string_view(out).substr(begin);
  if ((errors & UIDNA_ERROR_HYPHEN_3_4) != 0 && has_decoded_ace_prefix(idna, ascii)) {
    return not_a_domain_name();
  }
  if (ascii.empty()) return std::unexpected(ParseError{"invalid host: empty domain"});
  // Mapping can produce forbidden code points (a full-width percent sign, for one).
  for (char c : ascii) {
    if (kClasses[static_cast<unsigned char>(c)] == kForbidden) return forbidden_code_point();
  }
  return {};
}

}  // namespace trellis::url
