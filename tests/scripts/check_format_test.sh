#!/usr/bin/env bash
# scripts/check-format.sh checks the sources of a copy of the repository that
# git does not know (git missing or failing), finds a badly formatted one,
# and fails when there are no sources at all instead of passing.
# Exits 77 (skipped) without clang-format.
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang-format >/dev/null || { echo "clang-format is missing"; exit 77; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tw-check-format.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A git that is there but fails, as one of another machine's user would.
mkdir -p "$WORK/bin" "$WORK/copy/scripts"
printf '#!/bin/sh\necho "git: command not found" >&2\nexit 127\n' >"$WORK/bin/git"
chmod +x "$WORK/bin/git"
cp scripts/check-format.sh "$WORK/copy/scripts/"
cp .clang-format "$WORK/copy/"
run() {
    PATH="$WORK/bin:$PATH" bash "$WORK/copy/scripts/check-format.sh" "$@" >"$WORK/out" 2>&1
}

if run; then
    fail "passed without sources: $(cat "$WORK/out")"
fi
grep -q "nothing was checked" "$WORK/out" || fail "no reason given: $(cat "$WORK/out")"

mkdir -p "$WORK/copy/src" "$WORK/copy/tests"
printf 'int one()\n{\n    return 1;\n}\n' >"$WORK/copy/src/One.cpp"
printf '#pragma once\n\nint one();\n' >"$WORK/copy/tests/One.h"
run || fail "formatted sources refused: $(cat "$WORK/out")"
grep -q "all 2 sources formatted" "$WORK/out" || fail "wrong count: $(cat "$WORK/out")"

printf 'int  two( ) { return 2 ; }\n' >"$WORK/copy/src/Two.cpp"
if run; then
    fail "a badly formatted source passed: $(cat "$WORK/out")"
fi
grep -q "src/Two.cpp" "$WORK/out" || fail "the bad source is not named: $(cat "$WORK/out")"
echo "check-format.sh: ok"
