#!/usr/bin/env bash
# The window during a large crawl, against the headless crawl. Generates a
# static site of PAGES pages (default 30,000; the page shape of
# bench/crawl.sh: about 8 KB, 20 links, two images) and a site whose start
# page has LINKS links (default 5,000) to small pages, serves both with nginx
# on loopback and, in one run:
#   - crawls the large site with trellisway-cli crawl (agents 1,4, the
#     window's default; fresh cache);
#   - runs bench_window on the same site (fresh cache): pages per second, the
#     longest gap between two turns of the event loop, peak memory per page;
#     then Expand All on the root and selecting the page with LINKS links;
# and prints the figures against their targets: window at least 80 % of the
# headless pages per second, longest gap under 100 ms, Expand All and the
# selection under 200 ms each.
# Needs nginx, python3 and /usr/bin/time (Debian nginx-light, python3, time).
#
# Usage: [PAGES=3000] [LINKS=5000] bench/window.sh [BUILD_DIR]
#        (default build/bench; built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
CLI=$BUILD/src/cli/trellisway-cli
WINDOW=$BUILD/bench/bench_window
PAGES=${PAGES:-30000}
LINKS=${LINKS:-5000}
AGENTS=1,4

if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_BENCH=ON -DTW_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target trellisway-cli bench_window >/dev/null

# Sites and caches in memory (tmpfs) when possible, as bench/crawl.sh does.
BASE=${BENCH_DIR:-/dev/shm}
[ -d "$BASE" ] && [ -w "$BASE" ] || BASE=${TMPDIR:-/tmp}
WORK=$(mktemp -d "$BASE/tw-bench-window.XXXXXX")
. scripts/nginx-serve.sh
cleanup() {
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "generating a site of $PAGES pages and a page with $LINKS links..." >&2
python3 bench/crawl_site.py generate "$WORK/sites/s$PAGES" "$PAGES"
python3 - "$WORK/sites/links" "$LINKS" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
os.makedirs(root, exist_ok=True)
items = "".join('<li><a href="t%05d.html">Target %d</a></li>\n' % (i, i) for i in range(count))
with open(os.path.join(root, "index.html"), "w") as f:
    f.write("<html><head><title>Many links</title></head><body><ul>\n%s</ul></body></html>\n" % items)
for i in range(count):
    with open(os.path.join(root, "t%05d.html" % i), "w") as f:
        f.write("<html><head><title>Target %d</title></head><body><p>target %d</p></body></html>\n" % (i, i))
PY
mkdir -p "$WORK/runtime"
chmod 700 "$WORK/runtime"

nginx_start "$WORK/sites" "$WORK/nginx"
PORT=$NGINX_PORT
START="http://127.0.0.1:$PORT/s$PAGES/index.html"
LINKS_START="http://127.0.0.1:$PORT/links/index.html"

echo "crawling $START with trellisway-cli crawl --agents $AGENTS..." >&2
/usr/bin/time -f "%e %U %S %M" -o "$WORK/time.cli" \
    env XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/xdg-cache" XDG_RUNTIME_DIR="$WORK/runtime" \
    "$CLI" crawl --agents "$AGENTS" --cache-dir "$WORK/cache.cli" "$START" >"$WORK/out.cli" 2>"$WORK/err.cli" || {
    echo "trellisway-cli crawl failed:" >&2
    tail -5 "$WORK/err.cli" >&2
    exit 1
}
read -r cliSeconds cliUser cliSystem cliRss <"$WORK/time.cli"
cliPages=$(wc -l <"$WORK/out.cli")
rm -rf "$WORK/cache.cli"

echo "crawling the same site in the window (bench_window)..." >&2
/usr/bin/time -f "%e %U %S %M" -o "$WORK/time.window" \
    "$WINDOW" "$START" "$WORK/cache.window" "$LINKS_START" "$LINKS" >"$WORK/out.window" 2>"$WORK/err.window" || {
    echo "bench_window failed:" >&2
    tail -5 "$WORK/err.window" >&2
    cat "$WORK/out.window" >&2
    exit 1
}
read -r winWall winUser winSystem winRss <"$WORK/time.window"
value() { sed -n "s/^$1: //p" "$WORK/out.window"; }

winPages=$(value "pages")
winSeconds=$(value "seconds")
winPps=$(value "pages per second")
gap=$(value "longest gap ms")
expandMs=$(value "expand all ms")
selectMs=$(value "select links page ms")
cliPps=$(awk -v n="$cliPages" -v s="$cliSeconds" 'BEGIN { printf "%.1f", n / s }')
ratio=$(awk -v a="$winPps" -v b="$cliPps" 'BEGIN { printf "%.0f", a * 100 / b }')
cliBytes=$(awk -v m="$cliRss" -v n="$cliPages" 'BEGIN { printf "%.0f", m * 1024 / n }')
verdict() { # verdict VALUE LIMIT below|above
    awk -v v="$1" -v l="$2" -v d="$3" 'BEGIN { ok = d == "below" ? v < l : v >= l; print ok ? "met" : "MISSED" }'
}

cat <<REPORT
Window benchmark ($(nproc) CPUs, nginx on 127.0.0.1, site of $PAGES pages, agents $AGENTS)
trellisway-cli crawl: $cliPages pages in ${cliSeconds}s (CPU ${cliUser}s user + ${cliSystem}s system) = $cliPps pages/s
  peak resident memory ${cliRss} kB = $cliBytes bytes per page
window (bench_window, offscreen): $winPages pages ($(value "pages done") done, $(value "pages failed") failed) in ${winSeconds}s = $winPps pages/s
  (whole program: ${winWall}s wall, CPU ${winUser}s user + ${winSystem}s system)
  window / cli pages per second: ${ratio} % (target >= 80 %: $(verdict "$ratio" 80 above))
  longest event-loop gap: ${gap} ms over $(value "probe turns") probe turns (target < 100 ms: $(verdict "$gap" 100 below))
  peak resident memory $(value "peak rss kB") kB = $(value "bytes per page") bytes per page ($(value "crawl bytes per page") above the idle window's $(value "rss before crawl kB") kB)
  tree items: $(value "tree items") after the crawl, $(value "tree items after expand all") after Expand All
Expand All on the root: ${expandMs} ms (target < 200 ms: $(verdict "$expandMs" 200 below))
  command $(value "expand all command ms") ms + event loop $(value "expand all event loop ms") ms + tree repaint $(value "expand all repaint ms") ms; CPU time $(value "expand all cpu ms") ms
Selecting the page with $(value "links listed") links (its site of $((LINKS + 1)) pages crawled in $(value "links site seconds")s): ${selectMs} ms (target < 200 ms: $(verdict "$selectMs" 200 below))
  select $(value "select links page command ms") ms + event loop $(value "select links page event loop ms") ms + list repaint $(value "select links page repaint ms") ms; CPU time $(value "select links page cpu ms") ms
REPORT
