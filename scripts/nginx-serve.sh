# Serving a folder with the Debian nginx on loopback, for the run command and
# the benchmarks. Source this file, then:
#   nginx_free_port [FIRST]       prints a loopback port nothing answers on,
#                                 searching upwards from FIRST (default 18080)
#   nginx_start ROOT STATE PORT [TLS_PORT CERT KEY]
#                                 starts nginx as a child process serving ROOT
#                                 on 127.0.0.1:PORT (and, given TLS_PORT,
#                                 over TLS on 127.0.0.1:TLS_PORT with the PEM
#                                 certificate and key), with its configuration,
#                                 logs and temporary files under STATE; sets
#                                 NGINX_PID and waits until it accepts
#                                 connections (returns 1 when it does not)
#   nginx_stop                    stops it again

NGINX_PID=

nginx_free_port() {
    local port=${1:-18080}
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done
    echo "$port"
}

nginx_start() {
    local root=$1 state=$2 port=$3 tls_port=${4:-} cert=${5:-} key=${6:-}
    local tls_server=""
    if [ -n "$tls_port" ]; then
        tls_server="server { listen 127.0.0.1:$tls_port ssl; root $root; ssl_protocols TLSv1.2 TLSv1.3;
        ssl_certificate $cert; ssl_certificate_key $key; }"
    fi
    mkdir -p "$state/logs" "$state/tmp"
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
    }
    $tls_server
}
CONF
    /usr/sbin/nginx -p "$state" -c "$state/nginx.conf" -e "$state/logs/error.log" &
    NGINX_PID=$!
    local _
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "nginx did not start on port $port:" >&2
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
