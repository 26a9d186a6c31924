#!/usr/bin/env bash
# Runs every built fuzz target for a bounded time, two at a time, from its seed
# corpus in fuzz/corpus/<name>/ (new inputs go to a scratch folder, so the kept
# corpus does not grow). Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build=$1
seconds=$2
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run_one() {
    local exe=$1 seconds=$2 scratch=$3
    local name
    name=$(basename "$exe")
    name=${name#fuzz_}
    mkdir -p "$scratch/$name" "fuzz/corpus/$name"
    if "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
           -artifact_prefix="$scratch/$name/" "$scratch/$name" "fuzz/corpus/$name" >"$scratch/$name.log" 2>&1; then
        echo "fuzz $name: ok ($(grep -c . "$scratch/$name.log") log lines)"
    else
        echo "fuzz $name: FAILED"
        tail -n 60 "$scratch/$name.log"
        return 1
    fi
}
export -f run_one

targets=$(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
if [ -z "$targets" ]; then
    echo "no fuzz targets built"
    exit 0
fi
failed=0
printf '%s\n' $targets | xargs -P 2 -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$scratch" || failed=1
exit $failed
