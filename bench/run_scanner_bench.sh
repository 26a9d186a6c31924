#!/bin/sh
# Builds the page mix and runs bench_scanner, then prints the figures the
# scanner is held to: 20 MiB / 2 MiB time per shape, and scanner throughput
# over that of the full HTML5 parser on the same mix. Times are CPU times, the
# machine being shared; throughput is bytes per second of CPU time.
# Usage: bench/run_scanner_bench.sh [BUILD_DIR]   (configured with -DTW_BENCH=ON)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
mixdir=${TMPDIR:-/tmp}/tw-scanner-mix
"$root/bench/make_scanner_mix.sh" "$mixdir"
cmake --build "$build" --target bench_scanner -j2 >/dev/null
json=${TMPDIR:-/tmp}/tw-scanner-bench.json
TW_SCANNER_MIX=$mixdir "$build/bench/bench_scanner" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"]
by = {b["run_name"]: b for b in runs}
print()
if "BM_ScanMix1252" in by:
    print(f"windows-1252 mix: scanner {by['BM_ScanMix1252']['bytes_per_second'] / 2**20:.1f} MiB/s")
if "BM_GumboMix" in by:
    ours = by["BM_ScanMix"]["bytes_per_second"] / 2**20
    gumbo = by["BM_GumboMix"]["bytes_per_second"] / 2**20
    print(f"mix: scanner {ours:.1f} MiB/s, gumbo {gumbo:.1f} MiB/s, ratio {ours / gumbo:.1f}x")
names = ["mix", "link_heavy", "long_anchor", "many_attributes", "one_giant_tag",
         "unterminated_comments", "long_attribute"]
for i, name in enumerate(names):
    small, big = by[f"BM_ScanShape/{i}/2"], by[f"BM_ScanShape/{i}/20"]
    print(f"{name:22s} 2 MiB {small['cpu_time']:8.2f} ms  20 MiB {big['cpu_time']:9.2f} ms  "
          f"ratio {big['cpu_time'] / small['cpu_time']:5.2f}  "
          f"transient/page byte {big['transient_per_page_byte']:.2f}")
mixrun = by["BM_ScanMix"]
print(f"mix allocation: transient/page byte {mixrun['transient_per_page_byte']:.2f}, "
      f"retained per link {mixrun['retained_per_link']:.0f} bytes over {mixrun['links']:.0f} links")
PY
