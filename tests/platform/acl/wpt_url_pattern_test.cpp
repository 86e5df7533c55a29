#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/acl/url_pattern.hpp"
#include "platform/url/url.hpp"

namespace trellis::acl {
namespace {

using nlohmann::json;

// The code unit of a "\\uXXXX" escape at text[i], or nothing.
std::optional<unsigned> escaped_unit(const std::string& text, std::size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return std::nullopt;
  return static_cast<unsigned>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
}

// The data holds a few lone UTF-16 surrogates, which no UTF-8 text can carry;
// they become U+FFFD, as a browser decodes them.
std::string replace_lone_surrogates(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    const auto unit = escaped_unit(text, i);
    if (!unit || *unit < 0xD800 || *unit > 0xDFFF) {
      out.append(text, i, 2);
      i += 2;
      continue;
    }
    const auto next = escaped_unit(text, i + 6);
    if (*unit <= 0xDBFF && next && *next >= 0xDC00 && *next <= 0xDFFF) {
      out.append(text, i, 12);
      i += 12;
    } else {
      out += "\\uFFFD";
      i += 6;
    }
  }
  return out;
}

json load_cases() {
  std::ifstream file(BRINDELL_SOURCE_DIR "/tests/fixtures/wpt/urlpatterntestdata.json");
  EXPECT_TRUE(file.is_open());
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return json::parse(replace_lone_surrogates(text));
}

// The pattern text of a case that gives one constructor string, no base URL and no options.
std::optional<std::string> constructor_string(const json& entry) {
  const json& pattern = entry.at("pattern");
  if (pattern.size() != 1 || !pattern[0].is_string()) return std::nullopt;
  return pattern[0].get<std::string>();
}

// The input URL of a case given as a URL string, with an optional base URL string.
std::optional<std::expected<trellis::url::Url, trellis::url::ParseError>> input_url(
    const json& entry) {
  if (!entry.contains("inputs")) return std::nullopt;
  const json& inputs = entry.at("inputs");
  if (inputs.empty() || inputs.size() > 2) return std::nullopt;
  for (const json& input : inputs) {
    if (!input.is_string()) return std::nullopt;
  }
  if (inputs.size() == 1) return trellis::url::parse_url(inputs[0].get<std::string>());
  const auto base = trellis::url::parse_url(inputs[1].get<std::string>());
  if (!base) return std::unexpected(base.error());
  return trellis::url::parse_url(inputs[0].get<std::string>(), &*base);
}

// Whether the platform's rule on omitted parts can change the outcome: the
// standard pattern has a path of "/" or "" or an empty search or hash, the
// standard finds no match, and the input differs there.
bool departs_from_standard(const json& entry, const UrlComponents& input) {
  if (!entry.at("expected_match").is_null()) return false;
  if (!entry.contains("expected_obj")) return true;
  const json& standard = entry.at("expected_obj");
  const json empty_components = entry.value("exactly_empty_components", json::array());
  const auto exact_value = [&](const std::string& name) -> std::optional<std::string> {
    for (const json& component : empty_components) {
      if (component == name) return std::string();
    }
    if (standard.contains(name)) return standard.at(name).get<std::string>();
    return std::nullopt;
  };
  const auto path = exact_value("pathname");
  if (path && (path->empty() || *path == "/") && input.pathname != *path) return true;
  const auto search = exact_value("search");
  if (search && search->empty() && !input.search.empty()) return true;
  const auto hash = exact_value("hash");
  return hash && hash->empty() && !input.hash.empty();
}

TEST(UrlPatternConformance, SelectedCasesOfTheTestDataPass) {
  const json cases = load_cases();
  int selected = 0;
  int passed = 0;
  for (const json& entry : cases) {
    if (!entry.is_object() || entry.value("expected_obj", json()) == "error") continue;
    const auto text = constructor_string(entry);
    if (!text || !entry.contains("expected_match")) continue;
    const auto pattern = parse_url_pattern(*text);
    if (!pattern) continue;  // uses syntax beyond the subset
    const auto url = input_url(entry);
    if (!url) continue;
    std::optional<UrlComponents> components;
    if (url->has_value()) components = url_components(**url);
    if (components && departs_from_standard(entry, *components)) continue;

    ++selected;
    const bool expected = !entry.at("expected_match").is_null();
    const bool actual = components && pattern->matches(*components);
    if (actual == expected) {
      ++passed;
    } else {
      ADD_FAILURE() << *text << " vs " << entry.at("inputs").dump() << ": expected "
                    << (expected ? "a match" : "no match");
    }
  }
  std::cout << "WPT urlpatterntestdata: " << passed << " of " << selected
            << " selected cases pass\n";
  EXPECT_GT(selected, 0);
  EXPECT_EQ(passed, selected);
}

TEST(UrlPatternConformance, RejectsEveryConstructorStringTheStandardRejects) {
  for (const json& entry : load_cases()) {
    if (!entry.is_object() || entry.value("expected_obj", json()) != "error") continue;
    if (const auto text = constructor_string(entry)) {
      EXPECT_FALSE(parse_url_pattern(*text).has_value()) << *text;
    }
  }
}

}  // namespace
}  // namespace trellis::acl
