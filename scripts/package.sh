#!/usr/bin/env bash
# Makes the Debian package build/release/trellisway_VERSION_amd64.deb with
# cpack from an optimised build, and prints its path. The build folder
# (default build/release, the one scripts/test.sh makes) is configured when it
# does not exist yet; an existing one is set to the install prefix /usr, where
# the programs of the package look for their help pages and rating files.
# Only the programs and manual pages are built, nothing when they are up to
# date. Needs cmake, ninja and dpkg-dev (scripts/deps.sh installs them).
#
# Usage: bash scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >&2
fi
setting() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
case "$(setting CMAKE_BUILD_TYPE)" in
    Release | RelWithDebInfo | MinSizeRel) ;;
    *) echo "package.sh: $BUILD is a '$(setting CMAKE_BUILD_TYPE)' build; package an optimised one" >&2; exit 2 ;;
esac
if [ "$(setting TW_SANITIZE)" = ON ] || [ "$(setting TW_FUZZ)" = ON ]; then
    echo "package.sh: $BUILD is a sanitizer or fuzz build; package an ordinary one" >&2
    exit 2
fi
if [ "$(setting CMAKE_INSTALL_PREFIX)" != /usr ]; then
    cmake -S . -B "$BUILD" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
fi
cmake --build "$BUILD" --target trellisway trellisway-cli twpack manpages debian_changelog >&2

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
DEB="$BUILD/trellisway_${VERSION}_$(dpkg --print-architecture).deb"
rm -f "$DEB"
if ! (cd "$BUILD" && cpack -G DEB >cpack.log 2>&1); then
    cat "$BUILD/cpack.log" >&2
    exit 1
fi
[ -f "$DEB" ] || { echo "package.sh: cpack did not write $DEB" >&2; cat "$BUILD/cpack.log" >&2; exit 1; }
echo "$DEB"
