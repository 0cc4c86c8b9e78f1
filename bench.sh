#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them: the suite of views and decoders, then the real
# client's headless frames and the dev server's round trips and fight. The goals table of the run (every
# goal of the suite, the client and the server) is printed last, with the MISSED ones listed again, and
# kept in build/release/bench/goals.md; every figure of the suite is in
# build/release/bench/results.json. The client's per-screen table in docs/performance.md is rewritten
# from the run. Extra arguments go to the suite (for example
# --benchmark_filter=view/welfare); the goals take the median of the repetitions.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target torvane_bench torvane_client_bench torvane_server_bench -j "$(nproc)"
out=build/release/bench
# Five runs of each benchmark: the goals take the median, which a busy machine disturbs less.
# A program that fails leaves a MISSED row in place of its goals, and the others still run.
failed=()
run() {
  local goals=$1
  shift
  rm -f "$goals"
  if ! "$@"; then
    local name
    name=$(basename "$1")
    failed+=("$name")
    echo "| $name ran to its end | exit status 0 | failed (see its output above) | MISSED |" >>"$goals"
  fi
  touch "$goals"
}
run "$out/goals-suite.md" "$out/torvane_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out/results.json" --benchmark_out_format=json \
  --goals_out="$out/goals-suite.md" "$@"
echo
echo "Client frames (headless, 640 x 360, zoom 2, embedded dev server)"
rm -f "$out/figures-client.md" "$out/figures-server.md"
run "$out/goals-client.md" "$out/torvane_client_bench" --frames=600 --goals_out="$out/goals-client.md" \
  --figures_out="$out/figures-client.md"
touch "$out/figures-client.md"
# The per-screen table of docs/performance.md is this run's, written between its two markers, so the
# notes never show figures older than the last run.
doc=docs/performance.md
if [ ! -s "$out/figures-client.md" ]; then
  echo "bench.sh: the client wrote no figures; the table in $doc is left as it was" >&2
elif grep -q '^<!-- client-frames:begin' "$doc" && grep -q '^<!-- client-frames:end' "$doc"; then
  stamp="Written by \`./bench.sh\` on $(date -u '+%Y-%m-%d %H:%M') UTC, load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores."
  awk -v table="$out/figures-client.md" -v stamp="$stamp" '
    /^<!-- client-frames:begin/ { print; print stamp; print ""; while ((getline row < table) > 0) print row; skip = 1; next }
    /^<!-- client-frames:end/ { skip = 0 }
    !skip { print }' "$doc" >"$doc.new"
  mv "$doc.new" "$doc"
else
  echo "bench.sh: the client-frames markers are missing from $doc; its table is left as it was" >&2
fi
echo
echo "Server round trips and the fight over TCP (200 clients each on 127.0.0.1)"
run "$out/goals-server.md" "$out/torvane_server_bench" --goals_out="$out/goals-server.md" \
  --figures_out="$out/figures-server.md"
touch "$out/figures-server.md"
{
  echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M') UTC"
  echo
  cat "$out/goals-suite.md"
  echo
  echo "Client and server"
  echo
  echo "| Goal | Target | Measured | Verdict |"
  echo "|---|---|---|---|"
  cat "$out/goals-client.md" "$out/goals-server.md"
  echo
  cat "$out/figures-client.md"
  echo
  cat "$out/figures-server.md"
} >"$out/goals.md"
echo
echo "Goals"
echo
cat "$out/goals.md"
# Every row of every table whose verdict is MISSED, once more at the end, so none goes unseen.
missed=$(grep -h '| MISSED |' "$out/goals-suite.md" "$out/goals-client.md" "$out/goals-server.md" | cut -d'|' -f2 | sed 's/^ *//; s/ *$//' || true)
echo
if [ -n "$missed" ]; then
  echo "MISSED: $(printf '%s\n' "$missed" | wc -l) goal(s):"
  printf '%s\n' "$missed" | sed 's/^/  - /'
else
  echo "Every goal met."
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
