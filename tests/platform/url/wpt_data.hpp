#pragma once
// Reading the web-platform-tests URL data kept in tests/fixtures/wpt/.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace brindell::testing {

// The value of the four hexadecimal digits at text[i], or -1.
inline long hex4(std::string_view text, std::size_t i) {
  if (i + 4 > text.size()) return -1;
  long value = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    const char c = text[k];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// JSON text with every escape of a lone surrogate ("\ud800" not followed by a low surrogate, or a
// low one alone) written as "\ufffd": a browser's string conversion makes that U+FFFD before the
// URL parser sees it, and the JSON reader refuses lone surrogates.
inline std::string replace_lone_surrogates(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out.push_back(text[i]);
      continue;
    }
    if (text[i + 1] != 'u') {  // another escape, copied whole so that "\\u" stays text
      out.append(text.substr(i, 2));
      ++i;
      continue;
    }
    const long unit = hex4(text, i + 2);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && text.substr(i + 6, 2) == "\\u" && hex4(text, i + 8) >= 0xDC00 &&
        hex4(text, i + 8) <= 0xDFFF) {
      out.append(text.substr(i, 12));  // a pair
      i += 11;
    } else if (high || low) {
      out.append("\\ufffd");
      i += 5;
    } else {
      out.append(text.substr(i, 2));
      ++i;
    }
  }
  return out;
}

// One file of the data, parsed; null (with a failed expectation) when it cannot be read.
inline nlohmann::json load_wpt_data(const char* name) {
  const std::string path = std::string(BRINDELL_SOURCE_DIR "/tests/fixtures/wpt/") + name;
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << "cannot read " << path;
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return nlohmann::json::parse(replace_lone_surrogates(text), nullptr, /*allow_exceptions=*/false);
}

}  // namespace brindell::testing
