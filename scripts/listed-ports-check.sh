#!/usr/bin/env bash
# Runs the debug suite while another program holds the built-in server list's loopback ports: no test
# may connect to them or fail because they are taken. Arguments go to ctest (default: -LE long).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j "${JOBS:-8}"
list=$(sed -n 's/^TORVANE_SERVER_LIST:STRING=//p' build/dev/CMakeCache.txt)
ports=$(echo "$list" | tr ',' '\n' | awk -F: 'NF == 4 && $2 == "127.0.0.1" { print $3 }')
[ $# -gt 0 ] || set -- -LE long
# shellcheck disable=SC2086
exec build/dev/tests/port_watch $ports -- ctest --preset dev -j "${JOBS:-8}" "$@"
