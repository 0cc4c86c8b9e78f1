#!/usr/bin/env bash
# Builds the benchmark suite in release mode and runs it. The goals table of the run is printed last
# and kept in build/release/bench/goals.md; every figure is in build/release/bench/results.json.
# Extra arguments go to the benchmark (for example --benchmark_filter=view/welfare); the goals take the
# median of the repetitions.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target torvane_bench -j "$(nproc)"
out=build/release/bench
# Five runs of each benchmark: the goals take the median, which a busy machine disturbs less.
"$out/torvane_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/results.json" --benchmark_out_format=json --goals_out="$out/goals.md" "$@"
