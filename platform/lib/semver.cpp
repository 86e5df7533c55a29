/*
 * Turns version text into three numbers and two identifier lists, writes them back, and puts
 * versions in order. parse_version first cuts the text at its separators, then hands each piece to
 * parse_number or parse_identifiers; the first piece that fails ends the parse with its error.
 * Ordering goes through the fields from the heaviest to the lightest and stops at the first
 * difference. It takes an empty list to mean an absent part, which parsing ensures by refusing a
 * separator with nothing after it.
 */
#include "platform/lib/semver.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace trellis {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// The emptiness test is needed because all_of holds for an empty range.
bool is_numeric(std::string_view identifier) {
  return !identifier.empty() && std::ranges::all_of(identifier, is_digit);
}

Result<std::uint64_t> parse_number(std::string_view text, std::string_view what) {
  if (!is_numeric(text)) return fail(fmt::format("the {} version is not a number", what));
  if (text.size() > 1 && text.front() == '0') {
    return fail(fmt::format("the {} version has a leading zero", what));
  }
  std::uint64_t value = 0;
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  for (char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, since unsigned arithmetic would wrap silently. With value
    // at 1844674407370955161, a final 5 still fits and gives the maximum, while for a 6 the limit
    // drops to 1844674407370955160 and the number is refused.
    if (value > (kMax - digit) / 10) return fail(fmt::format("the {} version is too large", what));
    value = value * 10 + digit;
  }
  return value;
}

enum class LeadingZeros { Rejected, Allowed };

// Splits at the dots and checks each identifier as it is cut; `what` only names the part in error
// messages.
Result<std::vector<std::string>> parse_identifiers(std::string_view text, std::string_view what,
                                                   LeadingZeros leading_zeros) {
  std::vector<std::string> identifiers;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view identifier =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty text counts as one empty identifier, so "1.0.0-" and "1.0.0+" fail here, as do
    // "a..b" and a trailing dot.
    if (identifier.empty()) return fail(fmt::format("the {} has an empty identifier", what));
    if (!std::ranges::all_of(identifier, is_identifier_char)) {
      return fail(fmt::format("the {} has a character other than [0-9A-Za-z-]", what));
    }
    // Only identifiers made wholly of digits are held to this: "01" is refused, while "0" and
    // "01a" pass.
    if (leading_zeros == LeadingZeros::Rejected && is_numeric(identifier) &&
        identifier.size() > 1 && identifier.front() == '0') {
      return fail(fmt::format("the {} has a number with a leading zero", what));
    }
    identifiers.emplace_back(identifier);
    if (dot == std::string_view::npos) return identifiers;
    // After a trailing dot this equals the text's size, which substr still accepts; the next round
    // then finds the empty identifier.
    start = dot + 1;
  }
}

// Numeric identifiers compare by value (of any length) and come before
// alphanumeric ones, which compare byte by byte. Numbers of equal value but
// different spelling (possible only in build metadata) put the shorter first.
std::strong_ordering compare_identifier(std::string_view left, std::string_view right) {
  const bool left_numeric = is_numeric(left);
  const bool right_numeric = is_numeric(right);
  if (left_numeric && right_numeric) {
    const auto strip = [](std::string_view digits) {
      // A number made only of zeros strips to nothing, so it is shorter than, and thus below,
      // every other value.
      const std::size_t first = digits.find_first_not_of('0');
      return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
    };
    const std::string_view left_value = strip(left);
    const std::string_view right_value = strip(right);
    // Without leading zeros the number with more digits is the larger, and equal lengths compare
    // digit by digit. Nothing is converted, so no length can overflow: "9" comes before "10"
    // because 1 < 2.
    if (auto order = left_value.size() <=> right_value.size(); order != 0) return order;
    if (auto order = left_value <=> right_value; order != 0) return order;
    // Keeps "1" and "01" apart, so that this order agrees with the member-wise equality of
    // Version.
    return left.size() <=> right.size();
  }
  if (left_numeric != right_numeric) {
    return left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  return left <=> right;
}

// Identifier by identifier; when one list is a prefix of the other, the longer
// is greater.
std::strong_ordering compare_identifiers(const std::vector<std::string>& left,
                                         const std::vector<std::string>& right) {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (auto order = compare_identifier(left[i], right[i]); order != 0) return order;
  }
  return left.size() <=> right.size();
}

}  // namespace

std::strong_ordering operator<=>(const Version& left, const Version& right) {
  if (auto order = left.major <=> right.major; order != 0) return order;
  if (auto order = left.minor <=> right.minor; order != 0) return order;
  if (auto order = left.patch <=> right.patch; order != 0) return order;
  // A pre-release comes before the release it leads up to.
  if (left.pre_release.empty() != right.pre_release.empty()) {
    return left.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  // Here both lists are empty or neither is; two empty ones compare equal and leave the decision
  // to the build metadata.
  if (auto order = compare_identifiers(left.pre_release, right.pre_release); order != 0) {
    return order;
  }
  // No special case as for the pre-release: an empty list is a prefix of any other, so a version
  // without build metadata comes first.
  return compare_identifiers(left.build, right.build);
}

Result<Version> parse_version(std::string_view text) {
  if (text.empty()) return fail("the version is empty");
  Version version;

  std::string_view rest = text;
  std::string_view build;
  bool has_build = false;
  // The "+" must be found before the "-", since build metadata may itself hold hyphens:
  // "1.0.0+a-b" has no pre-release. A second "+" stays in the build text and is refused there as a
  // character.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    build = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    has_build = true;
  }
  std::string_view pre_release;
  bool has_pre_release = false;
  // Cuts at the first hyphen only; later ones belong to the identifiers, so "1.0.0-x-y" has the
  // pre-release "x-y".
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    pre_release = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    has_pre_release = true;
  }

  const std::size_t first_dot = rest.find('.');
  const std::size_t second_dot =
      first_dot == std::string_view::npos ? std::string_view::npos : rest.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) {
    return fail("the version does not have the form major.minor.patch");
  }
  auto major = parse_number(rest.substr(0, first_dot), "major");
  if (!major) return std::unexpected(major.error());
  auto minor = parse_number(rest.substr(first_dot + 1, second_dot - first_dot - 1), "minor");
  if (!minor) return std::unexpected(minor.error());
  auto patch = parse_number(rest.substr(second_dot + 1), "patch");
  if (!patch) return std::unexpected(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;

  // Asks the flag rather than whether the text is empty, so that a bare "-" at the end is an error
  // and not an absent part.
  if (has_pre_release) {
    auto identifiers = parse_identifiers(pre_release, "pre-release", LeadingZeros::Rejected);
    if (!identifiers) return std::unexpected(identifiers.error());
    version.pre_release = std::move(*identifiers);
  }
  if (has_build) {
    auto identifiers = parse_identifiers(build, "build metadata", LeadingZeros::Allowed);
    if (!identifiers) return std::unexpected(identifiers.error());
    version.build = std::move(*identifiers);
  }
  return version;
}

std::string format_version(const Version& version) {
  std::string text = fmt::format("{}.{}.{}", version.major, version.minor, version.patch);
  if (!version.pre_release.empty()) {
    text += '-';
    text += fmt::format("{}", fmt::join(version.pre_release, "."));
  }
  if (!version.build.empty()) {
    text += '+';
    text += fmt::format("{}", fmt::join(version.build, "."));
  }
  return text;
}

}  // namespace trellis
