#!/usr/bin/env bash
# The crawl of a large site on a quiet machine and beside busy neighbours:
# generates the static site of bench/crawl.sh (20,000 pages by default),
# serves it with nginx on loopback and crawls it with trellisway-cli (4
# background agents) once alone and once while BUSY processes (default 2)
# spin on the processors. Reports wall and processor seconds and the
# context switches of each crawl (voluntary: waits for the network or a lock;
# involuntary: the processor taken away), and the slowdown.
# Needs nginx, python3 and /usr/bin/time.
#
# Usage: bench/crawl_under_load.sh [BUILD_DIR]   (PAGES=N, BUSY=N, FIRST_PORT=N)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
PAGES=${PAGES:-20000}
BUSY=${BUSY:-2}
. bench/bench-common.sh
bench_cli "$BUILD"

bench_work_dir load
. scripts/nginx-serve.sh
BUSY_PIDS=()
stop_busy() {
    for pid in "${BUSY_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    BUSY_PIDS=()
}
cleanup() {
    stop_busy
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
echo "generating a site of $PAGES pages..." >&2
python3 bench/crawl_site.py generate "$WORK/sites/s$PAGES" "$PAGES"
mkdir -p "$WORK/runtime"
nginx_start "$WORK/sites" "$WORK/nginx" "${FIRST_PORT:-18080}"

crawl() { # crawl NAME
    /usr/bin/time -f "%e %U %S %w %c" -o "$WORK/time.$1" env XDG_CONFIG_HOME="$WORK/config" \
        XDG_RUNTIME_DIR="$WORK/runtime" "$CLI" crawl --agents 1,4 --cache-dir "$WORK/cache.$1" \
        "http://127.0.0.1:$NGINX_PORT/s$PAGES/index.html" >/dev/null 2>"$WORK/err.$1"
    rm -rf "$WORK/cache.$1"
}
report() { # report NAME LABEL
    read -r wall user sys voluntary involuntary <"$WORK/time.$1"
    echo "  $2: ${wall}s wall, ${user}s user + ${sys}s system, $voluntary voluntary and $involuntary involuntary switches"
    grep -h "pages:" "$WORK/err.$1" | sed 's/^/    /'
}

crawl quiet
for _ in $(seq "$BUSY"); do
    python3 -c 'while True: pass' &
    BUSY_PIDS+=($!)
done
crawl busy
stop_busy
echo "Crawl under load ($(nproc) CPUs, nginx on 127.0.0.1, site of $PAGES pages, 4 agents)"
report quiet "alone                "
report busy "beside $BUSY busy loops   "
echo "  slowdown: $(awk -v a="$(cut -d' ' -f1 "$WORK/time.busy")" -v b="$(cut -d' ' -f1 "$WORK/time.quiet")" \
    'BEGIN { printf "%.1f", a / b }') times"
