#!/usr/bin/env bash
# Builds the viewer (optimised) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
echo "mirn: the viewer is not built yet; only the world and renderer libraries exist so far."
exit 1
