#!/usr/bin/env bash
# Bytes over the wire with and without compression: serves a real
# documentation site with nginx (gzip on) on loopback, crawls it with
# trellisway-cli (which asks for gzip), then asks for the very same addresses
# again with wget, which asks for no compression, and sums the body bytes
# nginx sent for each from its access log.
# Needs nginx, wget and the site (Debian package python3-doc by default).
#
# Usage: bench/crawl_gzip.sh [BUILD_DIR]   (SITE=ROOT/START under /usr/share/doc, FIRST_PORT=N)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
SITE=${SITE:-python3-doc/html/index.html}
. bench/bench-common.sh
bench_cli "$BUILD"

bench_work_dir gzip
. scripts/nginx-serve.sh
cleanup() {
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/runtime" "$WORK/nginx/logs"
export NGINX_SERVER_EXTRA="gzip on; access_log $WORK/nginx/logs/access.log combined;"
nginx_start /usr/share/doc "$WORK/nginx" "${FIRST_PORT:-18080}"
LOG=$WORK/nginx/logs/access.log

env XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
    "$CLI" crawl --cache-dir "$WORK/cache" "http://127.0.0.1:$NGINX_PORT/$SITE" >"$WORK/pages" 2>"$WORK/err"
cp "$LOG" "$WORK/crawl.log"
: >"$LOG"
# The addresses the crawl asked for, in its order, asked again without gzip.
awk '{ print $7 }' "$WORK/crawl.log" | sed "s|^|http://127.0.0.1:$NGINX_PORT|" >"$WORK/urls"
(cd "$WORK" && wget -q -O /dev/null -i "$WORK/urls" || true)
cp "$LOG" "$WORK/plain.log"

bytes() { awk '{ sum += $10 } END { printf "%d", sum }' "$1"; }
count() { wc -l <"$1"; }
gz=$(bytes "$WORK/crawl.log")
plain=$(bytes "$WORK/plain.log")
cat <<REPORT
Bytes over the wire with gzip ($SITE, nginx gzip on, $(grep -h "pages:" "$WORK/err"))
  crawl, asking for gzip        : $(count "$WORK/crawl.log") responses, $gz body bytes
  same addresses without gzip   : $(count "$WORK/plain.log") responses, $plain body bytes
  compressed / uncompressed     : $(awk -v a="$gz" -v b="$plain" 'BEGIN { printf "%.3f", a / b }')
REPORT
