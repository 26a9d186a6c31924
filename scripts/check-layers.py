#!/usr/bin/env python3
"""Checks that every `#include "..."` of src/ goes down the layers, never up
or sideways, and names each file and line that does not.

Usage: check-layers.py [SRC]   (SRC defaults to the src folder of this
repository). Exits 0 when every include keeps to the table below, 1 when one
does not, 2 when a file lies in a folder the table does not name.
"""

import os
import re
import sys

# The table of layers: each part of src/ with the parts it stands on. A part
# may include itself, the parts it stands on and everything those stand on in
# turn; nothing else. A folder below a part belongs to that part.
CORE_SHARED = ["core/app", "core/tree", "core/export"]
CORE_FAMILIES = ["core/find", "core/linkcheck", "core/download", "core/options", "core/ratings",
                 "core/scheduler", "core/main", "core/pages", "core/compare"]
GUI_FAMILIES = ["gui/find", "gui/linkcheck", "gui/download", "gui/options", "gui/ratings",
                "gui/scheduler", "gui/printing", "gui/compare", "gui/pages"]

LAYERS = {
    "platform": [],
    "foundation": ["platform"],
    "url": ["foundation"],
    "cache": ["url"],
    "retrieval": ["cache"],
    "site": ["retrieval"],
    # Siblings: neither includes the other.
    "find": ["site"],
    "ratings": ["site"],
    # Plain page layout, below the models it prints.
    "printing": ["find", "ratings"],
    # What both programs use: the shared folders use one another; each window
    # family's rules use the shared folders, never another family's.
    **{shared: ["printing"] + CORE_SHARED for shared in CORE_SHARED},
    **{family: CORE_SHARED for family in CORE_FAMILIES},
    # The pages' rows count the targets the broken-link check found, and the
    # comparison of two explorations is read in the terms of both.
    "core/pages": CORE_SHARED + ["core/linkcheck"],
    "core/compare": CORE_SHARED + ["core/linkcheck", "core/pages"],
    # Rendering with Qt, for the window and the command line alike.
    "printing/qt": CORE_SHARED + CORE_FAMILIES,
    # Widgets: the shared ones, then one folder per window family; only the
    # main window opens the others.
    "gui/widgets": ["printing/qt"],
    **{family: ["gui/widgets"] for family in GUI_FAMILIES},
    "gui/main": ["gui/widgets"] + GUI_FAMILIES,
    # The programs: the command line has no widgets.
    "cli": ["printing/qt"],
    "app": ["gui/main"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")


def part_of(path):
    """The part of the table a path below src/ belongs to (the longest that
    is a folder of it), or None."""
    best = None
    for part in LAYERS:
        if (path == part or path.startswith(part + "/")) and (best is None or len(part) > len(best)):
            best = part
    return best


def reachable(part):
    """The parts `part` may include."""
    seen = {part}
    waiting = [part]
    while waiting:
        for lower in LAYERS[waiting.pop()]:
            if lower not in seen:
                seen.add(lower)
                waiting.append(lower)
    return seen


def included_part(src, folder, name):
    """The part an include names: a path from src/, else one beside the
    including file (which stays in its part); None for a header that is
    not in src/ (generated, or of a library)."""
    if os.path.isfile(os.path.join(src, name)):
        return part_of(name)
    if os.path.isfile(os.path.join(src, folder, name)):
        return part_of(os.path.normpath(os.path.join(folder, name)))
    return None


def sources(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(root, name), src)


def check_file(src, path, part, allowed):
    problems = []
    folder = os.path.dirname(path)
    with open(os.path.join(src, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = included_part(src, folder, match.group(1))
            if target is not None and target not in allowed:
                way = "up" if part in reachable(target) else "sideways"
                problems.append("src/%s:%d: %s includes %s, %s into %s"
                                % (path, number, part, match.group(1), way, target))
    return problems


def check(src):
    """The problems found, one line each, and whether a file was outside
    the table."""
    problems = []
    unplaced = False
    for path in sources(src):
        part = part_of(path)
        if part is None:
            problems.append("src/%s: its folder is not in the layer table of %s"
                            % (path, os.path.basename(__file__)))
            unplaced = True
            continue
        problems += check_file(src, path, part, reachable(part))
    return problems, unplaced


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    if not os.path.isdir(src):
        print("check-layers: no folder %s" % src, file=sys.stderr)
        return 2
    problems, unplaced = check(src)
    for problem in problems:
        print(problem)
    if problems:
        print("check-layers: %d include(s) out of the layer order" % len(problems), file=sys.stderr)
        return 2 if unplaced else 1
    print("check-layers: every include goes down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
