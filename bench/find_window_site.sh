#!/usr/bin/env bash
# The Find window on a real documentation site. Serves the HTML folder ROOT
# (default: the Debian python3-doc manual) with nginx on loopback, crawls it
# with trellisway-cli into a site map, then runs bench_find_window on that
# map: a search of the titles and bodies of every page for WORD (default
# "function"), printing the results, the time to search and fill the list,
# the longest gap between two turns of the event loop (target < 100 ms) and
# the time of each sort (target < 200 ms). The crawl's page cache and
# settings are the bench's, so the bodies come from the cache; nginx keeps
# serving while the bench runs.
# Needs nginx (Debian nginx-light).
#
# Usage: [ROOT=DIR] [WORD=word] bench/find_window_site.sh [BUILD_DIR]
#        (default build/bench; built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
CLI=$BUILD/src/cli/trellisway-cli
BENCH=$BUILD/bench/bench_find_window
ROOT=${ROOT:-/usr/share/doc/python3-doc/html}
WORD=${WORD:-function}

if [ ! -d "$ROOT" ]; then
    echo "find_window_site.sh: $ROOT is missing (apt-get install python3-doc, or set ROOT)" >&2
    exit 2
fi
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_BENCH=ON -DTW_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target trellisway-cli bench_find_window >/dev/null

BASE=${BENCH_DIR:-/dev/shm}
[ -d "$BASE" ] && [ -w "$BASE" ] || BASE=${TMPDIR:-/tmp}
WORK=$(mktemp -d "$BASE/tw-bench-find-site.XXXXXX")
. scripts/nginx-serve.sh
cleanup() {
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

# One private home for the crawl and the window: settings, cache, runtime.
for variable in XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR; do
    mkdir -p "$WORK/$variable"
    chmod 700 "$WORK/$variable"
    export "$variable=$WORK/$variable"
done

mkdir -p "$WORK/nginx"
nginx_start "$(realpath "$ROOT")" "$WORK/nginx"
MAP=$WORK/site.web
start=$(date +%s%N)
"$CLI" crawl --agents 1,4 --save-map "$MAP" "http://127.0.0.1:$NGINX_PORT/index.html" >"$WORK/crawl.txt"
end=$(date +%s%N)
echo "pages_crawled: $(wc -l <"$WORK/crawl.txt")"
echo "crawl_ms: $(((end - start) / 1000000))"
"$BENCH" --map "$MAP" "$WORD"
