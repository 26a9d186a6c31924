#!/usr/bin/env bash
# Crawl benchmark. Generates static sites of 2,000 and 20,000 pages (about
# 8 KB with 20 links each, two images, every tenth page above 16 KiB), serves
# them with nginx on loopback and reports, from one run:
#   - pages per second of trellisway-cli crawl with 1 and with 4 background
#     agents, and of wget -r -l inf -nd --delete-after -q on the same site;
#   - time per page at 20,000 pages against 2,000 pages (4 agents);
#   - peak resident memory per 1,000 pages;
#   - CPU time over wall time while crawling a server that delays every
#     response by 200 ms.
# Needs nginx, wget, python3 and /usr/bin/time (Debian packages nginx-light,
# wget, python3, time).
#
# Usage: bench/crawl.sh [BUILD_DIR]   (default build/bench; built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
CLI=$BUILD/src/cli/trellisway-cli
SMALL=${SMALL_PAGES:-2000}
LARGE=${LARGE_PAGES:-20000}
SLOW_PAGES=${SLOW_PAGES:-400}
# Each fast measurement is repeated, the three tools taking turns, and the
# quickest run of each counts: on a shared machine the slower runs measure
# the neighbours.
ROUNDS=${ROUNDS:-5}

if [ ! -x "$CLI" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target trellisway-cli >/dev/null

# Sites, caches and wget's downloads live in memory (tmpfs) when possible, so
# that the disk (and, on a file system mounted with "discard", the cost of
# deleting evicted cache files) does not dominate what is measured.
BASE=${BENCH_DIR:-/dev/shm}
[ -d "$BASE" ] && [ -w "$BASE" ] || BASE=${TMPDIR:-/tmp}
WORK=$(mktemp -d "$BASE/tw-bench-crawl.XXXXXX")
. scripts/nginx-serve.sh
SLOW_PID=
cleanup() {
    nginx_stop
    if [ -n "$SLOW_PID" ]; then
        kill "$SLOW_PID" 2>/dev/null || true
        wait "$SLOW_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "generating sites of $SMALL and $LARGE pages..." >&2
python3 bench/crawl_site.py generate "$WORK/sites/s$SMALL" "$SMALL"
python3 bench/crawl_site.py generate "$WORK/sites/s$LARGE" "$LARGE"

# The page cache's lock lives in the runtime folder; a private one keeps
# other programs of the user that use the cache from holding up the crawl.
mkdir -p "$WORK/runtime"

nginx_start "$WORK/sites" "$WORK/nginx"
PORT=$NGINX_PORT

RUN=0
# measure PAGES-EXPECTED COMMAND... : runs the command under /usr/bin/time
# and writes "seconds user system maxrss-kB lines" to $WORK/result.
measure() {
    local expected=$1
    shift
    RUN=$((RUN + 1))
    local out="$WORK/out.$RUN"
    export RUN
    /usr/bin/time -f "%e %U %S %M" -o "$WORK/time.$RUN" bash -c '"$@"' measure "$@" >"$out" 2>"$WORK/err.$RUN" || true
    local lines
    lines=$(wc -l <"$out")
    if [ "$expected" -gt 0 ] && [ "$lines" -ne "$expected" ]; then
        echo "run $RUN: expected $expected pages, got $lines ($*)" >&2
        tail -3 "$WORK/err.$RUN" >&2
    fi
    echo "$(cat "$WORK/time.$RUN") $lines" >"$WORK/result"
}

crawl() { # crawl AGENTS SITE-PAGES [extra options]
    local bg=$1 pages=$2
    shift 2
    env XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" \
        "$CLI" crawl --agents "1,$bg" --cache-dir "$WORK/cache.$RUN.$bg" "$@" \
        "http://127.0.0.1:$PORT/s$pages/index.html"
}

wget_site() { # wget_site SITE-PAGES
    mkdir -p "$WORK/wget.$RUN" && cd "$WORK/wget.$RUN" &&
        wget -r -l inf -nd --delete-after -q "http://127.0.0.1:$PORT/s$1/index.html"
    local status=$?
    cd - >/dev/null
    return $status
}

export -f crawl wget_site
export WORK CLI PORT

pps() { awk -v n="$2" -v s="$1" 'BEGIN { printf "%.0f", n / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

expected_small=$((SMALL + 1))
expected_large=$((LARGE + 1))
# best NAME: keeps $WORK/result in $WORK/best.NAME when its time is lower.
best() {
    if [ ! -f "$WORK/best.$1" ] || awk -v a="$(cut -d' ' -f1 "$WORK/result")" -v b="$(cut -d' ' -f1 "$WORK/best.$1")" \
        'BEGIN { exit !(a < b) }'; then
        cp "$WORK/result" "$WORK/best.$1"
    fi
}

echo "crawling ($ROUNDS rounds)..." >&2
for round in $(seq "$ROUNDS"); do
    measure "$expected_small" crawl 1 "$SMALL" && best one
    measure "$expected_small" crawl 4 "$SMALL" && best four
    measure 0 wget_site "$SMALL" && best wget
    if [ "$round" -le 3 ]; then
        measure "$expected_large" crawl 4 "$LARGE" && best large
    fi
done
read -r t1 u1 s1 m1 n1 <"$WORK/best.one"
read -r t4 u4 s4 m4 n4 <"$WORK/best.four"
read -r tw uw sw mw nw <"$WORK/best.wget"
read -r tL uL sL mL nL <"$WORK/best.large"

# The delaying server, crawled for a bounded number of pages. It takes a
# port of its own and writes it to a file once it listens.
python3 bench/crawl_site.py serve-slow "$WORK/sites" "$WORK/slow.port" 200 &
SLOW_PID=$!
for _ in $(seq 100); do
    [ -s "$WORK/slow.port" ] && break
    sleep 0.1
done
SLOW_PORT=$(cat "$WORK/slow.port")
measure "$SLOW_PAGES" env XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" \
    "$CLI" crawl --agents 1,4 --pages "$SLOW_PAGES" --cache-dir "$WORK/cache.slow" \
    "http://127.0.0.1:$SLOW_PORT/s$SMALL/index.html"
read -r tS uS sS mS nS <"$WORK/result"

# wget's page count: the HTML pages it fetched are the site's pages.
p1=$(pps "$t1" "$n1")
p4=$(pps "$t4" "$n4")
pw=$(pps "$tw" "$expected_small")
perSmall=$(awk -v t="$t4" -v n="$n4" 'BEGIN { printf "%.3f", t * 1000 / n }')
perLarge=$(awk -v t="$tL" -v n="$nL" 'BEGIN { printf "%.3f", t * 1000 / n }')
rssPerK=$(awk -v m="$mL" -v n="$nL" 'BEGIN { printf "%.0f", m / (n / 1000) }')
cpu=$(awk -v u="$uS" -v s="$sS" -v t="$tS" 'BEGIN { printf "%.1f", (u + s) * 100 / t }')

cat <<REPORT
Crawl benchmark ($(nproc) CPUs, nginx on 127.0.0.1, best of $ROUNDS rounds; large site best of $((ROUNDS < 3 ? ROUNDS : 3)))
site of $SMALL pages:
  trellisway-cli crawl, 1 background agent : $n1 pages in ${t1}s = $p1 pages/s
  trellisway-cli crawl, 4 background agents: $n4 pages in ${t4}s = $p4 pages/s
  wget -r -l inf -nd --delete-after -q      : $expected_small pages (+ images) in ${tw}s = $pw pages/s
  ratios: 4 agents / wget = $(ratio "$p4" "$pw"), 1 agent / wget = $(ratio "$p1" "$pw"), 4 agents / 1 agent = $(ratio "$p4" "$p1")
site of $LARGE pages (4 agents): $nL pages in ${tL}s
  time per page: ${perLarge} ms at $LARGE pages vs ${perSmall} ms at $SMALL pages: ratio $(ratio "$perLarge" "$perSmall")
  peak resident memory: ${mL} kB = $rssPerK kB per 1,000 pages (at $SMALL pages: ${m4} kB)
server delaying each response by 200 ms ($nS pages, 4 agents): wall ${tS}s, CPU ${uS}s user + ${sS}s system = ${cpu}% of wall
REPORT
