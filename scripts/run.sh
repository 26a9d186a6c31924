#!/usr/bin/env bash
# Installs the dependencies, builds Trellisway from scratch and runs the
# headless front end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
rm -rf build/run
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF
cmake --build build/run
./build/run/src/cli/trellisway-cli --help
