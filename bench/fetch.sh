#!/usr/bin/env bash
# Fetch benchmarks against a local nginx: response size scaling and peak
# memory (4 vs 32 MiB), 2,000 small pages by 4 threaded agents against wget
# fetching the same list, and the latency of a stop.
# Usage: bench/fetch.sh [BUILD_DIR]   (a build configured with -DTW_BENCH=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cli=$build/src/cli/trellisway-cli
bench=$build/bench/bench_fetch
for exe in "$cli" "$bench"; do
    [ -x "$exe" ] || { echo "missing $exe (cmake -DTW_BENCH=ON, then build)"; exit 1; }
done

. scripts/nginx-serve.sh
work=$(mktemp -d)
cleanup() {
    nginx_stop
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www"
head -c $((4 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$work/www/big4.txt"
head -c $((32 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$work/www/big32.txt"
page=$(printf '<html><head><title>Page</title></head><body>%s</body></html>\n' "$(head -c 2000 /dev/zero | tr '\0' 'y')")
for i in $(seq -f '%04g' 0 1999); do
    printf '%s' "$page" >"$work/www/p$i.html"
done

nginx_start "$work/www" "$work/nginx" 20000
port=$NGINX_PORT
export TW_BENCH_BASE="http://127.0.0.1:$port"
: >"$work/list"
for i in $(seq -f '%04g' 0 1999); do
    echo "http://127.0.0.1:$port/p$i.html" >>"$work/list"
done

echo "== response size: time and peak memory of trellisway-cli fetch"
printf 'tiny' >"$work/www/tiny.txt"
/usr/bin/time -f '%e %M' -o "$work/time" "$cli" fetch "$TW_BENCH_BASE/tiny.txt" >/dev/null
read -r _ baseline <"$work/time"
echo "baseline (4-byte response): peak RSS ${baseline} KiB"
for size in 4 32; do
    best=
    for _ in 1 2 3; do
        /usr/bin/time -f '%e %M' -o "$work/time" "$cli" fetch "$TW_BENCH_BASE/big$size.txt" >/dev/null
        read -r seconds kib <"$work/time"
        if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
        peak=$kib
    done
    echo "${size} MiB: best ${best} s, peak RSS ${peak} KiB; above baseline $(awk "BEGIN{printf \"%.2f\", ($peak-$baseline)/1024/$size}") x the response"
done

echo "== agent benchmarks"
"$bench" --benchmark_counters_tabular=true --benchmark_out="$work/bench.json" --benchmark_out_format=json

echo "== wget on the same 2,000 pages"
start=$(date +%s.%N)
wget -q -O /dev/null -i "$work/list"
end=$(date +%s.%N)
wget_rate=$(awk "BEGIN{printf \"%.1f\", 2000/($end-$start)}")

python3 - "$work/bench.json" "$wget_rate" <<'PY'
import json, sys
benchmarks = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
runs = {b["name"]: b for b in benchmarks}
wget = float(sys.argv[2])
scaling = runs["FetchScaling/iterations:1"]
print(f"response of 4 MiB: {scaling['median_4MiB_ms']:.1f} ms, of 32 MiB: {scaling['median_32MiB_ms']:.1f} ms "
      f"(medians of 15 alternating rounds); ratio {scaling['ratio']:.2f} (target <= 10)")
rates = [b["pages_per_s"] for n, b in runs.items() if n.startswith("FetchPages")]
agents = max(rates)
print(f"2,000 pages, 4 agents: {agents:.0f} pages/s; wget -i: {wget:.0f} pages/s; ratio {agents / wget:.2f}")
stop = runs["StopLatency/iterations:1"]
print(f"stop of a blocked receive: median {stop['median_ms']:.2f} ms, max {stop['max_ms']:.2f} ms (20 stops)")
PY
