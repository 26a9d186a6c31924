#!/usr/bin/env bash
# Two builds of trellisway-cli crawling the same site, taking turns: for a
# change to the engine, whether it costs crawl speed. The site defaults to the
# Rust standard library's documentation (Debian package rust-doc, about
# 38,000 HTML pages) served by nginx on loopback; each build crawls it ROUNDS
# times with its default agents (--scope host --pages 1000000, a fresh cache
# each time); the quickest run and the least processor time of each count.
# Reports for each build the wall seconds, pages per second and processor
# seconds, and the ratios of the second build against the first (above 1:
# the second is slower), both of the best runs and as the median of each
# round's ratio.
# Needs nginx, /usr/bin/time and the site.
#
# Usage: bench/crawl_compare.sh BASELINE_CLI CHANGED_CLI
#   (ROUNDS=N, SITE=FOLDER, START=PATH, FIRST_PORT=N)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "usage: $0 BASELINE_CLI CHANGED_CLI" >&2; exit 2; }
CLIS=("$1" "$2")
ROUNDS=${ROUNDS:-3}
SITE=${SITE:-/usr/share/doc/rust-doc/html}
START=${START:-index.html}
for cli in "${CLIS[@]}"; do
    [ -x "$cli" ] || { echo "not a program: $cli" >&2; exit 1; }
done
[ -f "$SITE/$START" ] || { echo "no $SITE/$START (Debian package rust-doc)" >&2; exit 1; }
. bench/bench-common.sh
bench_work_dir compare
. scripts/nginx-serve.sh
cleanup() {
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/runtime" "$WORK/config"
nginx_start "$SITE" "$WORK/nginx" "${FIRST_PORT:-18157}"
URL="http://127.0.0.1:$NGINX_PORT/$START"

# crawl N: one crawl by build N; "wall user system pages" into $WORK/result.
crawl() {
    rm -rf "$WORK/cache.run"
    /usr/bin/time -f "%e %U %S" -o "$WORK/time" env XDG_CONFIG_HOME="$WORK/config" \
        XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" "${CLIS[$1]}" crawl --scope host \
        --pages 1000000 --cache-dir "$WORK/cache.run" "$URL" >"$WORK/out" 2>"$WORK/err" || true
    echo "$(tail -n 1 "$WORK/time") $(wc -l <"$WORK/out")" >"$WORK/result"
    echo "build $1: $(cat "$WORK/result")" >&2
    echo "$(cat "$WORK/result")" >>"$WORK/runs.$1"
    local best="$WORK/best.$1" cpu
    if [ ! -f "$best" ] || awk -v a="$(cut -d' ' -f1 "$WORK/result")" -v b="$(cut -d' ' -f1 "$best")" \
        'BEGIN { exit !(a < b) }'; then
        cp "$WORK/result" "$best"
    fi
    # The least processor time of any run, apart from the quickest run's.
    cpu=$(awk '{ print $2 + $3 }' "$WORK/result")
    if [ ! -f "$best.cpu" ] || awk -v a="$cpu" -v b="$(cat "$best.cpu")" 'BEGIN { exit !(a < b) }'; then
        echo "$cpu" >"$best.cpu"
    fi
}

for round in $(seq "$ROUNDS"); do
    # The builds take turns, and the first of a round alternates.
    if [ $((round % 2)) -eq 1 ]; then crawl 0; crawl 1; else crawl 1; crawl 0; fi
done

echo "trellisway-cli crawl, two builds ($(nproc) CPUs, nginx on 127.0.0.1, $SITE/$START, best of $ROUNDS)"
for n in 0 1; do
    read -r wall user sys pages <"$WORK/best.$n"
    awk -v l="${CLIS[$n]}" -v t="$wall" -v c="$(cat "$WORK/best.$n.cpu")" -v n="$pages" 'BEGIN {
        printf "  %s\n    %6.2f s %7.0f pages/s, least CPU %6.2f s (%d pages)\n", l, t, n / t, c, n }'
done
read -r w0 _ _ p0 <"$WORK/best.0"
read -r w1 _ _ p1 <"$WORK/best.1"
awk -v w0="$w0" -v w1="$w1" -v c0="$(cat "$WORK/best.0.cpu")" -v c1="$(cat "$WORK/best.1.cpu")" \
    -v p0="$p0" -v p1="$p1" 'BEGIN {
    printf "  second against first: x%.3f wall time, x%.3f CPU time", w1 / w0, c1 / c0
    if (p0 != p1) printf " (page counts differ: %d, %d)", p0, p1
    printf "\n" }'
# The load of a shared machine drifts between rounds; the ratios within each
# round, where both builds ran side by side in time, are steadier.
paste -d' ' "$WORK/runs.0" "$WORK/runs.1" | awk '{
    wall[NR] = $5 / $1; cpu[NR] = ($6 + $7) / ($2 + $3) }
    function median(a, n,   i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    END { printf "  median of the %d rounds'"'"' ratios: x%.3f wall time, x%.3f CPU time\n", NR, median(wall, NR), median(cpu, NR) }'
