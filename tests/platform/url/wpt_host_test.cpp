// Domain to ASCII against the web-platform-tests host data, run as those tests run it: each
// input is the host of "https://INPUT/x", which must fail to parse where the data has no output,
// and otherwise have that output as its host. Every case must pass except those that need
// Unicode data newer than ICU's, listed below by class, and a listed case must still differ.

#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/url.hpp"
#include "tests/platform/url/wpt_data.hpp"

namespace {

using trellis::url::parse_url;

struct CodePoints {
  char32_t first, last;
};

// Code points that the data's newer Unicode version handles otherwise than ICU's 15.0 data, which
// disallows them all. A case holding one of them is a known difference when the data expects it
// to succeed; where the data expects a failure, both agree.
struct KnownClass {
  const char* reason;
  std::vector<CodePoints> code_points;
};

const std::vector<KnownClass>& known_classes() {
  static const std::vector<KnownClass> classes = {
      {"mapped after Unicode 15.0 (Georgian capitals to small letters, U+1E9E to U+00DF, and "
       "letters and ideographs that 15.0 disallowed)",
       {{0x04C0, 0x04C0},
        {0x10A0, 0x10C5},
        {0x1E9E, 0x1E9E},
        {0x2132, 0x2132},
        {0x2183, 0x2183},
        {0x2F868, 0x2F868},
        {0x2F874, 0x2F874},
        {0x2F91F, 0x2F91F},
        {0x2F95F, 0x2F95F},
        {0x2F9BF, 0x2F9BF}}},
      {"ignored after Unicode 15.0 (Hangul fillers, Khmer inherent vowels and format characters)",
       {{0x115F, 0x1160},
        {0x17B4, 0x17B4},
        {0x180E, 0x180E},
        {0x206B, 0x206B},
        {0xFFA0, 0xFFA0},
        {0x1D175, 0x1D175}}},
      {"unassigned in Unicode 15.0", {{0x32931, 0x32931}, {0x32B9A, 0x32B9A}}},
  };
  return classes;
}

// The code points of UTF-8 text (the data's inputs are well-formed).
std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7FU >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      c = (c << 6U) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

// The class of the first code point of input that is in one, or the number of classes.
std::size_t known_class_of(std::string_view input) {
  const auto& classes = known_classes();
  for (char32_t c : decode(input)) {
    for (std::size_t k = 0; k < classes.size(); ++k) {
      for (const auto& range : classes[k].code_points) {
        if (c >= range.first && c <= range.last) return k;
      }
    }
  }
  return classes.size();
}

// What differs from the expectation ("" when the case passes).
std::string check_host(const std::string& input, const nlohmann::json& output) {
  const auto url = parse_url("https://" + input + "/x");
  if (output.is_null()) return url ? "parsed as " + url->href() + " but should fail" : "";
  const auto expected = output.get<std::string>();
  if (!url) return "failed (" + url.error().reason + ") but should give " + expected;
  std::string diff;
  auto compare = [&diff](const char* what, const std::string& actual, const std::string& want) {
    if (actual != want) diff += std::string(what) + ": \"" + actual + "\" != \"" + want + "\"; ";
  };
  compare("host", url->host(), expected);
  compare("hostname", url->hostname(), expected);
  compare("pathname", url->pathname(), "/x");
  compare("href", url->href(), "https://" + expected + "/x");
  return diff;
}

// Runs every case of a file, marking the classes it meets, and prints its summary line.
void run_host_cases(const char* file, const char* title, std::vector<bool>& seen) {
  const nlohmann::json cases = brindell::testing::load_wpt_data(file);
  ASSERT_TRUE(cases.is_array()) << file;
  std::size_t total = 0, passed = 0, known = 0;
  for (const auto& c : cases) {
    if (!c.is_object()) continue;  // comments
    const std::string input = c.at("input").get<std::string>();
    if (input.empty()) continue;  // "https:///x" has no host to test
    ++total;
    const std::string diff = check_host(input, c.at("output"));
    if (diff.empty()) ++passed;
    const std::string shown = nlohmann::json(input).dump(-1, ' ', /*ensure_ascii=*/true);
    const std::size_t k =
        c.at("output").is_null() ? known_classes().size() : known_class_of(input);
    if (k < known_classes().size()) {
      ++known;
      seen[k] = true;
      EXPECT_FALSE(diff.empty()) << "known difference passes now, take it off the list: "
                                 << shown << " (" << known_classes()[k].reason << ")";
    } else {
      EXPECT_TRUE(diff.empty()) << shown << ": " << diff;
    }
  }
  std::cout << "WPT " << title << ": " << passed << " of " << total << " cases pass (" << known
            << " known)\n";
}

TEST(WptHosts, EveryCaseUnicode15DecidesPasses) {
  std::vector<bool> seen(known_classes().size(), false);
  run_host_cases("toascii.json", "toascii", seen);
  run_host_cases("IdnaTestV2.json", "IdnaTestV2", seen);
  for (std::size_t k = 0; k < seen.size(); ++k) {
    EXPECT_TRUE(seen[k]) << "no case of the data needs this class: " << known_classes()[k].reason;
  }
}

}  // namespace
