#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite: the debug build with every test
# (the 100,000-frame monkey run included), the same tests under AddressSanitizer +
# UndefinedBehaviorSanitizer (without the long monkey run), the threaded tests under ThreadSanitizer,
# and 30 s of every fuzz target when clang is there. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc)

echo "== debug build and tests"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" -LE long

echo "== threaded tests under ThreadSanitizer"
./scripts/threaded-tests.sh

if command -v clang++-14 >/dev/null 2>&1 || command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz targets, 30 s each"
  ./fuzz/run.sh 30
fi
