#!/usr/bin/env bash
# Link-check and export benchmark. Generates a site of 20,000 pages with
# 60,000 links, 5 % of them to a second host on 127.0.0.2 (its own nginx
# server block; every tenth outside page missing) and 500 images, and reports:
#   - pages per second and links checked per second of trellisway-cli check,
#     with and without --check-external, and the ratio of the two times;
#   - the size, time and MB/s of each export format of that site, from a
#     saved site map (the time includes opening the map, given separately).
# Needs nginx and python3 (Debian packages nginx-light, python3).
#
# Usage: bench/linkcheck.sh [BUILD_DIR]   (default build/bench; built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
CLI=$BUILD/src/cli/trellisway-cli
PAGES=${PAGES:-20000}
PORT=${FIRST_PORT:-18480}

if [ ! -x "$CLI" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target trellisway-cli >/dev/null

BASE=${BENCH_DIR:-/dev/shm}
[ -d "$BASE" ] && [ -w "$BASE" ] || BASE=${TMPDIR:-/tmp}
WORK=$(mktemp -d "$BASE/tw-bench-linkcheck.XXXXXX")
NGINX_PID=
cleanup() {
    if [ -n "$NGINX_PID" ]; then
        kill "$NGINX_PID" 2>/dev/null || true
        wait "$NGINX_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

SITE_PORT=$PORT
OUTSIDE_PORT=$((PORT + 1))
echo "generating a site of $PAGES pages..." >&2
python3 bench/linkcheck_site.py "$WORK/www" "$PAGES" "http://127.0.0.2:$OUTSIDE_PORT"

mkdir -p "$WORK/nginx/logs" "$WORK/nginx/tmp" "$WORK/runtime"
cat > "$WORK/nginx/nginx.conf" <<CONF
daemon off;
master_process off;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/logs/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $WORK/nginx/tmp;
    proxy_temp_path $WORK/nginx/tmp;
    fastcgi_temp_path $WORK/nginx/tmp;
    uwsgi_temp_path $WORK/nginx/tmp;
    scgi_temp_path $WORK/nginx/tmp;
    types { text/html html; image/png png; }
    server { listen 127.0.0.1:$SITE_PORT; root $WORK/www/site; }
    server { listen 127.0.0.2:$OUTSIDE_PORT; root $WORK/www/outside; }
}
CONF
/usr/sbin/nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" &
NGINX_PID=$!
for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$SITE_PORT/index.html" \
        && curl -s -o /dev/null "http://127.0.0.2:$OUTSIDE_PORT/e1.html" && break
    sleep 0.1
done

export XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache XDG_RUNTIME_DIR=$WORK/runtime
START=http://127.0.0.1:$SITE_PORT/index.html
now() { date +%s.%N; }

# Runs check and prints "pages crawl-seconds checked check-seconds" from its
# summary lines.
check_run() {
    local err=$WORK/check.err
    "$CLI" check --agents 0,4 --cache-dir "$WORK/cache-$RANDOM" "$@" "$START" >/dev/null 2>"$err" || true
    local pages crawl checked checking
    pages=$(sed -n 's/^\([0-9]*\) pages:.*/\1/p' "$err")
    crawl=$(sed -n 's/^[0-9]* pages:.* in \([0-9.]*\) s .*/\1/p' "$err")
    checked=$(sed -n 's/^\([0-9]*\) links checked.*/\1/p' "$err")
    checking=$(sed -n 's/^Links checked in \([0-9.]*\) s/\1/p' "$err")
    echo "$pages $crawl $checked $checking"
}

report() {
    local what=$1 pages=$2 crawl=$3 checked=$4 checking=$5
    printf '%-24s %6d pages in %6.2f s: %7.1f pages/s; %5d links checked in %5.2f s: %7.1f links/s; %6.2f s in all\n' \
        "$what" "$pages" "$crawl" "$(echo "$pages / $crawl" | bc -l)" "$checked" "$checking" \
        "$(echo "$checked / ($checking + 0.0001)" | bc -l)" "$(echo "$crawl + $checking" | bc -l)"
}

read -r plain_pages plain_crawl plain_checked plain_checking < <(check_run)
read -r ext_pages ext_crawl ext_checked ext_checking < <(check_run --check-external)
report "check, site only:" "$plain_pages" "$plain_crawl" "$plain_checked" "$plain_checking"
report "check --check-external:" "$ext_pages" "$ext_crawl" "$ext_checked" "$ext_checking"
printf 'time in all with --check-external / without: %.2f\n' \
    "$(echo "($ext_crawl + $ext_checking) / ($plain_crawl + $plain_checking)" | bc -l)"

"$CLI" crawl --agents 0,4 --cache-dir "$WORK/cache-map" --save-map "$WORK/site.web" "$START" >/dev/null 2>&1
started=$(now)
"$CLI" map --cache-dir "$WORK/cache-map" "$WORK/site.web" >/dev/null
open_s=$(echo "$(now) - $started" | bc -l)
printf 'opening the map and listing its pages: %.2f s\n' "$open_s"
for format in html csv json jsonl sitemap; do
    out=$WORK/out.$format
    links=()
    case $format in csv | json | jsonl) links=(--links) ;; esac
    started=$(now)
    "$CLI" export --cache-dir "$WORK/cache-map" "$WORK/site.web" "$out" --format "$format" "${links[@]}"
    seconds=$(echo "$(now) - $started" | bc -l)
    bytes=$(stat -c %s "$out")
    writing=$(echo "$seconds - $open_s" | bc -l)
    if [ "$(echo "$writing > 0.001" | bc -l)" = 1 ]; then
        without=$(printf '%.1f MB/s' "$(echo "$bytes / $writing / 1000000" | bc -l)")
    else
        without="n/a"
    fi
    printf 'export %-8s %-8s %9d bytes in %5.2f s: %6.1f MB/s (%s without opening the map)\n' \
        "$format" "${links[*]:-}" "$bytes" "$seconds" "$(echo "$bytes / $seconds / 1000000" | bc -l)" "$without"
done
