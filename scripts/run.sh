#!/usr/bin/env bash
# Installs the dependencies, builds Trellisway from scratch and runs its main
# job headless: nginx serves the example site (examples/site) on a free
# loopback port, and trellisway-cli crawls it and lists every page found.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
rm -rf build/run
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF
cmake --build build/run

. scripts/nginx-serve.sh
WORK=$(mktemp -d "${TMPDIR:-/tmp}/trellisway-run.XXXXXX")
cleanup() {
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

PORT=$(nginx_free_port 18080)
nginx_start "$PWD/examples/site" "$WORK/nginx" "$PORT"

# A fresh cache folder, so every page really is fetched.
./build/run/src/cli/trellisway-cli crawl --links --cache-dir "$WORK/cache" "http://127.0.0.1:$PORT/index.html"
