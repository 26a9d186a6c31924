#!/usr/bin/env bash
# scripts/nginx-serve.sh: nginx comes up on ports of its own even when a port
# it chose is taken before nginx binds it, and nginx_start returns only once
# every listener is nginx's. The taken port is held by a socket that is bound
# but does not listen: it looks free to a connect, and nginx cannot bind it.
# Exits 77 (skipped) without nginx, openssl or python3.
set -euo pipefail
cd "$(dirname "$0")/../.."
for tool in /usr/sbin/nginx openssl python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tw-nginx-serve.XXXXXX")
HOLDER_PID=
. scripts/nginx-serve.sh
cleanup() {
    nginx_stop
    if [ -n "$HOLDER_PID" ]; then
        kill "$HOLDER_PID" 2>/dev/null || true
        wait "$HOLDER_PID" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    cat "$WORK/nginx/logs/error.log" >&2 2>/dev/null || true
    exit 1
}

# answer PORT REQUEST: what the server on the port answers, up to its close.
answer() {
    exec 3<>"/dev/tcp/127.0.0.1/$1"
    printf '%b' "$2" >&3
    timeout 5 cat <&3 || true
    exec 3<&-
}

python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
time.sleep(120)
' "$WORK/held" &
HOLDER_PID=$!
for _ in $(seq 100); do
    [ -s "$WORK/held" ] && break
    sleep 0.05
done
HELD=$(cat "$WORK/held")
[ -n "$HELD" ] || fail "the holder did not report its port"

mkdir -p "$WORK/www"
echo "from nginx" >"$WORK/www/index.html"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost \
    -keyout "$WORK/key.pem" -out "$WORK/cert.pem" 2>/dev/null

# The plain listener or the TLS listener (the port after it) is offered the
# held port first.
nginx_start "$WORK/www" "$WORK/nginx" $((HELD - 1)) "$WORK/cert.pem" "$WORK/key.pem" 2>"$WORK/start.err" ||
    fail "nginx_start failed: $(cat "$WORK/start.err")"
grep -q "was taken meanwhile" "$WORK/start.err" || fail "the held port $HELD was never offered"
[ "$NGINX_PORT" != "$HELD" ] && [ "$NGINX_TLS_PORT" != "$HELD" ] ||
    fail "nginx reported the held port $HELD ($NGINX_PORT, $NGINX_TLS_PORT)"
case $(answer "$NGINX_PORT" 'GET /index.html HTTP/1.0\r\n\r\n') in
*"from nginx"*) ;;
*) fail "no page on the plain port $NGINX_PORT" ;;
esac
case $(answer "$NGINX_TLS_PORT" 'GET / HTTP/1.0\r\n\r\n') in
*"sent to HTTPS port"*) ;;
*) fail "no nginx on the TLS port $NGINX_TLS_PORT" ;;
esac
echo "nginx serves on $NGINX_PORT and $NGINX_TLS_PORT; held port $HELD was replaced"
