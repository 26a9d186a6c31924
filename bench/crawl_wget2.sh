#!/usr/bin/env bash
# trellisway-cli crawl against wget2 (Debian's multithreaded wget) on a large
# real documentation site: the Rust standard library's documentation (Debian
# package rust-doc, about 38,000 HTML pages) served by nginx on loopback.
# Taking turns, ROUNDS times (the quickest run of each counts):
#   - wget2 -r -l inf -nd --delete-after (default threads);
#   - trellisway-cli crawl --scope host --pages 1000000 with the default
#     agents, with --agents 1,4 and with --agents 1,9;
# then, with BUSY (default 2) busy-looping processes beside them, wget2 and
# the default crawl once more. Reports for each: wall seconds, pages per
# second, processor seconds (user + system) and processor time per page, and
# the ratios against wget2; for the crawls also the connections they opened.
# Both tools fetch the same pages; the page count is the crawl's.
# Needs nginx, wget2, /usr/bin/time and the site.
#
# Usage: bench/crawl_wget2.sh [BUILD_DIR]
#   (ROUNDS=N, BUSY=N, SITE=FOLDER, START=PATH, FIRST_PORT=N, AGENTS="DEF 1,4 1,9")
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
ROUNDS=${ROUNDS:-2}
BUSY=${BUSY:-2}
SITE=${SITE:-/usr/share/doc/rust-doc/html}
START=${START:-index.html}
AGENTS=${AGENTS:-default 1,4 1,9}
. bench/bench-common.sh
bench_cli "$BUILD"
command -v wget2 >/dev/null || { echo "needs wget2 (Debian package wget2)" >&2; exit 1; }
[ -f "$SITE/$START" ] || { echo "no $SITE/$START (Debian package rust-doc)" >&2; exit 1; }

bench_work_dir wget2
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
mkdir -p "$WORK/runtime" "$WORK/config"
nginx_start "$SITE" "$WORK/nginx" "${FIRST_PORT:-18137}"
URL="http://127.0.0.1:$NGINX_PORT/$START"

# run NAME COMMAND...: "seconds user system" of the command into
# $WORK/result; its output and errors into $WORK/out and $WORK/err.
run() {
    local name=$1
    shift
    # wget2 ends with status 8 when a link leads to a missing page.
    /usr/bin/time -f "%e %U %S" -o "$WORK/time" "$@" >"$WORK/out" 2>"$WORK/err" || true
    tail -n 1 "$WORK/time" >"$WORK/result"
    echo "$name: $(cat "$WORK/result")" >&2
}
run_wget2() {
    rm -rf "$WORK/w" "$WORK/pages" "$WORK/connections" && mkdir -p "$WORK/w"
    (cd "$WORK/w" && run wget2 wget2 -q -r -l inf -nd --delete-after "$URL")
    rm -rf "$WORK/w"
}
run_crawl() { # run_crawl AGENTS
    local options=()
    [ "$1" = default ] || options=(--agents "$1")
    run "crawl $1" env XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" \
        XDG_RUNTIME_DIR="$WORK/runtime" "$CLI" crawl --scope host --pages 1000000 "${options[@]}" \
        --cache-dir "$WORK/cache.run" "$URL"
    wc -l <"$WORK/out" >"$WORK/pages"
    sed -n 's/^Connections: \([0-9]*\) opened.*/\1/p' "$WORK/err" >"$WORK/connections"
    rm -rf "$WORK/cache.run"
}
# keep KEY: keeps $WORK/result (and the crawl's counts) as the best of KEY
# when quicker.
keep() {
    local file="$WORK/best.$1"
    if [ ! -f "$file" ] || awk -v a="$(cut -d' ' -f1 "$WORK/result")" -v b="$(cut -d' ' -f1 "$file")" \
        'BEGIN { exit !(a < b) }'; then
        echo "$(cat "$WORK/result") $(cat "$WORK/pages" 2>/dev/null || echo 0) $(cat "$WORK/connections" 2>/dev/null || echo -)" >"$file"
    fi
}

for _ in $(seq "$ROUNDS"); do
    run_wget2
    keep wget2
    for agents in $AGENTS; do
        run_crawl "$agents"
        keep "crawl.$agents"
    done
done
for _ in $(seq "$BUSY"); do
    sh -c 'while :; do :; done' &
    BUSY_PIDS+=($!)
done
run_wget2
keep busy.wget2
run_crawl default
keep busy.crawl
stop_busy

PAGES=$(cut -d' ' -f4 "$WORK/best.crawl.default")
line() { # line LABEL KEY
    read -r wall user sys _ connections <"$WORK/best.$2"
    read -r ww wu ws _ <"$WORK/best.$3"
    local against=1
    [ "$2" != "$3" ] || against=0
    awk -v a="$against" -v l="$1" -v t="$wall" -v u="$user" -v s="$sys" -v n="$PAGES" -v wt="$ww" -v wc="$(awk -v a="$wu" -v b="$ws" 'BEGIN { print a + b }')" \
        -v c="$connections" 'BEGIN {
        cpu = u + s
        printf "  %-22s %6.2f s %7.0f pages/s %6.2f s CPU %6.0f us/page", l, t, n / t, cpu, cpu * 1e6 / n
        if (a) printf "  x%.2f pages/s, x%.2f CPU/page of wget2", wt / t, cpu / wc
        if (c != "-" && c != "") printf ", %s connections", c
        printf "\n" }'
}
echo "trellisway-cli crawl against wget2 ($(nproc) CPUs, nginx on 127.0.0.1, $PAGES pages of $SITE/$START, best of $ROUNDS)"
line "wget2" wget2 wget2
for agents in $AGENTS; do
    line "crawl agents $agents" "crawl.$agents" wget2
done
echo "beside $BUSY busy loops (one run each):"
line "wget2" busy.wget2 busy.wget2
line "crawl agents default" busy.crawl busy.wget2
awk -v a="$(cut -d' ' -f1 "$WORK/best.busy.wget2")" -v b="$(cut -d' ' -f1 "$WORK/best.wget2")" \
    -v c="$(cut -d' ' -f1 "$WORK/best.busy.crawl")" -v d="$(cut -d' ' -f1 "$WORK/best.crawl.default")" \
    'BEGIN { printf "  slowdown under load: wget2 x%.2f, crawl x%.2f\n", a / b, c / d }'
