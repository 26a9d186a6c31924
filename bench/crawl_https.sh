#!/usr/bin/env bash
# HTTPS crawl benchmark. Generates the static site of bench/crawl.sh (20,000
# pages by default), makes a test CA and a certificate for 127.0.0.1 with the
# openssl command, serves the site with one nginx over HTTP and over HTTPS on
# loopback and reports, from one run:
#   - pages per second of trellisway-cli crawl (4 background agents) over
#     HTTPS and over HTTP, and their ratio, with connections kept open and
#     with --no-keep-alive (a connection per page);
#   - pages per second of wget -r over HTTPS on the same site, and the ratio
#     of the crawl to it;
#   - the crawl's TLS handshakes, full and resumed, and its connections.
# Needs nginx, wget, openssl, python3 and /usr/bin/time.
#
# Usage: bench/crawl_https.sh [BUILD_DIR]   (default build/bench; built when needed;
# PAGES=N, ROUNDS=N, FIRST_PORT=N for nginx)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/bench}
PAGES=${PAGES:-20000}
# The tools take turns; the quickest of the rounds counts for each.
ROUNDS=${ROUNDS:-2}

. bench/bench-common.sh
bench_cli "$BUILD"

bench_work_dir https
. scripts/nginx-serve.sh
cleanup() {
    nginx_stop
    rm -rf "$WORK"
}
trap cleanup EXIT

echo "generating a site of $PAGES pages and a certificate..." >&2
python3 bench/crawl_site.py generate "$WORK/sites/s$PAGES" "$PAGES"
bench_certificate "$WORK"
mkdir -p "$WORK/runtime"

nginx_start "$WORK/sites" "$WORK/nginx" "${FIRST_PORT:-18080}" "$WORK/server.pem" "$WORK/server.key"
PORT=$NGINX_PORT
TLS_PORT=$NGINX_TLS_PORT

RUN=0
# measure COMMAND...: runs it under /usr/bin/time; writes "seconds lines" to
# $WORK/result and keeps its stderr in $WORK/err.$RUN.
measure() {
    RUN=$((RUN + 1))
    export RUN
    /usr/bin/time -f "%e" -o "$WORK/time.$RUN" bash -c '"$@"' measure "$@" >"$WORK/out.$RUN" 2>"$WORK/err.$RUN" || true
    echo "$(tail -1 "$WORK/time.$RUN") $(wc -l <"$WORK/out.$RUN") $RUN" >"$WORK/result"
}

crawl() { # crawl SCHEME PORT [OPTION...]
    local scheme=$1 port=$2
    shift 2
    env XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" \
        "$CLI" crawl --agents 1,4 --cache-dir "$WORK/cache.$RUN" --ca-file "$WORK/ca.pem" "$@" \
        "$scheme://127.0.0.1:$port/s$PAGES/index.html"
}

wget_https() {
    mkdir -p "$WORK/wget.$RUN" && cd "$WORK/wget.$RUN" &&
        wget -r -l inf -nd --delete-after -q --ca-certificate="$WORK/ca.pem" \
            "https://127.0.0.1:$TLS_PORT/s$PAGES/index.html"
    local status=$?
    cd - >/dev/null
    return $status
}

export -f crawl wget_https
export WORK CLI PORT TLS_PORT PAGES

best() { # best NAME: keeps $WORK/result as $WORK/best.NAME when quicker
    if [ ! -f "$WORK/best.$1" ] || awk -v a="$(cut -d' ' -f1 "$WORK/result")" \
        -v b="$(cut -d' ' -f1 "$WORK/best.$1")" 'BEGIN { exit !(a < b) }'; then
        cp "$WORK/result" "$WORK/best.$1"
    fi
}

expected=$((PAGES + 1))
echo "crawling ($ROUNDS rounds)..." >&2
for round in $(seq "$ROUNDS"); do
    measure crawl https "$TLS_PORT" && best https
    measure crawl http "$PORT" && best http
    measure crawl https "$TLS_PORT" --no-keep-alive && best https_fresh
    measure crawl http "$PORT" --no-keep-alive && best http_fresh
    measure wget_https && best wget
done
read -r ts ns rs <"$WORK/best.https"
read -r th nh rh <"$WORK/best.http"
read -r tw _ _ <"$WORK/best.wget"
read -r tsf nsf rsf <"$WORK/best.https_fresh"
read -r thf nhf _ <"$WORK/best.http_fresh"
for n in "$ns" "$nh" "$nsf" "$nhf"; do
    [ "$n" -eq "$expected" ] || echo "warning: a crawl listed $n pages, not $expected" >&2
done

pps() { awk -v n="$2" -v s="$1" 'BEGIN { printf "%.0f", n / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ps=$(pps "$ts" "$ns")
ph=$(pps "$th" "$nh")
pw=$(pps "$tw" "$expected")
psf=$(pps "$tsf" "$nsf")
phf=$(pps "$thf" "$nhf")
handshakes=$(grep -h "^TLS handshakes" "$WORK/err.$rs" || echo "TLS handshakes: none reported")
connections=$(grep -h "^Connections" "$WORK/err.$rs" || echo "Connections: none reported")
handshakes_fresh=$(grep -h "^TLS handshakes" "$WORK/err.$rsf" || echo "TLS handshakes: none reported")

cat <<REPORT
HTTPS crawl benchmark ($(nproc) CPUs, nginx on 127.0.0.1, site of $PAGES pages, best of $ROUNDS rounds)
  trellisway-cli crawl over HTTPS (4 agents): $ns pages in ${ts}s = $ps pages/s
  trellisway-cli crawl over HTTP  (4 agents): $nh pages in ${th}s = $ph pages/s
  the same with --no-keep-alive, HTTPS      : $nsf pages in ${tsf}s = $psf pages/s
  the same with --no-keep-alive, HTTP       : $nhf pages in ${thf}s = $phf pages/s
  wget -r over HTTPS                        : $expected pages (+ images) in ${tw}s = $pw pages/s
  ratios: HTTPS / HTTP = $(ratio "$ps" "$ph") (target at least 0.8), HTTPS crawl / wget HTTPS = $(ratio "$ps" "$pw") (target at least 1.5)
          HTTP kept / HTTP --no-keep-alive = $(ratio "$ph" "$phf"), HTTPS kept / HTTPS --no-keep-alive = $(ratio "$ps" "$psf")
  crawl over HTTPS: $handshakes; $connections
  crawl over HTTPS with --no-keep-alive: $handshakes_fresh
REPORT
