// CombatStepBench: one combat step of the dev server's world with 200 characters hunting at once on the
// shipped maps: each one attacks with its best skill whenever a cooldown allows, picks up the drops it
// is given, monsters strike back, die and stand again. An iteration is 100 ms of the world's clock:
// the attacks and pick-ups due in it, then the world's step. The time of the step alone is a counter
// beside it, and so are the p99 of both, for the goal on the server's tick.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHunters.h"
#include "bench/BenchSuites.h"
#include "host/net/HostReader.h"
#include "host/net/HostWriter.h"
#include "server/CombatMessages.h"
#include "server/ServerWorld.h"

#ifndef TORVANE_SERVER_CONTENT_DIR
#define TORVANE_SERVER_CONTENT_DIR "server/content"
#endif

namespace {

constexpr int kStepMs = 100;  // the server's combat step (ServerOptions::combatStepMs)

struct Hunter {
  int charId = 0;
  int mobId = 0;                   // the monster it stands beside
  std::vector<int64_t> readyAtMs;  // per skill of the content
  std::vector<int> drops;          // its drops to pick up
};

// The shipped content with the hunters as its accounts, spread over the zones of the maps that have
// monsters, each one beside a monster; a zone takes as many as come, so that 200 fit the maps.
struct Arena {
  int64_t nowMs = 1'700'000'000'000;
  std::unique_ptr<ServerWorld> world;
  std::vector<Hunter> hunters;
  std::vector<ServerSkill> skills;

  explicit Arena(int count) {
    std::string error;
    auto content = ServerContent::load(TORVANE_SERVER_CONTENT_DIR, error);
    if (!content) throw std::runtime_error("content: " + error);
    const std::vector<BenchHunters::Spot> spots = BenchHunters::spots(*content);
    for (int i = 0; i < count; ++i) {
      const BenchHunters::Spot& s = spots[static_cast<size_t>(i) % spots.size()];
      ServerAccount a;
      a.name = "hunter" + std::to_string(i);
      ServerCharacter& c = a.character;
      c.charId = 60001 + i;
      c.name = "Thợ Săn " + std::to_string(i);
      BenchHunters::equip(c, s);
      c.bag.assign(static_cast<size_t>(c.bagSize), std::nullopt);
      content->accounts.push_back(std::move(a));
      hunters.push_back({c.charId, s.mobId, {}, {}});
    }
    skills = content->skills;
    world = std::make_unique<ServerWorld>(std::move(*content), [this] { return nowMs; });
    for (int i = 0; i < count; ++i) {
      world->enter("hunter" + std::to_string(i));
      hunters[static_cast<size_t>(i)].readyAtMs.assign(skills.size(), 0);
    }
  }

  // The attacks and pick-ups due now; the best skill is the strongest whose cooldown has passed.
  void hunt() {
    std::vector<uint8_t> payload;
    for (Hunter& h : hunters) {
      for (int item : h.drops) {
        payload.clear();
        HostWriter(payload).writeShort(item);
        HostReader r(payload);
        world->handle(h.charId, HostCmd::PICK_ITEM, r);
      }
      h.drops.clear();
      const int best = BenchHunters::strike(skills, h.readyAtMs, nowMs);
      if (best < 0) continue;
      const ServerSkill& s = skills[static_cast<size_t>(best)];
      payload.clear();
      HostWriter w(payload);
      w.writeByte(s.templateId), w.writeByte(0), w.writeInt(h.mobId);
      HostReader r(payload);
      ServerReply rep = world->handle(h.charId, HostCmd::ATTACK, r);
      for (const ServerOut& m : rep.self) {
        if (m.cmd != HostCmd::ITEM_DROPPED) continue;
        HostReader d(m.payload);
        h.drops.push_back(d.readShort());
      }
    }
  }
};

double p99(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

void BM_CombatStep(benchmark::State& state) {
  spdlog::set_level(spdlog::level::err);  // refusals of dead targets are warnings, 200 a step
  Arena arena(static_cast<int>(state.range(0)));
  std::vector<double> whole, stepOnly;
  size_t messages = 0;
  for (auto _ : state) {
    arena.nowMs += kStepMs;
    const auto t0 = std::chrono::steady_clock::now();
    arena.hunt();
    const auto t1 = std::chrono::steady_clock::now();
    ServerReply rep = arena.world->step();
    const auto t2 = std::chrono::steady_clock::now();
    messages += rep.others.size();
    benchmark::DoNotOptimize(rep);
    whole.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    stepOnly.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  spdlog::set_level(spdlog::level::info);
  state.counters["p99_ms"] = p99(whole);
  state.counters["step_p99_ms"] = p99(stepOnly);
  state.counters["tick_ms"] = kStepMs;
  state.counters["step_messages"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kAvgIterations);
}

}  // namespace

void registerCombatBenchmarks() {
  benchmark::RegisterBenchmark("server/combat-step", BM_CombatStep)->Arg(200)->Unit(benchmark::kMicrosecond);
}
