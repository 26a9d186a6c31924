#!/usr/bin/env bash
# Crawl benchmark over a link with latency. Generates the static site of
# bench/crawl.sh (2,000 pages by default), serves it with nginx over HTTPS on
# loopback behind bench/latency_relay.py, which delays every chunk by half the
# round trip each way, and reports for each round trip (10 ms and 50 ms by
# default) the seconds and pages per second of:
#   - trellisway-cli crawl (4 background agents) with connections kept open;
#   - the same with --no-keep-alive (a connection and a handshake per page);
#   - wget -r over the same relay (one connection kept open, one request at
#     a time).
# Needs nginx, wget, openssl, python3 and /usr/bin/time.
#
# Usage: bench/crawl_latency.sh [BUILD_DIR]   (PAGES=N, RTTS="10 50", FIRST_PORT=N)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
PAGES=${PAGES:-2000}
RTTS=${RTTS:-10 50}
. bench/bench-common.sh
bench_cli "$BUILD"

bench_work_dir latency
. scripts/nginx-serve.sh
RELAY_PID=
stop_relay() {
    if [ -n "$RELAY_PID" ]; then
        kill "$RELAY_PID" 2>/dev/null || true
        wait "$RELAY_PID" 2>/dev/null || true
        RELAY_PID=
    fi
}
cleanup() {
    stop_relay
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "generating a site of $PAGES pages and a certificate..." >&2
python3 bench/crawl_site.py generate "$WORK/sites/s$PAGES" "$PAGES"
bench_certificate "$WORK"
mkdir -p "$WORK/runtime"
nginx_start "$WORK/sites" "$WORK/nginx" "${FIRST_PORT:-18080}" "$WORK/server.pem" "$WORK/server.key"
RELAY_PORT=$(nginx_free_port $((NGINX_TLS_PORT + 1)))
START="https://127.0.0.1:$RELAY_PORT/s$PAGES/index.html"

RUN=0
# measure COMMAND...: runs it under /usr/bin/time; its wall time goes to
# $WORK/time.$RUN, its stderr to $WORK/err.$RUN.
measure() {
    RUN=$((RUN + 1))
    export RUN
    /usr/bin/time -f "%e" -o "$WORK/time.$RUN" bash -c '"$@"' measure "$@" >"$WORK/out.$RUN" 2>"$WORK/err.$RUN" || true
}
crawl() {
    env XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" \
        "$CLI" crawl --agents 1,4 --cache-dir "$WORK/cache.$RUN" --ca-file "$WORK/ca.pem" "$@" "$START"
}
wget_site() {
    mkdir -p "$WORK/wget.$RUN" && cd "$WORK/wget.$RUN" &&
        wget -r -l inf -nd --delete-after -q --ca-certificate="$WORK/ca.pem" "$START"
    cd - >/dev/null
}
export -f crawl wget_site
export WORK CLI START
pps() { awk -v n="$PAGES" -v s="$1" 'BEGIN { printf "%.0f", (n + 1) / s }'; }

echo "Crawl over a link with latency ($(nproc) CPUs, nginx over HTTPS on 127.0.0.1 behind a delaying relay, site of $PAGES pages)"
for rtt in $RTTS; do
    python3 bench/latency_relay.py "$RELAY_PORT" "$NGINX_TLS_PORT" "$rtt" &
    RELAY_PID=$!
    for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$RELAY_PORT") 2>/dev/null && break; sleep 0.05; done
    measure crawl
    kept_run=$RUN
    measure crawl --no-keep-alive
    fresh_run=$RUN
    measure wget_site
    kept=$(tail -1 "$WORK/time.$kept_run")
    fresh=$(tail -1 "$WORK/time.$fresh_run")
    wg=$(tail -1 "$WORK/time.$RUN")
    stop_relay
    echo "  round trip ${rtt} ms:"
    echo "    crawl, connections kept open : ${kept}s = $(pps "$kept") pages/s ($(grep -h '^Connections' "$WORK/err.$kept_run"))"
    echo "    crawl, --no-keep-alive       : ${fresh}s = $(pps "$fresh") pages/s ($(grep -h '^Connections' "$WORK/err.$fresh_run"))"
    echo "    wget -r (one connection)     : ${wg}s = $(pps "$wg") pages/s"
    echo "    kept / --no-keep-alive speed : $(awk -v a="$fresh" -v b="$kept" 'BEGIN { printf "%.2f", a / b }')"
    grep -h "pages:" "$WORK/err.$kept_run" "$WORK/err.$fresh_run" | sed 's/^/    /'
done
