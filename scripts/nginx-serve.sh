# Serving a folder with the Debian nginx on loopback, for the run command and
# the benchmarks. Source this file, then:
#   nginx_start ROOT STATE [FIRST_PORT [CERT KEY]]
#                                 starts nginx as a child process serving ROOT
#                                 on 127.0.0.1:NGINX_PORT (and, given CERT and
#                                 KEY, PEM certificate and key, over TLS on
#                                 127.0.0.1:NGINX_TLS_PORT), with its
#                                 configuration, logs and temporary files
#                                 under STATE. The ports are the first free
#                                 ones from FIRST_PORT (default 18080) up; a
#                                 port that another program takes before nginx
#                                 binds it is replaced by the next free one.
#                                 Sets NGINX_PID, NGINX_PORT and NGINX_TLS_PORT
#                                 and returns once nginx has bound every
#                                 listener and each accepts connections
#                                 (returns 1 when nginx does not start)
#                                 NGINX_SERVER_EXTRA, when set, is added to
#                                 each server block (gzip, access_log, ...)
#   nginx_stop                    stops it again
#   nginx_free_port [FIRST]       prints a loopback port nothing answers on,
#                                 searching upwards from FIRST (default 18080)

NGINX_PID=
NGINX_PORT=
NGINX_TLS_PORT=

nginx_free_port() {
    local port=${1:-18080}
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done
    echo "$port"
}

# nginx_write_conf ROOT STATE PORT [TLS_PORT CERT KEY]
nginx_write_conf() {
    local root=$1 state=$2 port=$3 tls_port=${4:-} cert=${5:-} key=${6:-}
    local tls_server=""
    if [ -n "$tls_port" ]; then
        tls_server="server { listen 127.0.0.1:$tls_port ssl; root $root; ssl_protocols TLSv1.2 TLSv1.3;
        ssl_certificate $cert; ssl_certificate_key $key; ${NGINX_SERVER_EXTRA:-} }"
    fi
    cat >"$state/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
error_log $state/logs/error.log warn;
pid $state/nginx.pid;
events { worker_connections 1024; }
http {
    include /etc/nginx/mime.types;
    access_log off;
    client_body_temp_path $state/tmp/body;
    proxy_temp_path $state/tmp/proxy;
    fastcgi_temp_path $state/tmp/fastcgi;
    uwsgi_temp_path $state/tmp/uwsgi;
    scgi_temp_path $state/tmp/scgi;
    server {
        listen 127.0.0.1:$port;
        root $root;
        ${NGINX_SERVER_EXTRA:-}
    }
    $tls_server
}
CONF
}

# nginx_wait_ready STATE PORT... : 0 once nginx (NGINX_PID) has written its
# pid file, which it does after binding every listener, and each PORT
# accepts a connection; 2 when a port was taken ("Address already in use":
# nginx would try it for a few seconds, then end); 1 when nginx ended or did
# not come up within 10 s. Before the pid file names nginx, a connection that
# succeeds may reach whoever else holds the port.
nginx_wait_ready() {
    local state=$1
    shift
    local _ port ready
    for _ in $(seq 200); do
        grep -q "Address already in use" "$state/logs/error.log" 2>/dev/null && return 2
        kill -0 "$NGINX_PID" 2>/dev/null || return 1
        if [ "$(cat "$state/nginx.pid" 2>/dev/null)" = "$NGINX_PID" ]; then
            ready=yes
            for port in "$@"; do
                (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || ready=
            done
            [ -n "$ready" ] && return 0
        fi
        sleep 0.05
    done
    return 1
}

nginx_start() {
    local root=$1 state=$2 port=${3:-18080} cert=${4:-} key=${5:-}
    local attempt status tls_port=""
    mkdir -p "$state/logs" "$state/tmp"
    for attempt in $(seq 10); do
        port=$(nginx_free_port "$port")
        if [ -n "$cert" ]; then
            tls_port=$(nginx_free_port $((port + 1)))
        fi
        nginx_write_conf "$root" "$state" "$port" "$tls_port" "$cert" "$key"
        : >"$state/logs/error.log"
        /usr/sbin/nginx -p "$state" -c "$state/nginx.conf" -e "$state/logs/error.log" &
        NGINX_PID=$!
        if nginx_wait_ready "$state" "$port" $tls_port; then
            NGINX_PORT=$port
            NGINX_TLS_PORT=$tls_port
            return 0
        else
            status=$?
        fi
        nginx_stop
        [ "$status" -eq 2 ] || break
        echo "port $port${tls_port:+ or $tls_port} was taken meanwhile; trying others (attempt $attempt)" >&2
        port=$((${tls_port:-$port} + 1))
    done
    echo "nginx did not start:" >&2
    cat "$state/logs/error.log" >&2 2>/dev/null
    return 1
}

nginx_stop() {
    if [ -n "$NGINX_PID" ]; then
        kill "$NGINX_PID" 2>/dev/null || true
        wait "$NGINX_PID" 2>/dev/null || true
        NGINX_PID=
    fi
}
