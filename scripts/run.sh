#!/usr/bin/env bash
# Installs the dependencies, builds Trellisway from scratch and runs its main
# job headless: nginx serves the example site (examples/site) on a free
# loopback port, and trellisway-cli crawls it and lists every page found.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
rm -rf build/run
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF
cmake --build build/run

WORK=$(mktemp -d "${TMPDIR:-/tmp}/trellisway-run.XXXXXX")
NGINX_PID=
cleanup() {
    if [ -n "$NGINX_PID" ]; then
        kill "$NGINX_PID" 2>/dev/null || true
        wait "$NGINX_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# The first port from 18080 on that nothing answers on.
PORT=18080
while (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; do
    PORT=$((PORT + 1))
done
mkdir -p "$WORK/logs" "$WORK/tmp"
cat >"$WORK/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
error_log $WORK/logs/error.log;
pid $WORK/nginx.pid;
events { worker_connections 64; }
http {
    access_log off;
    client_body_temp_path $WORK/tmp/body;
    proxy_temp_path $WORK/tmp/proxy;
    fastcgi_temp_path $WORK/tmp/fastcgi;
    uwsgi_temp_path $WORK/tmp/uwsgi;
    scgi_temp_path $WORK/tmp/scgi;
    types { text/html html; image/gif gif; application/pdf pdf; }
    server {
        listen 127.0.0.1:$PORT;
        root $PWD/examples/site;
    }
}
CONF
/usr/sbin/nginx -p "$WORK" -c "$WORK/nginx.conf" -e "$WORK/logs/error.log" &
NGINX_PID=$!
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
    sleep 0.1
done

# A fresh cache folder, so every page really is fetched.
./build/run/src/cli/trellisway-cli crawl --links --cache-dir "$WORK/cache" "http://127.0.0.1:$PORT/index.html"
