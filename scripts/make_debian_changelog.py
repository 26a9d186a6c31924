#!/usr/bin/env python3
"""Writes the Debian changelog of the package (changelog.gz in
/usr/share/doc/trellisway) from CHANGELOG.md: one entry per heading
"## VERSION - YYYY-MM-DD", its "### " headings and "- " items as the entry's
items, newest first as in CHANGELOG.md.

Usage: python3 scripts/make_debian_changelog.py CHANGELOG.md "NAME <ADDRESS>" OUTPUT
"""
import datetime
import os
import re
import sys
import textwrap

VERSION_HEADING = re.compile(r"^## (\S+) - (\d{4})-(\d{2})-(\d{2})$")


def versions(lines):
    """[(version, date, [item text])] in the order of the file."""
    found = []
    item = None
    for line in lines:
        heading = VERSION_HEADING.match(line)
        if heading:
            version, year, month, day = heading.groups()
            found.append((version, datetime.date(int(year), int(month), int(day)), []))
            item = None
        elif not found:
            continue
        elif line.startswith("### "):
            item = None
            found[-1][2].append(line[4:].strip() + ":")
        elif line.startswith("- "):
            item = len(found[-1][2])
            found[-1][2].append(line[2:].strip())
        elif line.startswith("  ") and item is not None and line.strip():
            found[-1][2][item] += " " + line.strip()
        elif not line.strip():
            item = None
    return found


def entry(version, date, items, maintainer):
    out = ["trellisway (%s) unstable; urgency=medium" % version, ""]
    for text in items:
        text = text.replace("`", "")
        if text.endswith(":"):
            if len(out) > 2:
                out.append("")
            out.append("  [ %s ]" % text[:-1])
        else:
            out += textwrap.wrap(text, width=78, initial_indent="  * ", subsequent_indent="    ")
    stamp = datetime.datetime(date.year, date.month, date.day, tzinfo=datetime.timezone.utc)
    out += ["", " -- %s  %s" % (maintainer, stamp.strftime("%a, %d %b %Y %H:%M:%S +0000")), ""]
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, maintainer, output = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        found = versions(f.read().splitlines())
    if not found:
        sys.exit("make_debian_changelog: %s has no heading '## VERSION - YYYY-MM-DD'" % source)
    lines = []
    for version, date, items in found:
        lines += entry(version, date, items, maintainer)
    temporary = output + ".part"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
