#!/usr/bin/env python3
"""Writes a static site shaped like real documentation, for the memory
benchmark (bench/memory.sh).

  memory_site.py DIR PAGES LINKS

DIR/index.html links to the first page. Pages sit in nested folders
(manual/<area>/<topic>/...) with long file names; every page has LINKS
links: the next page (so every page is reachable), pages of its own folder,
of sibling and far folders (relative addresses with ../), and many with
fragments naming a section, as generated API references have.
"""
import os
import sys

AREAS = ("language-reference", "library-reference", "extending-and-embedding", "tutorial-and-howto",
         "installing-and-distributing", "whats-new-in-each-release")
TOPICS = ("concurrent-execution", "data-persistence", "file-and-directory-access", "internet-protocols",
          "structured-markup-processing", "numeric-and-mathematical-modules", "text-processing-services",
          "development-tools", "multimedia-services", "graphical-user-interfaces")
WORDS = ("asynchronous", "connection", "dictionary", "exception", "generator", "iterator", "namespace",
         "descriptor", "coroutine", "serializer", "tokenizer", "collector", "interpreter", "allocator")
PER_FOLDER = 40


def folder(i):
    f = i // PER_FOLDER
    return "manual/%s/%s/part-%03d" % (AREAS[f % len(AREAS)], TOPICS[(f // len(AREAS)) % len(TOPICS)], f)


def name(i):
    return "%s-%s-%s-%05d.html" % (WORDS[i % len(WORDS)], WORDS[(i // 7) % len(WORDS)],
                                   "objects-and-functions", i)


def path(i):
    return folder(i) + "/" + name(i)


def relative(src, dst):
    return os.path.relpath(path(dst), os.path.dirname(path(src)))


def targets(i, count, links):
    base = (i // PER_FOLDER) * PER_FOLDER
    out = [(i + 1) % count]
    k = 0
    while len(out) < links:
        k += 1
        kind = k % 3
        if kind == 0:  # the same folder
            out.append(min(count - 1, base + (i * 31 + k * 17) % PER_FOLDER))
        else:  # anywhere in the site
            out.append((i * 7919 + k * 104729 + 13) % count)
    return out


def write_page(root, i, count, links):
    items = []
    for k, t in enumerate(targets(i, count, links)):
        href = relative(i, t)
        if k % 2 == 1:
            href += "#%s.%s_%d" % (WORDS[(t + k) % len(WORDS)], WORDS[k % len(WORDS)], k)
        items.append('<li><a class="reference internal" href="%s">%s %s %d</a></li>\n'
                     % (href, WORDS[(t + k) % len(WORDS)].capitalize(), WORDS[(t * 3) % len(WORDS)], t))
    body = "<p>%s</p>\n" % " ".join(WORDS[(i + j) % len(WORDS)] for j in range(300))
    text = ('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>%s %d &#8212; Reference</title>'
            '</head><body>\n<h1>%s</h1>\n%s<ul>\n%s</ul>\n</body></html>\n'
            % (name(i)[:-5], i, name(i)[:-5], body, "".join(items)))
    target = os.path.join(root, path(i))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w") as f:
        f.write(text)


def main():
    root, count, links = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "index.html"), "w") as f:
        f.write('<html><head><title>Reference</title></head><body><a href="%s">start</a></body></html>\n'
                % path(0))
    for i in range(count):
        write_page(root, i, count, links)


if __name__ == "__main__":
    main()
