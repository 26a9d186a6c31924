#!/usr/bin/env bash
# The whole test suite: installs the dependencies, checks the sources' format
# and the layer order of their includes, then builds from scratch and runs
# every unit test twice (optimised, then under AddressSanitizer and
# UndefinedBehaviorSanitizer), makes the Debian package from the optimised
# build and checks it, then runs every fuzz target for a bounded time from its
# seed corpus. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
JOBS=$(nproc)

bash scripts/deps.sh

echo "== $(date +%T) source format"
bash scripts/check-format.sh

echo "== $(date +%T) layer order of the includes"
python3 scripts/check-layers.py

echo "== $(date +%T) optimised build and tests"
rm -rf build/release
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_BENCH=ON -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build/release
ctest --test-dir build/release --output-on-failure -j "$JOBS"

echo "== $(date +%T) Debian package of the optimised build"
DEB=$(bash scripts/package.sh build/release)
bash tests/install/package_test.sh "$DEB" "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)"

echo "== $(date +%T) AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
rm -rf build/asan
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_SANITIZE=ON
cmake --build build/asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan --output-on-failure -j "$JOBS"

echo "== $(date +%T) fuzz targets (${FUZZ_SECONDS}s each)"
rm -rf build/fuzz
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build/fuzz
bash scripts/fuzz.sh build/fuzz "$FUZZ_SECONDS"

echo "== $(date +%T) all tests passed"
