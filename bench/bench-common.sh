# Steps the crawl benchmarks share. Source from the repository root.
#   bench_cli BUILD_DIR      configures BUILD_DIR when needed, builds
#                            trellisway-cli in it and sets CLI to its path
#   bench_work_dir NAME      makes a scratch folder in memory (tmpfs) when
#                            possible and sets WORK to it
#   bench_certificate DIR    writes a test CA (ca.pem) and a certificate for
#                            127.0.0.1 and localhost signed by it
#                            (server.pem, server.key) into DIR

bench_cli() {
    local build=$1
    CLI=$build/src/cli/trellisway-cli
    if [ ! -x "$CLI" ]; then
        cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF >/dev/null
    fi
    cmake --build "$build" --target trellisway-cli >/dev/null
}

# Sites, caches and downloads live in memory when possible, so that the disk
# does not dominate what is measured.
bench_work_dir() {
    local base=${BENCH_DIR:-/dev/shm}
    [ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
    WORK=$(mktemp -d "$base/tw-bench-$1.XXXXXX")
}

bench_certificate() {
    (
        cd "$1"
        local key="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
        openssl req -x509 $key -keyout ca.key -out ca.pem -days 2 -subj "/CN=Benchmark CA" 2>/dev/null
        openssl req -new $key -keyout server.key -out server.csr -subj "/CN=127.0.0.1" 2>/dev/null
        echo "subjectAltName=IP:127.0.0.1,DNS:localhost" >san.ext
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
            -extfile san.ext -out server.pem 2>/dev/null
    )
}
