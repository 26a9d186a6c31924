#!/usr/bin/env bash
# Installs the dependencies, builds Trellisway from scratch and serves the
# example site (examples/site) with nginx on a free loopback port. With a
# display (DISPLAY or WAYLAND_DISPLAY set) it starts the window, whose
# Open Site command takes the address printed here; without one it runs the
# main job headless: trellisway-cli crawls the site and lists every page.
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

nginx_start "$PWD/examples/site" "$WORK/nginx" 18080
PORT=$NGINX_PORT

ADDRESS="http://127.0.0.1:$PORT/index.html"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "The example site is at $ADDRESS: open it with File > Open Site (Ctrl+O)."
    ./build/run/trellisway
    exit 0
fi

# A fresh cache folder, so every page really is fetched.
./build/run/src/cli/trellisway-cli crawl --links --cache-dir "$WORK/cache" "$ADDRESS"
