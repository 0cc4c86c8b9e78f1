#!/usr/bin/env bash
# Builds the test programs that run threads (the connection's reader, the dev server, the client with
# its embedded server) under ThreadSanitizer and runs their tests, one process per test as usual.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(server_tests e2e_steady_tests)
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc)" --target "${targets[@]}"
# The suites of those programs, as a ctest name pattern: ^(Suite1|Suite2)\.
suites=()
for t in "${targets[@]}"; do
  exe=$(find build/tsan/tests -type f -name "$t" -perm -u+x | head -n 1)
  [ -n "$exe" ] || { echo "threaded-tests: $t was not built" >&2; exit 1; }
  while IFS= read -r s; do suites+=("${s%.}"); done < <("$exe" --gtest_list_tests | grep -E '^[A-Za-z_][A-Za-z0-9_/]*\.$')
done
pattern="^($(IFS='|'; echo "${suites[*]}"))\\."
ctest --preset tsan -j "$(nproc)" -R "$pattern"
