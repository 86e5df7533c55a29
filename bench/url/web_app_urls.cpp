/*
 * Builds a repeatable list of URLs for the parse benchmark. A single Random with a fixed start
 * state feeds every choice: the loop draws the kind of host first, then append_path_query_fragment
 * draws the rest from the same generator. Each draw moves that shared state on, so adding,
 * dropping or reordering one shifts the draws of all later URLs.
 */
#include "bench/url/web_app_urls.hpp"

#include <array>
#include <cstdint>

namespace brindell::bench {
namespace {

// SplitMix64: a fixed sequence on every platform, unlike the standard distributions.
class Random {
 public:
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
  }
  // A number in [low, high].
  std::size_t between(std::size_t low, std::size_t high) {
    // Both ends are included: between(0, 3) takes next() % 4. low must not be above high, or the
    // unsigned subtraction wraps around.
    return low + static_cast<std::size_t>(next() % (high - low + 1));
  }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& items) {
    return items[between(0, N - 1)];
  }

 private:
  std::uint64_t state_ = 0x42;
};

constexpr std::string_view kBase64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr std::array<std::string_view, 6> kPaths = {
    "/", "/widget", "/auth/confirm", "/rooms/", "/settings/notifications", "/api/v1/sessions/"};
constexpr std::array<std::string_view, 5> kFragments = {"top", "/inbox", "section-3", "access",
                                                        "widget"};
// The first literal is split after \xBC because a hex escape swallows every hex digit that
// follows, and the "c" of "cher" is one.
constexpr std::array<std::string_view, 5> kNonAsciiHosts = {
    "b\xC3\xBC" "cher.example", "m\xC3\xBCnchen.brindell.example",
    "\xE4\xBE\x8B\xE3\x81\x88.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
    "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.example",
    "caf\xC3\xA9.brindell.example"};

void append_path_query_fragment(std::string& url, Random& random) {
  const std::string_view path = random.pick(kPaths);
  url.append(path);
  // "/rooms/" gets a number, as in "/rooms/417"; the size check leaves the bare "/" alone.
  if (path.back() == '/' && path.size() > 1) url.append(std::to_string(random.between(1, 99999)));
  url.append("?token_hash=");
  const std::size_t length = random.between(40, 60);
  for (std::size_t i = 0; i < length; ++i) url.push_back(kBase64Url[random.between(0, 63)]);
  if (random.between(0, 3) == 0) url.append("&type=magiclink");
  url.push_back('#');
  url.append(random.pick(kFragments));
}

}  // namespace

std::vector<std::string> generate_web_app_urls(std::size_t count, std::string_view host) {
  Random random;
  std::vector<std::string> urls;
  urls.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string url;
    // With 100 equally likely values the limits below read as percentages: 82 for the given host,
    // then 6 each for IPv4, IPv6 and non-ASCII hosts.
    const std::size_t kind = random.between(0, 99);
    if (kind < 82) {
      url.append("https://").append(host);
    } else if (kind < 88) {
      url.append("http://192.168.")
          .append(std::to_string(random.between(0, 255)))
          .append(".")
          .append(std::to_string(random.between(1, 254)))
          .append(":8080");
    } else if (kind < 94) {
      // At most four decimal digits, which also form one valid hexadecimal group of the address.
      url.append("https://[2001:db8::").append(std::to_string(random.between(1, 9999))).append("]");
    } else {
      url.append("https://").append(random.pick(kNonAsciiHosts));
    }
    append_path_query_fragment(url, random);
    urls.push_back(std::move(url));
  }
  return urls;
}

}  // namespace brindell::bench
