#!/usr/bin/env bash
# Builds the web page (build/web: index.html, mirn.js, mirn.wasm) and serves it on this machine at
# http://127.0.0.1:8000 until interrupted. The folder works the same from any static file server.
#   scripts/web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8000}
scripts/deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)" --target mirn
echo "mirn is at http://127.0.0.1:$port/ (open it in a browser; Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
