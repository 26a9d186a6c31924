#!/usr/bin/env bash
# The Debian package that scripts/package.sh made: its control fields, its
# files, lintian without errors, an installation into an empty root with
# dpkg, and its dependencies resolved by apt as on a system where nothing is
# installed yet.
#
# Usage: package_test.sh PACKAGE.deb VERSION
set -euo pipefail
DEB=$(realpath "$1")
VERSION=$2
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
work=$(mktemp -d "${TMPDIR:-/tmp}/tw-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== control fields"
field() { dpkg-deb --field "$DEB" "$1"; }
[ "$(field Package)" = trellisway ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version), the build says $VERSION"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = web ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[ "$(sed -n 1p <<<"$description")" = "web-site explorer: crawl a site and see it as a tree" ] \
    || fail "Description's first line: $(sed -n 1p <<<"$description")"
[ "$(wc -l <<<"$description")" -ge 4 ] || fail "Description has no long text"
depends=$(field Depends)
# Computed from the programs' libraries: each of these must be there, and
# nothing a build needs only.
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libssl3 zlib1g libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    grep -q -x -F "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done
grep -q -- "-dev$" <<<"$names" && fail "Depends names a development package: $depends"

echo "== files"
dpkg-deb --contents "$DEB" >"$work/contents"
for path in \
    usr/bin/trellisway usr/bin/trellisway-cli usr/bin/twpack \
    usr/share/applications/trellisway.desktop \
    usr/share/mime/packages/trellisway.xml \
    usr/share/icons/hicolor/scalable/apps/trellisway.svg \
    usr/share/trellisway/help/index.html \
    usr/share/trellisway/ratings/BRAMBLEDON.RAT \
    usr/share/man/man1/trellisway.1.gz usr/share/man/man1/trellisway-cli.1.gz usr/share/man/man1/twpack.1.gz \
    usr/share/bash-completion/completions/trellisway-cli usr/share/bash-completion/completions/trellisway \
    usr/share/doc/trellisway/copyright usr/share/doc/trellisway/changelog.gz \
    usr/share/doc/trellisway/README.md usr/share/doc/trellisway/docs/cli.md \
    usr/share/doc/trellisway/docs/images/pages-view.png \
    usr/share/doc/trellisway/examples/site/index.html; do
    grep -q " \./$path$" "$work/contents" || fail "the package has no /$path"
done
awk '{ print $2 }' "$work/contents" | grep -v -x 'root/root' && fail "files not owned by root"
awk '{ print $6 }' "$work/contents" | grep -v '^\./usr/' | grep -v -x '\./' && fail "files outside /usr"
grep -q '/usr/local\|/build/' "$work/contents" && fail "build or /usr/local paths in the package"
awk '$6 ~ /^\.\/usr\/bin\/./ && $1 != "-rwxr-xr-x" { print }' "$work/contents" | grep . && fail "programs not 0755"

echo "== lintian"
if command -v lintian >/dev/null; then
    # Errors fail; warnings are shown.
    if ! lintian --fail-on error --tag-display-limit 0 "$DEB" >"$work/lintian" 2>&1; then
        fail "lintian reports errors"
    fi
    cat "$work/lintian"
else
    fail "lintian is missing (scripts/deps.sh installs it)"
fi

echo "== installed into an empty root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The root has none of the libraries, so dependencies are not checked here
# (apt checks them below); the files, their list and their removal are.
if dpkg --root="$root" --force-depends --force-script-chrootless -i "$DEB" >"$work/dpkg.log" 2>&1; then
    [ "$(dpkg --root="$root" -s trellisway | sed -n 's/^Status: //p')" = "install ok installed" ] \
        || fail "dpkg does not list trellisway as installed"
    [ -x "$root/usr/bin/trellisway-cli" ] || fail "no /usr/bin/trellisway-cli in the root"
    out=$("$root/usr/bin/trellisway-cli" --version) || true
    [ "$out" = "Trellisway version $VERSION" ] || fail "installed trellisway-cli --version: $out"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/trellisway" --version 2>&1) || true
    [ "$out" = "Trellisway version $VERSION" ] || fail "installed trellisway --version: $out"
    for page in "$root"/usr/share/man/man1/*.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man --warnings on installed $(basename "$page"): $warnings"
    done
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$root/usr/share/applications/trellisway.desktop" || fail "desktop entry not valid"
    fi
    dpkg --root="$root" --force-script-chrootless -r trellisway >>"$work/dpkg.log" 2>&1 || fail "dpkg -r failed"
    left=$(find "$root" -path "$root/var" -prune -o -type f -print)
    [ -z "$left" ] || fail "files left after removal: $left"
else
    cat "$work/dpkg.log" >&2
    fail "dpkg --root -i failed"
fi

echo "== dependencies on a system with nothing installed"
# apt plans the installation as on an empty system: every Depends and
# Recommends must be found, in a version that fits, in the archive's lists.
if compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
    : >"$work/empty-status"
    if apt-get install --simulate --quiet -o Dir::State::status="$work/empty-status" "$DEB" >"$work/apt.log" 2>&1; then
        grep -q '^Inst trellisway ' "$work/apt.log" || fail "apt's plan does not install trellisway"
        echo "apt would install $(grep -c '^Inst ' "$work/apt.log") packages on an empty system"
    else
        tail -n 20 "$work/apt.log" >&2
        fail "apt cannot resolve the package's dependencies"
    fi
else
    echo "no package lists (apt-get update has not run): skipped"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
echo "package $(basename "$DEB"): all checks passed"
