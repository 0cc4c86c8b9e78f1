// ViewBench: the per-frame cost and heap use of each view, and the ImGui frame of the same welfare list.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchHost.h"
#include "bench/BenchScenes.h"
#include "bench/BenchSuites.h"
#include "tests/support/AllocationCounter.h"
#if TORVANE_BENCH_IMGUI
#include "bench/ImGuiWelfarePeer.h"
#endif

namespace {

// Google Benchmark may call this several times with growing iteration counts, so each call sets
// the scene up again before its timed loop.
void viewFrame(benchmark::State& state, const BenchScene* scene) {
  BenchHost& h = benchHost();
  startScene(h, *scene);
  // Opened after startScene, so set-up allocations stay out of the per-frame figures.
  AllocationCounter::Scope heap;
  for (auto _ : state) scene->frame(h);
  AllocationCounter::Reading used = heap.read();
  // Checked after the heap reading, so its own allocations are not counted; a view that stopped
  // drawing would otherwise pass as a cheap one.
  if (!sceneShows(h, *scene))
    state.SkipWithError(("the view no longer shows \"" + std::string(scene->shows) + "\"").c_str());
  // kAvgIterations divides the total by the iterations: 3000 bytes over 1000 frames shows as 3.
  state.counters["bytes/frame"] =
      benchmark::Counter(static_cast<double>(used.bytes), benchmark::Counter::kAvgIterations);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(used.count), benchmark::Counter::kAvgIterations);
  state.counters["commands"] = static_cast<double>(h.backend.commands().size());
}

#if TORVANE_BENCH_IMGUI
void imguiFrame(benchmark::State& state, const BenchScene* scene) {
  BenchHost& h = benchHost();
  startScene(h, *scene);  // the same records, layout, scroll offset and hover position
  // Static, so one peer serves every scene and repeated call; the untimed frames below let it take
  // up the new scene first.
  static ImGuiWelfarePeer peer;
  for (int i = 0; i < 10; ++i) peer.frame();
  for (auto _ : state) peer.frame();
  state.counters["vertices"] = peer.vertices();
  state.counters["rows"] = peer.rowsSubmitted();
}
#endif

}  // namespace

void registerViewBenchmarks() {
  // The registered pointer is used after this function returns, so the scene list must outlive the
  // benchmark run.
  for (const BenchScene& s : benchScenes())
    benchmark::RegisterBenchmark(("view/" + s.name).c_str(), viewFrame, &s)->Unit(benchmark::kMicrosecond);
#if TORVANE_BENCH_IMGUI
  for (const BenchScene& s : benchScenes()) {
    // rfind from position 0 is a prefix test: "welfare/x" gives 0, any other name npos.
    if (s.name.rfind("welfare/", 0) != 0) continue;
    benchmark::RegisterBenchmark(("imgui/" + s.name).c_str(), imguiFrame, &s)->Unit(benchmark::kMicrosecond);
  }
#endif
}
