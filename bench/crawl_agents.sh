#!/usr/bin/env bash
# One background agent against four on real documentation sites served by
# nginx on loopback: for each site, RUNS crawls with --agents 1,1 and with
# --agents 1,4, taking turns, and the median, quickest and slowest seconds of
# each, with the spread ((slowest - quickest) / median). As a yardstick for
# the machine's own noise, the same number of crawls of the site from a
# filled page cache (no network, one thread doing the work) and their spread.
# Needs nginx and the sites (Debian packages python3-doc and cmake-data by
# default; SITES="ROOT/START ..." to choose others under /usr/share/doc).
#
# Usage: bench/crawl_agents.sh [BUILD_DIR]   (RUNS=N, FIRST_PORT=N)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
RUNS=${RUNS:-5}
SITES=${SITES:-python3-doc/html/index.html cmake-data/html/index.html}
. bench/bench-common.sh
bench_cli "$BUILD"

bench_work_dir agents
. scripts/nginx-serve.sh
cleanup() {
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
nginx_start /usr/share/doc "$WORK/nginx" "${FIRST_PORT:-18080}"
mkdir -p "$WORK/runtime"

RUN=0
crawl() { # crawl AGENTS START [CACHE]: appends its seconds to $WORK/times.AGENTS
    RUN=$((RUN + 1))
    local cache=${3:-$WORK/cache.$RUN} agents=${1/cached/1}
    /usr/bin/time -f "%e" -o "$WORK/time" env XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
        "$CLI" crawl --agents "1,$agents" --cache-dir "$cache" "http://127.0.0.1:$NGINX_PORT/$2" \
        >"$WORK/out" 2>/dev/null
    cat "$WORK/time" >>"$WORK/times.$1"
    wc -l <"$WORK/out" >"$WORK/pages"
    [ -n "${3:-}" ] || rm -rf "$cache"
}
summary() { # summary FILE: "median M s (quickest Q, slowest S, spread P %)"
    sort -n "$1" | awk '{ t[NR] = $1 } END {
        m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
        printf "median %.2f s (quickest %.2f, slowest %.2f, spread %.0f %%)", m, t[1], t[NR], 100 * (t[NR] - t[1]) / m }'
}

echo "One background agent against four ($(nproc) CPUs, nginx on 127.0.0.1, $RUNS crawls each)"
for site in $SITES; do
    rm -f "$WORK/times.1" "$WORK/times.4"
    for _ in $(seq "$RUNS"); do
        crawl 1 "$site"
        crawl 4 "$site"
    done
    echo "  $site ($(cat "$WORK/pages") pages):"
    echo "    1 agent : $(summary "$WORK/times.1")"
    echo "    4 agents: $(summary "$WORK/times.4")"
    crawl cached "$site" "$WORK/cache.filled"
    rm -f "$WORK/times.cached"
    for _ in $(seq "$RUNS"); do
        crawl cached "$site" "$WORK/cache.filled"
    done
    echo "    from the filled cache: $(summary "$WORK/times.cached")"
    rm -rf "$WORK/cache.filled"
done
