#!/usr/bin/env bash
# The manual pages of a build: man renders them without a warning, they carry
# the version the programs report, and every command and option that the
# programs' --help texts list has its entry (the pages are made from those
# texts; this catches a line the generator did not take for an option).
#
# Usage: manpages_test.sh BUILD_DIR VERSION
set -euo pipefail
BUILD=$1
VERSION=$2
CLI=$BUILD/src/cli/trellisway-cli
WINDOW=$BUILD/trellisway
MAN=$BUILD/man
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

command -v man >/dev/null || { echo "man is missing (Debian package man-db)"; exit 77; }

pages=(trellisway-cli twpack)
[ -x "$WINDOW" ] && pages+=(trellisway)
for page in "${pages[@]}"; do
    file=$MAN/$page.1
    [ -f "$file" ] || { fail "$file was not made"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings on $page(1): $warnings"
    grep -q "^\.TH .* \"Trellisway $VERSION\"" "$file" || fail "$page(1) does not name version $VERSION"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" "SEE ALSO"; do
        grep -q "^\.SH \"\{0,1\}$section\"\{0,1\}$" "$file" || fail "$page(1) has no section $section"
    done
    # The compressed page that is installed is the same page.
    cmp -s "$file" <(gzip -dc "$file.gz") || fail "$page.1.gz differs from $page.1"
done
for page in trellisway-cli trellisway; do
    [ -f "$MAN/$page.1" ] || continue
    for section in ENVIRONMENT FILES EXAMPLES; do
        grep -q "^\.SH $section$" "$MAN/$page.1" || fail "$page(1) has no section $section"
    done
done

# Version: one number for both programs and the pages.
[ "$("$CLI" --version)" = "Trellisway version $VERSION" ] || fail "trellisway-cli --version: $("$CLI" --version)"
if [ -x "$WINDOW" ]; then
    # Answered before the window system starts: no display is needed.
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$WINDOW" --version 2>&1) || fail "trellisway --version failed: $out"
    [ "$out" = "Trellisway version $VERSION" ] || fail "trellisway --version: $out"
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$WINDOW" --help 2>&1) || fail "trellisway --help failed: $help"
    [[ $help == "Usage: trellisway "* ]] || fail "trellisway --help: $help"
fi

# Every option word at the start of a help line, however the line is laid
# out, must be an entry (.TP, then the option in bold) of the page, under
# the command's own subsection for trellisway-cli.
escape() { sed 's/-/\\-/g'; }
options_of() { "$@" --help | sed -n 's/^ \{1,8\}\(--*[A-Za-z][-A-Za-z0-9]*\).*/\1/p' | sort -u; }
section_of() { # the lines of the page from ".SS NAME" to the next heading
    awk -v name="$2" '$0 == ".SS " name { on = 1; next } /^\.S[HS] / { on = 0 } on' "$1"
}
check_entries() { # PAGE_TEXT_FILE WHAT PROGRAM [COMMAND]
    local text=$1 what=$2 option
    shift 2
    while read -r option; do
        grep -A1 -x '\.TP' "$text" | grep -qF "\\fB$(printf '%s' "$option" | escape)\\fR" \
            || fail "$what: option $option of --help has no entry in the manual page"
    done < <(options_of "$@")
}
work=$(mktemp -d "${TMPDIR:-/tmp}/tw-manpages.XXXXXX")
trap 'rm -rf "$work"' EXIT

awk '/^\.SH OPTIONS$/ { on = 1; next } /^\.SH / { on = 0 } on' "$MAN/trellisway-cli.1" >"$work/top"
check_entries "$work/top" "trellisway-cli" "$CLI"
commands=$("$CLI" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
[ -n "$commands" ] || fail "trellisway-cli --help lists no commands"
for command in $commands; do
    section_of "$MAN/trellisway-cli.1" "$(printf '%s' "$command" | escape)" >"$work/$command"
    [ -s "$work/$command" ] || { fail "trellisway-cli(1) has no subsection for $command"; continue; }
    check_entries "$work/$command" "trellisway-cli $command" "$CLI" "$command"
done
if [ -x "$WINDOW" ]; then
    check_entries "$MAN/trellisway.1" "trellisway" env -u DISPLAY "$WINDOW"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures manual page check(s) failed" >&2
    exit 1
fi
echo "manual pages: ${pages[*]} checked"
