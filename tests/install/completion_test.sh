#!/usr/bin/env bash
# The bash completion of data/completion/trellisway.bash, sourced into a
# shell with the built programs on PATH: commands, options, values that are
# choices, and file names for file arguments. The value lists the script
# keeps itself must still be named by the command's --help.
#
# Usage: completion_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
SOURCE=$(realpath "$1")
BUILD=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/tw-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/files/maps"
ln -s "$(realpath "$BUILD/src/cli/trellisway-cli")" "$work/bin/trellisway-cli"
[ -x "$BUILD/trellisway" ] && ln -s "$(realpath "$BUILD/trellisway")" "$work/bin/trellisway"
touch "$work/files/site.web" "$work/files/old.web" "$work/files/notes.txt" "$work/files/saved.ifc"
export PATH="$work/bin:$PATH"
cd "$work/files"
# shellcheck source=/dev/null
. "$SOURCE/data/completion/trellisway.bash" || exit 1

failures=0
# complete EXPECTED WORD... : completes the last word and compares the
# sorted candidates with EXPECTED (blank-separated).
complete_words() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _trellisway_complete 2>/dev/null
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
    if [ "$got" != "$expected" ]; then
        echo "FAIL: [$*] completed to '$got', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
}

commands=$(trellisway-cli --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p' | sort | tr '\n' ' ' | sed 's/ $//')
complete_words "$commands" trellisway-cli ""
complete_words "crawl" trellisway-cli cr
complete_words "--help --version" trellisway-cli --
complete_words "--scope" trellisway-cli crawl --sc
complete_words "any domain host path" trellisway-cli crawl --scope ""
complete_words "host" trellisway-cli check --levels 2 --scope h
complete_words "csv json jsonl sitemap" trellisway-cli crawl --format ""
complete_words "csv json junit markdown sarif text" trellisway-cli check --format ""
complete_words "csv html json jsonl sitemap" trellisway-cli export --format ""
complete_words "links source tree" trellisway-cli print --what ""
complete_words "name type url" trellisway-cli find --sort ""
complete_words "title,body" trellisway-cli find --in title,b
complete_words "--save-criteria" trellisway-cli find --save
# Values of options that take text or numbers are not guessed.
complete_words "" trellisway-cli crawl --levels ""
complete_words "" trellisway-cli find --text ""
# Site maps: .web files and folders; other files: every name.
complete_words "maps old.web site.web" trellisway-cli map ""
complete_words "maps old.web site.web" trellisway-cli print --what tree --map ""
complete_words "site.web" trellisway-cli export s
complete_words "maps notes.txt old.web saved.ifc site.web" trellisway-cli export site.web ""
complete_words "maps saved.ifc" trellisway-cli find --criteria ""
complete_words "maps" trellisway-cli crawl --cache-dir ""
complete_words "maps notes.txt old.web saved.ifc site.web" trellisway-cli download http://127.0.0.1/ ""
# A URL operand gets no file names.
complete_words "" trellisway-cli crawl --links ""
# An option after the operands is still an option.
complete_words "--links" trellisway-cli map site.web --li
if [ -x "$BUILD/trellisway" ]; then
    complete_words "maps old.web site.web" trellisway ""
    complete_words "--help --version" trellisway --
fi

# The values the script lists for options whose help describes them in
# words must each appear in that help, and the command must take each: a
# value it refuses ends the reading before --help.
while read -r command option; do
    help=$(trellisway-cli "$command" --help)
    for value in $(_trellisway_described_values "$command" "$option"); do
        grep -q -w -- "$value" <<<"$help" \
            || { echo "FAIL: '$value' for $command $option is not in its --help" >&2; failures=$((failures + 1)); }
        trellisway-cli "$command" "$option" "$value" --help >/dev/null 2>&1 \
            || { echo "FAIL: $command refuses $option $value" >&2; failures=$((failures + 1)); }
    done
done <<'LIST'
crawl --format
check --format
issues --format
export --format
print --what
find --in
LIST

if [ "$failures" -ne 0 ]; then
    echo "$failures completion case(s) failed" >&2
    exit 1
fi
echo "bash completion: all cases passed"
