#!/usr/bin/env bash
# Installs what is missing, builds incrementally and starts the client against the embedded dev game
# server. Arguments go to the client (./run.sh --help lists them). Without a display and without
# arguments, it plays the bundled demo tour headless and says where its screenshots are.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target torvane
client=./build/dev/client/torvane
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shots="$PWD/build/dev/screenshots"
  "$client" --headless --script client/demo/tour.script --screenshot-dir "$shots"
  echo "No display here: the demo tour ran headless. Screenshots: $shots"
  exit 0
fi
exec "$client" "$@"
