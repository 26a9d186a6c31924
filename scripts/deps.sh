#!/usr/bin/env bash
# Installs what building, testing and running Trellisway needs on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev \
    libgtest-dev libgmock-dev libbenchmark-dev libgumbo-dev \
    qt6-base-dev libssl-dev openssl nginx-light wget ca-certificates shared-mime-info python3 time \
    desktop-file-utils poppler-utils zlib1g-dev python3-jsonschema \
    dpkg-dev lintian man-db
