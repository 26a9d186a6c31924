#!/usr/bin/env bash
# Writes the 1 MiB text sample used to measure the implode codec: the Debian
# copyright files concatenated in a fixed order. Usage: make_implode_sample.sh OUT
set -euo pipefail
out=${1:?usage: make_implode_sample.sh OUT}
# head closes the pipe early; ignore the resulting SIGPIPE of cat.
{ find /usr/share/doc -type f -name copyright | LC_ALL=C sort | xargs cat 2>/dev/null || true; } |
    head -c 1048576 >"$out"
