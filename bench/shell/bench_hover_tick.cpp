// Goal: one hover tick without an event under 5 us of CPU, counting the
// tracker's thread and the event loop's together.

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include "platform/core/application.hpp"
#include "platform/core/main_thread.hpp"
#include "platform/core/window.hpp"
#include "shell/hover_tracker.hpp"
#include "tests/support/headless_app.hpp"

namespace {

// An application with a widget window at (100, 200), 340 x 400, whose event
// loop runs on a thread of its own, as the program's does.
struct RunningApp {
  std::optional<trellis::ApplicationHandle> app;
  trellis::headless::HeadlessDesktop* desktop = nullptr;
  std::thread loop;
};

RunningApp& running_app() {
  static RunningApp running = [] {
    RunningApp started;
    std::promise<std::pair<trellis::ApplicationHandle, trellis::headless::HeadlessDesktop*>> ready;
    auto handed = ready.get_future();
    started.loop = std::thread([&ready] {
      auto builder = trellis::create_application_builder();
      builder.set_setup([](const trellis::ApplicationHandle& app) -> trellis::Status {
        trellis::WindowOptions options;
        options.label = "widget";
        options.position = trellis::LogicalPosition{100, 200};
        options.inner_size = {340, 400};
        auto window = trellis::build_webview_window(app, options);
        if (!window) return std::unexpected(window.error());
        return {};
      });
      auto test_app = brindell::testing::build_headless_app(std::move(builder));
      // Handed over before the loop runs: the requests wait for it.
      ready.set_value({test_app.handle(), test_app.desktop});
      if (trellis::run_until_exit(std::move(test_app.app)) != 0) std::abort();
    });
    auto [app, desktop] = handed.get();
    started.app = app;
    started.desktop = desktop;
    return started;
  }();
  return running;
}

std::int64_t process_cpu_ns() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void report_cpu(benchmark::State& state, std::int64_t begin) {
  const auto spent = process_cpu_ns() - begin;
  state.counters["cpu_ns_per_tick"] = benchmark::Counter(
      static_cast<double>(spent) / static_cast<double>(state.iterations()));
}

void BM_HoverTickNoChange(benchmark::State& state) {
  auto& running = running_app();
  running.desktop->set_cursor({120, 220});
  brindell::HoverState hover;
  brindell::hover_tick(*running.app, hover);  // The one event; every tick after is quiet.
  const auto begin = process_cpu_ns();
  for (auto _ : state) {
    brindell::hover_tick(*running.app, hover);
  }
  report_cpu(state, begin);
}
BENCHMARK(BM_HoverTickNoChange)->Unit(benchmark::kMicrosecond);

void BM_HoverTickWithEvent(benchmark::State& state) {
  auto& running = running_app();
  brindell::HoverState hover;
  double x = 120;
  const auto begin = process_cpu_ns();
  for (auto _ : state) {
    x = x == 120 ? 121 : 120;
    running.desktop->set_cursor({x, 220});
    brindell::hover_tick(*running.app, hover);
  }
  report_cpu(state, begin);
}
BENCHMARK(BM_HoverTickWithEvent)->Unit(benchmark::kMicrosecond);

// One request answered by the event loop, of which a quiet tick makes five:
// the floor that the thread hand-over itself costs.
void BM_EventLoopRequest(benchmark::State& state) {
  auto& running = running_app();
  const auto begin = process_cpu_ns();
  for (auto _ : state) {
    auto answer = trellis::run_on_main_thread<int>(*running.app, [] { return trellis::Result<int>(0); });
    benchmark::DoNotOptimize(answer);
  }
  report_cpu(state, begin);
}
BENCHMARK(BM_EventLoopRequest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& running = running_app();
  trellis::exit_application(*running.app, 0);
  running.app.reset();
  running.loop.join();
  return 0;
}
