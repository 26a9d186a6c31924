#!/usr/bin/env bash
# Measures the implode codec through the twpack tool:
#  - compressed size of the 1 MiB text sample (target: at most 38 %),
#  - compression and decompression speed on the sample repeated to 16 MiB
#    (targets: 30 MB/s and 200 MB/s), with gzip -6 timed on the same file in
#    the same run as a yardstick for how loaded the machine is,
#  - instructions per byte under callgrind, when valgrind is installed,
#  - peak resident memory for 256 MiB through twpack, against twpack on empty
#    input (target: within 16 MiB),
#  - growth of 16 MiB of random bytes (target: at most 13 %).
# Usage: bench/implode.sh [BUILD_DIR]   (BUILD_DIR holds src/cli/twpack)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
twpack=$build/src/cli/twpack
[ -x "$twpack" ] || { echo "no $twpack; build the twpack target first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash bench/make_implode_sample.sh "$work/sample"
for _ in $(seq 16); do cat "$work/sample"; done >"$work/sample16"
for _ in $(seq 16); do cat "$work/sample16"; done >"$work/sample256"
head -c 16777216 /dev/urandom >"$work/random"

size() { stat -c %s "$1"; }
percent() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", 100 * a / b }'; }

"$twpack" -c <"$work/sample" >"$work/sample.imp"
"$twpack" -d <"$work/sample.imp" | cmp -s - "$work/sample" || { echo "sample round trip differs" >&2; exit 1; }
echo "ratio: $(size "$work/sample.imp") / $(size "$work/sample") bytes = $(percent "$(size "$work/sample.imp")" "$(size "$work/sample")") %"

# Best of three; user+system CPU seconds and elapsed seconds.
timed() {
    local best_cpu=999999 best_wall=999999 out
    for _ in 1 2 3; do
        out=$( { /usr/bin/time -f "%U %S %e" "$@" >/dev/null; } 2>&1 | tail -n 1)
        best_cpu=$(awk -v o="$out" -v b="$best_cpu" 'BEGIN { split(o, t, " "); c = t[1] + t[2]; print (c < b ? c : b) }')
        best_wall=$(awk -v o="$out" -v b="$best_wall" 'BEGIN { split(o, t, " "); print (t[3] < b ? t[3] : b) }')
    done
    echo "$best_cpu $best_wall"
}
rate() { awk -v n="$1" -v s="$2" 'BEGIN { if (s <= 0) s = 0.001; printf "%.1f", n / 1e6 / s }'; }

"$twpack" -c <"$work/sample16" >"$work/sample16.imp"
n=$(size "$work/sample16")
read -r c_cpu c_wall < <(timed sh -c "exec '$twpack' -c < '$work/sample16'")
read -r d_cpu d_wall < <(timed sh -c "exec '$twpack' -d < '$work/sample16.imp'")
read -r g_cpu g_wall < <(timed sh -c "exec gzip -6 -c < '$work/sample16'")
echo "compress 16 MiB:   $(rate "$n" "$c_cpu") MB/s by CPU time, $(rate "$n" "$c_wall") MB/s elapsed"
echo "decompress 16 MiB: $(rate "$n" "$d_cpu") MB/s by CPU time, $(rate "$n" "$d_wall") MB/s elapsed"
echo "gzip -6 16 MiB:    $(rate "$n" "$g_cpu") MB/s by CPU time, $(rate "$n" "$g_wall") MB/s elapsed (yardstick)"

# Instruction counts do not depend on the load of the machine: compression of
# the 1 MiB sample under callgrind, beside gzip -6 on the same input.
if command -v valgrind >/dev/null; then
    irefs() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | awk '/refs:/ { gsub(",", "", $NF); print $NF }'; }
    ir_c=$(irefs "$twpack" -c <"$work/sample")
    ir_g=$(irefs gzip -6 -c <"$work/sample")
    echo "instructions per byte, 1 MiB: compress $(awk -v i="$ir_c" 'BEGIN { printf "%.0f", i / 1048576 }'), gzip -6 $(awk -v i="$ir_g" 'BEGIN { printf "%.0f", i / 1048576 }')"
fi

rss() { { /usr/bin/time -v "$@" >/dev/null; } 2>&1 | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'; }
"$twpack" -c <"$work/sample256" >"$work/sample256.imp"
base_c=$(rss sh -c "exec '$twpack' -c < /dev/null")
base_d=$(rss sh -c "exec '$twpack' -d < '$work/sample.imp'")
peak_c=$(rss sh -c "exec '$twpack' -c < '$work/sample256'")
peak_d=$(rss sh -c "exec '$twpack' -d < '$work/sample256.imp'")
echo "peak RSS compress 256 MiB:   ${peak_c} KiB (baseline ${base_c} KiB, $(printf %+d $((peak_c - base_c))) KiB)"
echo "peak RSS decompress 256 MiB: ${peak_d} KiB (baseline ${base_d} KiB, $(printf %+d $((peak_d - base_d))) KiB)"

"$twpack" -c <"$work/random" >"$work/random.imp"
"$twpack" -d <"$work/random.imp" | cmp -s - "$work/random" || { echo "random round trip differs" >&2; exit 1; }
echo "random growth: $(size "$work/random.imp") / $(size "$work/random") bytes = +$(awk -v a="$(size "$work/random.imp")" -v b="$(size "$work/random")" 'BEGIN { printf "%.2f", 100 * (a - b) / b }') %"
