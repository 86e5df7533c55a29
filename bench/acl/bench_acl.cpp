// Goals: building the tables (1,040 label globs, 416 URL patterns and the
// manifests) under 2 ms; one access check under 1 us.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "context/permissions/grants.hpp"
#include "context/settings.hpp"
#include "platform/acl/access_check.hpp"
#include "platform/url/url.hpp"

namespace {

void BM_BuildAccessTables(benchmark::State& state) {
  for (auto _ : state) {
    auto tables = brindell::build_access_tables();
    benchmark::DoNotOptimize(tables);
  }
}
BENCHMARK(BM_BuildAccessTables)->Unit(benchmark::kMicrosecond);

// Page, window and command of one check; the last entry's domain pattern is
// the one a subdomain page reaches after four misses.
void check(benchmark::State& state, std::string_view page, std::string_view window,
           std::string_view command) {
  const auto tables = brindell::build_access_tables();
  const auto url = trellis::url::parse_url(page);
  if (!url) std::abort();
  for (auto _ : state) {
    auto result = trellis::acl::check_command_access(tables, command, *url, window, "");
    benchmark::DoNotOptimize(result);
  }
}

void BM_CheckSubdomainPage(benchmark::State& state) {
  const std::string page = "https://a.b." + std::string(brindell::web_app_domain()) + "/room?x=1#y";
  check(state, page, "widget", "plugin:window|start_dragging");
}
BENCHMARK(BM_CheckSubdomainPage);

void BM_CheckLocalPage(benchmark::State& state) {
  check(state, "trellis://localhost/index.html", "widget", "widget_fit");
}
BENCHMARK(BM_CheckLocalPage);

void BM_CheckRefusedOrigin(benchmark::State& state) {
  check(state, "https://evil.example/", "widget", "widget_fit");
}
BENCHMARK(BM_CheckRefusedOrigin);

}  // namespace

BENCHMARK_MAIN();
