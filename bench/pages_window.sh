#!/usr/bin/env bash
# The Pages view on a large generated site. Generates PAGES pages (default
# 100,000) with LINKS links each (default 20; bench/memory_site.py: nested
# folders, long names, cross links), serves them with nginx on loopback and:
#   - runs bench_pages_window (BUILD_DIR): the window explores the site with
#     the Pages view shown, so the table fills live; the longest gap between
#     two turns of the event loop meanwhile, then sorting by every column and
#     filter keystrokes, each until the table has repainted;
#   - when BASE_BUILD_DIR (a build of the commit before the view) is given,
#     runs its bench_window on the same site for the window's peak memory
#     without the view, and reports what the view adds per page.
# Targets: gap < 100 ms, every sort < 300 ms, every keystroke < 100 ms, at
# most 60 bytes per page added.
#
# Usage: [PAGES=100000] [LINKS=20] bench/pages_window.sh BUILD_DIR [BASE_BUILD_DIR]
# Both builds need -DTW_BENCH=ON (bench_pages_window, bench_window).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:?usage: bench/pages_window.sh BUILD_DIR [BASE_BUILD_DIR]}
BASE=${2:-}
PAGES=${PAGES:-100000}
LINKS=${LINKS:-20}
. bench/bench-common.sh
bench_work_dir pages
. scripts/nginx-serve.sh
cleanup() {
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "generating $PAGES pages with $LINKS links each..." >&2
python3 bench/memory_site.py "$WORK/site" "$PAGES" "$LINKS"
nginx_start "$WORK/site" "$WORK/nginx" "${FIRST_PORT:-18520}"
START="http://127.0.0.1:$NGINX_PORT/index.html"

echo "exploring in the window with the Pages view shown..." >&2
"$BUILD/bench/bench_pages_window" "$START" "$WORK/cache" >"$WORK/pages" 2>"$WORK/pages.err" || {
    echo "bench_pages_window failed" >&2
    tail -3 "$WORK/pages.err" >&2
    exit 1
}
value() { sed -n "s/^$2: //p" "$WORK/$1"; }
echo "Pages view benchmark ($(nproc) CPUs, $PAGES pages x $LINKS links, offscreen)"
echo "  crawl with the view: $(value pages "pages") pages, $(value pages "rows") rows," \
    "$(value pages "pages per second") pages/s, longest event-loop gap $(value pages "longest gap ms") ms (target < 100)"
echo "  longest sort $(value pages "longest sort ms") ms (target < 300);" \
    "longest filter keystroke $(value pages "longest filter ms") ms (target < 100)"
grep -E "^(sort|filter) " "$WORK/pages" | sed 's/^/    /'
if [ -n "$BASE" ]; then
    echo "exploring in the base build's window (no Pages view)..." >&2
    rm -rf "$WORK/cache"
    "$BASE/bench/bench_window" "$START" "$WORK/cache" >"$WORK/base" 2>"$WORK/base.err" || {
        echo "the base bench_window failed" >&2
        tail -3 "$WORK/base.err" >&2
        exit 1
    }
    echo "  base window: $(value base "pages per second") pages/s," \
        "longest event-loop gap $(value base "longest gap ms") ms"
    with=$(value pages "peak rss kB")
    without=$(value base "peak rss kB")
    pages=$(value pages "pages")
    echo "  peak memory: $with kB with the view, $without kB without" \
        "= $(awk -v a="$with" -v b="$without" -v p="$pages" 'BEGIN { printf "%.1f", (a - b) * 1024 / p }')" \
        "bytes per page added (target <= 60)," \
        "$(awk -v a="$with" -v b="$without" -v p="$pages" -v l="$LINKS" 'BEGIN { printf "%.1f", (a - b) * 1024 / (p * l + 1) }')" \
        "bytes per stored link"
fi
