#!/usr/bin/env bash
# Installs what is missing, builds incrementally and starts the client. Arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target torvane
exec ./build/dev/client/torvane "$@"
