#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan, UBSan, libFuzzer) in build/fuzz and runs every target for
# SECONDS seconds, as many at once as there are cores. Fails on any crash, leak, time-out (1 s per
# input) or out-of-memory (512 MB). Usage: fuzz/run.sh SECONDS [TARGET...]
# The committed seeds in fuzz/corpus/<target> are read; what a run finds goes to build/fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
[[ $seconds =~ ^[0-9]+$ ]] || { echo "fuzz/run.sh: SECONDS must be a whole number" >&2; exit 2; }

cxx=""
for c in clang++-14 clang++; do
  if command -v "$c" >/dev/null; then cxx=$(command -v "$c"); break; fi
done
[[ -n $cxx ]] || { echo "fuzz/run.sh: clang++ not found" >&2; exit 2; }
cc=${cxx/clang++/clang}

build=$root/build/fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_COMPILER="$cc" -DTORVANE_FUZZ=ON -DTORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)"

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for exe in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi
logs=$build/logs
mkdir -p "$logs" "$build/artifacts"
rm -f "$logs"/*.log

run_one() {
  local t=$1 seconds=$2 build=$3 root=$4
  mkdir -p "$build/corpus/$t"
  # Each target in its own folder: the record store and server list targets write files there.
  mkdir -p "$build/work/$t"
  cd "$build/work/$t"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=512 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$build/corpus/$t" "$root/fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1
}
export -f run_one

# A smaller quarantine keeps the 1 MB frames of the frame reader's cap check inside the memory limit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}
start=$(date +%s)
jobs=$(nproc)
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@" || echo "{}" >>"$0/logs/failed"' \
  "$build" {} "$seconds" "$build" "$root" || status=1
wall=$(( $(date +%s) - start ))

printf '%-18s %12s %10s %8s  %s\n' target runs exec/s cov result
for t in "${targets[@]}"; do
  log=$logs/$t.log
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | head -1 | grep -o '[0-9]*$' || true)
  eps=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | head -1 | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  result=ok
  if grep -qE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:|invariant broken' "$log" ||
    ! grep -q 'Done [0-9]* runs' "$log"; then
    result="FAILED (see $log)"
    status=1
  fi
  printf '%-18s %12s %10s %8s  %s\n' "$t" "${runs:-?}" "${eps:-?}" "${cov:-?}" "$result"
done
if [[ -f $logs/failed ]]; then
  status=1
  rm -f "$logs/failed"
fi
echo "fuzz: ${#targets[@]} targets, ${seconds} s each, ${wall} s wall"
exit $status
