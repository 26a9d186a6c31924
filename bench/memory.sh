#!/usr/bin/env bash
# Memory per stored link on a large generated documentation site, and the
# speed that goes with it. Generates a site of PAGES pages (default 20,000)
# with LINKS links each (default 60; nested folders, long file names,
# fragments: bench/memory_site.py), serves it with nginx on loopback, and in
# one run, taking turns with BASE (the build of an earlier commit, when
# given) RUNS times:
#   - trellisway-cli crawl (agents 1,4, fresh cache): seconds, pages per
#     second, peak resident memory and bytes per stored link;
#   - the site map saved by a crawl (--save-map), opened again with
#     trellisway-cli map: seconds and peak memory;
#   - a body search over that map (trellisway-cli find --map --in body);
# then bench_window on the site (fresh cache): pages per second and peak
# resident memory per stored link at the end of the crawl.
# Stored links are PAGES * LINKS + 1 (the start page's link).
#
# Usage: [PAGES=20000] [LINKS=60] [RUNS=3] bench/memory.sh BUILD_DIR [BASE_BUILD_DIR]
# Both builds need trellisway-cli; BUILD_DIR also bench_window (-DTW_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:?usage: bench/memory.sh BUILD_DIR [BASE_BUILD_DIR]}
BASE=${2:-}
PAGES=${PAGES:-20000}
LINKS=${LINKS:-60}
RUNS=${RUNS:-3}
STORED=$((PAGES * LINKS + 1))
. bench/bench-common.sh
bench_work_dir memory
. scripts/nginx-serve.sh
cleanup() {
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "generating $PAGES pages with $LINKS links each..." >&2
python3 bench/memory_site.py "$WORK/site" "$PAGES" "$LINKS"
nginx_start "$WORK/site" "$WORK/nginx" "${FIRST_PORT:-18480}"
START="http://127.0.0.1:$NGINX_PORT/index.html"
mkdir -p "$WORK/runtime"
chmod 700 "$WORK/runtime"

measure() { # measure NAME COMMAND...: appends "seconds maxrss-kB" to $WORK/NAME
    local name=$1
    shift
    /usr/bin/time -f "%e %M" -o "$WORK/time" env XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
        "$@" >"$WORK/out" 2>"$WORK/err" || {
        echo "failed: $*" >&2
        tail -3 "$WORK/err" >&2
        exit 1
    }
    cat "$WORK/time" >>"$WORK/$name"
}

one_build() { # one_build LABEL BUILD: one turn of every command line measure
    local label=$1 cli=$2/src/cli/trellisway-cli
    rm -rf "$WORK/cache"
    measure "crawl.$label" "$cli" crawl --agents 1,4 --cache-dir "$WORK/cache" "$START"
    rm -rf "$WORK/cache"
    "$cli" crawl --agents 1,4 --cache-dir "$WORK/cache" --save-map "$WORK/map.$label.web" "$START" \
        >/dev/null 2>&1
    measure "map.$label" "$cli" map --cache-dir "$WORK/cache" "$WORK/map.$label.web"
    measure "find.$label" "$cli" find --cache-dir "$WORK/cache" --map "$WORK/map.$label.web" \
        --in body --text "interpreter coroutine" --all-words
    wc -l <"$WORK/out" >"$WORK/results.$label"
    rm -rf "$WORK/cache" "$WORK/map.$label.web"
}

labels="new"
[ -n "$BASE" ] && labels="new base"
for _ in $(seq "$RUNS"); do
    one_build new "$BUILD"
    [ -n "$BASE" ] && one_build base "$BASE"
done

median() { # median FILE COLUMN
    awk -v c="$2" '{ print $c }' "$1" | sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Memory benchmark ($(nproc) CPUs, nginx on 127.0.0.1, $PAGES pages x $LINKS links = $STORED stored links, medians of $RUNS)"
for label in $labels; do
    s=$(median "$WORK/crawl.$label" 1)
    kb=$(median "$WORK/crawl.$label" 2)
    echo "  $label: crawl ${s} s = $(awk -v p="$PAGES" -v s="$s" 'BEGIN { printf "%.0f", (p + 1) / s }') pages/s," \
        "peak $kb kB = $(awk -v k="$kb" -v n="$STORED" 'BEGIN { printf "%.1f", k * 1024 / n }') bytes per stored link"
    echo "        map open $(median "$WORK/map.$label" 1) s (peak $(median "$WORK/map.$label" 2) kB)," \
        "body search $(median "$WORK/find.$label" 1) s ($(cat "$WORK/results.$label") results," \
        "peak $(median "$WORK/find.$label" 2) kB)"
done
if [ -n "$BASE" ]; then
    for what in crawl map find; do
        echo "  $what seconds new/base: $(awk -v a="$(median "$WORK/$what.new" 1)" -v b="$(median "$WORK/$what.base" 1)" \
            'BEGIN { printf "%.2f", a / b }')"
    done
fi

rm -rf "$WORK/cache"
"$BUILD/bench/bench_window" "$START" "$WORK/cache" >"$WORK/window" 2>"$WORK/window.err" || {
    echo "bench_window failed" >&2
    tail -3 "$WORK/window.err" >&2
    exit 1
}
value() { sed -n "s/^$1: //p" "$WORK/window"; }
peak=$(value "peak rss kB")
echo "  window (bench_window, offscreen): $(value "pages per second") pages/s, peak at the end of the crawl $peak kB" \
    "= $(awk -v k="$peak" -v n="$STORED" 'BEGIN { printf "%.1f", k * 1024 / n }') bytes per stored link," \
    "$(value "tree items") tree items"
