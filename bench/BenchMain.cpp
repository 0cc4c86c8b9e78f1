// The benchmark's main: runs the suites, then checks the performance goals against the figures of
// this run and prints them as the table docs/performance.md keeps (also written to --goals_out=PATH).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSuites.h"

namespace {

struct Figure {
  double seconds = 0;  // real time per iteration
  std::map<std::string, double> counters;
};

// The console report as usual, keeping every figure for the goals: the median of repetitions when
// the run repeats, else the one run.
class GoalReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && r.run_type != Run::RT_Iteration) continue;
      const std::string name = baseName(r);
      if (!median && medians_.count(name)) continue;
      if (median) medians_.insert(name);
      Figure f;
      f.seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      for (const auto& [counter, c] : r.counters) f.counters[counter] = c.value;
      figures[name] = f;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Figure> figures;

 private:
  // The registered name, without the repetition and aggregate suffixes.
  static std::string baseName(const Run& r) {
    return r.run_name.args.empty() ? r.run_name.function_name : r.run_name.function_name + "/" + r.run_name.args;
  }
  std::set<std::string> medians_;
};

// v with the given number of decimals.
std::string num(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}
std::string micros(double seconds) { return num(seconds * 1e6, 2) + " µs"; }

class Goals {
 public:
  explicit Goals(const std::map<std::string, Figure>& f) : f_(f) {}

  std::optional<double> time(const std::string& name) const {
    auto it = f_.find(name);
    if (it == f_.end()) return std::nullopt;
    return it->second.seconds;
  }
  std::optional<double> counter(const std::string& name, const std::string& c) const {
    auto it = f_.find(name);
    if (it == f_.end()) return std::nullopt;
    auto ct = it->second.counters.find(c);
    if (ct == it->second.counters.end()) return std::nullopt;
    return ct->second;
  }

  // A goal "a <= limit * b" (or ">=" when atLeast) on two timed benchmarks.
  void ratio(const std::string& goal, const std::string& a, const std::string& b, double limit, bool atLeast,
             const std::string& target) {
    auto ta = time(a), tb = time(b);
    if (!ta || !tb) return row(goal, target, "not run", "—");
    double r = *ta / *tb;
    bool met = atLeast ? r >= limit : r <= limit;
    row(goal, target, micros(*ta) + " / " + micros(*tb) + " = " + num(r, 3), met ? "met" : "MISSED");
  }

  void row(const std::string& goal, const std::string& target, const std::string& measured,
           const std::string& verdict) {
    out_ << "| " << goal << " | " << target << " | " << measured << " | " << verdict << " |\n";
  }

  std::ostringstream& out() { return out_; }
  const std::map<std::string, Figure>& figures() const { return f_; }

 private:
  const std::map<std::string, Figure>& f_;
  std::ostringstream out_;
};

