#!/usr/bin/env bash
# Makes docs/screenshots/ from the demo tour (client/demo/tour.script): builds the client, plays the
# tour headless against the embedded dev server with a data folder of its own, and keeps its
# screenshots. The README shows them; run this again when the screens change.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev -j "${JOBS:-8}" --target torvane
out=docs/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
rm -f "$out"/*.png
XDG_DATA_HOME="$data" ./build/dev/client/torvane --embedded-any-port --headless --zoom 1 --script client/demo/tour.script \
  --screenshot-dir "$out"
ls "$out"
