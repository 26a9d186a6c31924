#!/usr/bin/env bash
# Download benchmark against a local nginx: trellisway-cli download of a
# 1 GiB file against wget fetching the same file, into a file (ours is synced
# to the disk before it replaces the target; wget's is not) and into
# /dev/null (written through); best wall time of RUNS each, and our peak
# resident memory, which must not grow with the file (a 16 MiB download is
# the baseline).
# Usage: bench/download.sh [BUILD_DIR [RUNS]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
runs=${2:-3}
cli=$build/src/cli/trellisway-cli
[ -x "$cli" ] || { echo "missing $cli (build trellisway-cli)"; exit 1; }
command -v wget >/dev/null || { echo "missing wget"; exit 1; }

. scripts/nginx-serve.sh
work=$(mktemp -d)
cleanup() {
    nginx_stop
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www" "$work/out"
head -c $((16 * 1024 * 1024)) /dev/urandom >"$work/www/small.bin"
# Random content, so no layer can shortcut runs of zeros.
for _ in $(seq 64); do cat "$work/www/small.bin"; done >"$work/www/big.bin"
size=$(stat -c %s "$work/www/big.bin")
nginx_start "$work/www" "$work/nginx" "${TW_BENCH_PORT:-20100}"
url="http://127.0.0.1:$NGINX_PORT"

# best_of COMMAND...: the best wall time of $runs runs (seconds) and the
# peak RSS (KiB) of the last, as "seconds kib".
best_of() {
    local best= seconds kib
    for _ in $(seq "$runs"); do
        rm -f "$work/out/"*
        sync
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1
        read -r seconds kib <"$work/time"
        if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
    done
    echo "$best $kib"
}

rate() { awk "BEGIN{printf \"%.0f\", $size / 1048576 / $1}"; }

read -r _ baseline < <(best_of "$cli" download "$url/small.bin" "$work/out/small.bin")
echo "peak RSS of a 16 MiB download: $baseline KiB"
for target in file /dev/null; do
    out=$work/out/big.bin
    [ "$target" = file ] || out=/dev/null
    read -r ours kib < <(best_of "$cli" download "$url/big.bin" "$out")
    read -r theirs _ < <(best_of wget -q -O "$out" "$url/big.bin")
    echo "1 GiB into $target: trellisway-cli ${ours} s ($(rate "$ours") MiB/s, peak RSS $kib KiB)," \
        "wget ${theirs} s ($(rate "$theirs") MiB/s); speed ratio $(awk "BEGIN{printf \"%.2f\", $theirs / $ours}")"
    if [ "$target" = file ]; then
        # The same durability as ours: wget's file synced to the disk.
        read -r synced _ < <(best_of sh -c 'wget -q -O "$1" "$2" && sync "$1"' sh "$out" "$url/big.bin")
        echo "  wget and sync of its file ${synced} s ($(rate "$synced") MiB/s);" \
            "speed ratio $(awk "BEGIN{printf \"%.2f\", $synced / $ours}")"
    fi
done
