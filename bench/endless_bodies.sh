#!/usr/bin/env bash
# Peak memory of a crawl whose pages never end: a local server
# (bench/endless_server.py) links its start page to AGENTS pages, each an
# endless HTML body, and trellisway-cli crawl fetches them with AGENTS
# background agents (default 9). Each agent holds its page up to the page cap
# (64 MiB) and fails it there; together they hold at most the shared bound
# (256 MiB) plus one page past it. Prints the peak resident memory and the
# seconds of each of RUNS crawls (default 3) and their largest peak.
#
# Usage: [AGENTS=9] [RUNS=3] bench/endless_bodies.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:?usage: bench/endless_bodies.sh BUILD_DIR}
AGENTS=${AGENTS:-9}
RUNS=${RUNS:-3}
PORT=${PORT:-18590}
. bench/bench-common.sh
bench_cli "$BUILD"
bench_work_dir endless
SERVER=
cleanup() {
    [ -z "$SERVER" ] || kill "$SERVER" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
python3 bench/endless_server.py "$PORT" "$AGENTS" >"$WORK/server.out" &
SERVER=$!
for _ in $(seq 50); do
    grep -q ready "$WORK/server.out" 2>/dev/null && break
    sleep 0.1
done
mkdir -p "$WORK/runtime"

echo "Crawl of $AGENTS endless pages with $AGENTS agents ($(nproc) CPUs, server on 127.0.0.1)"
most=0
for run in $(seq "$RUNS"); do
    /usr/bin/time -f "%M %e" -o "$WORK/time" env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" \
        XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" \
        "$CLI" crawl --agents "1,$AGENTS" --cache-dir "$WORK/cache.$run" "http://127.0.0.1:$PORT/" \
        >"$WORK/out" 2>"$WORK/err" || true
    read -r kib seconds <"$WORK/time"
    failed=$(grep -c "Page too large" "$WORK/out" || true)
    printf '  run %d: peak %d MB in %s s (%s pages failed at the cap)\n' "$run" $((kib / 1000)) "$seconds" "$failed"
    [ "$kib" -le "$most" ] || most=$kib
done
echo "Largest peak: $((most / 1000)) MB (target: at most 400 MB)"
