// Parses every input of the web-platform-tests URL data (against its base where it has one),
// and 10,000 generated URLs of the web application, reporting the time per URL.
// Goal for the web application's URLs: under 150 ns per all-ASCII URL, and no allocation beyond
// the result's own buffer (allocs_per_url 1).

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/url/allocation_count.hpp"
#include "bench/url/web_app_urls.hpp"
#include "platform/url/url.hpp"

namespace {

using trellis::url::parse_url;
using trellis::url::Url;

struct Input {
  std::string text;
  std::optional<Url> base;
};

std::vector<Input> load_inputs() {
  std::ifstream file(BRINDELL_SOURCE_DIR "/tests/fixtures/wpt/urltestdata.json");
  const auto cases = nlohmann::json::parse(file);
  std::vector<Input> inputs;
  for (const auto& c : cases) {
    if (!c.is_object()) continue;
    Input input{c.at("input").get<std::string>(), std::nullopt};
    if (c.at("base").is_string()) {
      auto base = parse_url(c.at("base").get<std::string>());
      if (base) input.base = std::move(*base);
    }
    inputs.push_back(std::move(input));
  }
  return inputs;
}

void BM_ParseWptInputs(benchmark::State& state) {
  const std::vector<Input> inputs = load_inputs();
  for (auto _ : state) {
    for (const auto& input : inputs) {
      auto url = parse_url(input.text, input.base ? &*input.base : nullptr);
      benchmark::DoNotOptimize(url);
    }
  }
  const auto urls = static_cast<std::int64_t>(inputs.size());
  state.SetItemsProcessed(state.iterations() * urls);
  // The inverse of the rate is the time per URL, printed with its unit (such as "450ns").
  state.counters["per_url"] = benchmark::Counter(
      static_cast<double>(urls),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseWptInputs)->Unit(benchmark::kMicrosecond);

enum class Hosts : std::uint8_t { all, ascii, non_ascii };

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::vector<std::string> web_app_urls(Hosts hosts) {
  std::vector<std::string> urls;
  for (auto& url : brindell::bench::generate_web_app_urls(10000, BRINDELL_WEB_APP_HOST)) {
    if (hosts == Hosts::all || is_ascii(url) == (hosts == Hosts::ascii)) {
      urls.push_back(std::move(url));
    }
  }
  return urls;
}

void BM_ParseWebAppUrls(benchmark::State& state, Hosts hosts) {
  const std::vector<std::string> urls = web_app_urls(hosts);
  // One untimed pass first: it checks that every URL parses and counts what parsing allocates.
  const std::size_t allocations_before = brindell::bench::allocation_count();
  for (const auto& url : urls) {
    auto parsed = parse_url(url);
    if (!parsed) {
      state.SkipWithError(("does not parse: " + url).c_str());
      return;
    }
    benchmark::DoNotOptimize(parsed);
  }
  const std::size_t allocations = brindell::bench::allocation_count() - allocations_before;
  for (auto _ : state) {
    for (const auto& url : urls) {
      auto parsed = parse_url(url);
      benchmark::DoNotOptimize(parsed);
    }
  }
  const auto count = static_cast<double>(urls.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(urls.size()));
  state.counters["urls"] = count;
  state.counters["allocs_per_url"] = static_cast<double>(allocations) / count;
  state.counters["per_url"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_ParseWebAppUrls, all, Hosts::all)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ParseWebAppUrls, ascii, Hosts::ascii)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ParseWebAppUrls, non_ascii, Hosts::non_ascii)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
