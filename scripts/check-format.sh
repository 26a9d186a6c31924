#!/usr/bin/env bash
# Checks that every C++ source follows the repository's .clang-format; lists
# the files that do not and exits non-zero. `bash scripts/check-format.sh fix`
# reformats them instead. The sources are found in the folders that hold
# them, so the check works the same in a clone, in an unpacked archive and
# without git; finding none is an error, never a pass.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (run scripts/deps.sh)" >&2; exit 1; }
folders=()
for folder in src tests fuzz bench; do
    [ -d "$folder" ] && folders+=("$folder")
done
files=()
if [ ${#folders[@]} -gt 0 ]; then
    mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "no C++ sources found under src, tests, fuzz or bench: nothing was checked" >&2
    exit 1
fi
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