std::string goalsTable(const std::map<std::string, Figure>& figures) {
  Goals g(figures);
  auto& out = g.out();
  out << "| Goal | Target | Measured | Verdict |\n|---|---|---|---|\n";

  g.ratio("Welfare panel, 255 milestones, ours / ImGui's equivalent frame", "view/welfare/255", "imgui/welfare/255",
          0.5, false, "≤ 0.5");
  g.ratio("News board, 2,700-line article / 200-line article", "view/news/2700", "view/news/200", 1.5, false, "≤ 1.5");
  g.ratio("Welfare panel, 255 milestones / 10 milestones", "view/welfare/255", "view/welfare/10", 1.5, false, "≤ 1.5");
  g.ratio("Welfare panel with a hover popup, 255 / 10 milestones", "view/welfare/255/hover", "view/welfare/10/hover",
          1.5, false, "≤ 1.5");

  // Heap per steady frame, over every view.
  double worst = 0;
  int views = 0;
  std::string offenders;
  for (const auto& [name, fig] : figures) {
    if (name.rfind("view/", 0) != 0) continue;
    ++views;
    auto it = fig.counters.find("bytes/frame");
    double b = it == fig.counters.end() ? 0 : it->second;
    worst = std::max(worst, b);
    if (b > 0) offenders += (offenders.empty() ? "" : ", ") + name + " " + num(b, 1) + " B";
  }
  if (views == 0)
    g.row("Heap allocated per steady frame, every view", "0 bytes", "not run", "—");
  else
    g.row("Heap allocated per steady frame, every view", "0 bytes",
          offenders.empty() ? "0 bytes in all " + std::to_string(views) + " views" : offenders,
          worst == 0 ? "met" : "MISSED");

  // Decoding against memcpy: a ratio of speeds, so memcpy's time over the decoder's.
  auto dec = g.time("decode/welfare/255x255"), cpy = g.time("memcpy/welfare/255x255");
  if (dec && cpy) {
    double r = *cpy / *dec;
    auto bytes = g.counter("decode/welfare/255x255", "bytes").value_or(0);
    g.row("Welfare message 255 tabs × 255 milestones decodes at ≥ 1/30 of memcpy speed", "≥ 1/30 (0.033)",
          num(bytes / *dec / 1e6, 0) + " MB/s vs memcpy " + num(bytes / *cpy / 1e6, 0) + " MB/s = 1/" + num(1 / r, 1),
          r >= 1.0 / 30 ? "met" : "MISSED");
  } else {
    g.row("Welfare message 255 tabs × 255 milestones decodes at ≥ 1/30 of memcpy speed", "≥ 1/30", "not run", "—");
  }

  // The first message of a run has no old records to write over: every record is allocated.
  const std::string firstGoal =
      "The first 255 × 255 welfare message of a run, into an empty list, at ≥ 1/60 of memcpy speed";
  auto first = g.time("decode-first/welfare/255x255");
  if (first && cpy) {
    auto bytes = g.counter("decode-first/welfare/255x255", "bytes").value_or(0);
    auto allocs = g.counter("decode-first/welfare/255x255", "allocs").value_or(0);
    g.row(firstGoal, "≥ 1/60 (0.017)",
          num(bytes / *first / 1e6, 0) + " MB/s = 1/" + num(*first / *cpy, 1) + " of memcpy, " + num(allocs, 0) +
              " allocations",
          *cpy / *first >= 1.0 / 60 ? "met" : "MISSED");
  } else {
    g.row(firstGoal, "≥ 1/60", "not run", "—");
  }

  // Cut short: the time per byte read stays that of the whole message.
  std::vector<std::pair<std::string, double>> perByte;
  if (dec) perByte.push_back({"whole", *dec / g.counter("decode/welfare/255x255", "bytes").value_or(1)});
  for (const char* cut : {"10%", "50%", "90%"}) {
    std::string name = std::string("decode-cut/welfare/255x255/") + cut;
    auto t = g.time(name);
    auto b = g.counter(name, "bytes");
    if (t && b && *b > 0) perByte.push_back({cut, *t / *b});
  }
  if (perByte.size() >= 2) {
    double lo = perByte[0].second, hi = lo;
    std::string list;
    for (const auto& [label, ns] : perByte) {
      lo = std::min(lo, ns), hi = std::max(hi, ns);
      list += (list.empty() ? "" : ", ") + label + " " + num(ns * 1e9, 2) + " ns/B";
    }
    g.row("A cut-short 255 × 255 message fails in time proportional to the bytes read",
          "time per byte read within 1.5× across cuts", list + "; spread " + num(hi / lo, 2) + "×",
          hi / lo <= 1.5 ? "met" : "MISSED");
  } else {
    g.row("A cut-short 255 × 255 message fails in time proportional to the bytes read", "proportional", "not run", "—");
  }
  // The server's combat step: everything due in one tick of 200 hunters, against the tick itself.
  auto stepP99 = g.counter("server/combat-step/200", "p99_ms");
  auto tick = g.counter("server/combat-step/200", "tick_ms");
  const std::string stepGoal = "Server combat step, 200 clients hunting (attacks, drops, monsters' hits): p99";
  if (stepP99 && tick) {
    auto alone = g.counter("server/combat-step/200", "step_p99_ms").value_or(0);
    g.row(stepGoal, "≤ 10 % of the " + num(*tick, 0) + " ms tick",
          num(*stepP99, 3) + " ms = " + num(*stepP99 / *tick * 100, 2) + " % (the monsters' step alone " +
              num(alone, 3) + " ms)",
          *stepP99 <= 0.1 * *tick ? "met" : "MISSED");
  } else {
    g.row(stepGoal, "≤ 10 % of the tick", "not run", "—");
  }
  // The client's frames and the server's round trips have programs of their own
  // (torvane_client_bench, torvane_server_bench), which bench.sh runs after this one.

  // Our welfare frame against ImGui's, per row count.
  out << "\n| Welfare rows | Ours | ImGui | Ours / ImGui |\n|---|---|---|---|\n";
  for (const char* rows : {"10", "50", "255", "10/hover", "50/hover", "255/hover"}) {
    auto ours = g.time(std::string("view/welfare/") + rows), theirs = g.time(std::string("imgui/welfare/") + rows);
    if (!ours || !theirs) continue;
    out << "| " << rows << " | " << micros(*ours) << " | " << micros(*theirs) << " | " << num(*ours / *theirs, 3)
        << " |\n";
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  // Our one flag; the rest is the benchmark library's.
  std::string goalsOut;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--goals_out=", 12) == 0)
      goalsOut = argv[i] + 12;
    else
      args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

  registerViewBenchmarks();
  registerDecodeBenchmarks();
  registerCombatBenchmarks();
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::string table = goalsTable(reporter.figures);
  std::cout << "\nGoals\n\n" << table << std::flush;
  if (!goalsOut.empty()) {
    std::ofstream f(goalsOut);
    f << table;
    if (!f) {
      std::cerr << "cannot write " << goalsOut << "\n";
      return 1;
    }
  }
  return 0;
}
