// Parses every input of the web-platform-tests URL data (against its base where it has one)
// and reports the time per URL.

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
