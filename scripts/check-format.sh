#!/usr/bin/env bash
# Checks that every C++ source follows the repository's .clang-format; lists
# the files that do not and exits non-zero. `bash scripts/check-format.sh fix`
# reformats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad+=("$f")
    fi
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "Not formatted with clang-format (run: bash scripts/check-format.sh fix):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
echo "all ${#files[@]} sources formatted"
