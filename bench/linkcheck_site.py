"""Writes the link-check benchmark's sites.

Usage: linkcheck_site.py ROOT PAGES OUTSIDE_ORIGIN

ROOT/site holds PAGES pages of about 2 KB with three links each: two to
other pages and a third that, on 15 % of the pages (5 % of all links), leaves
the site for OUTSIDE_ORIGIN and otherwise names one of 500 images. ROOT/outside
holds the outside pages; every tenth is missing, so its links are broken.
"""
import os
import sys

FILLER = "<p>" + "Lorem ipsum dolor sit amet, consectetur adipiscing elit. " * 20 + "</p>\n"


def main(root, pages, outside):
    pages = int(pages)
    site = os.path.join(root, "site")
    away = os.path.join(root, "outside")
    os.makedirs(site, exist_ok=True)
    os.makedirs(away, exist_ok=True)
    for image in range(500):
        with open(os.path.join(site, "img%d.png" % image), "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
    for i in range(pages):
        links = [
            '<a href="p%d.html">next</a>' % ((i + 1) % pages),
            '<a href="p%d.html">jump</a>' % ((i * 7 + 3) % pages),
        ]
        if i % 20 < 3:
            links.append('<a href="%s/e%d.html">outside %d</a>' % (outside, i, i))
            if i % 10 != 0:
                with open(os.path.join(away, "e%d.html" % i), "w") as f:
                    f.write("<html><title>Outside %d</title></html>\n" % i)
        else:
            links.append('<img src="img%d.png" alt="image">' % (i % 500))
        name = "index.html" if i == 0 else "p%d.html" % i
        with open(os.path.join(site, name), "w") as f:
            f.write("<html><head><title>Page %d</title></head><body>\n%s%s\n</body></html>\n"
                    % (i, FILLER, "\n".join(links)))
    # p0.html is the index under its other name.
    os.link(os.path.join(site, "index.html"), os.path.join(site, "p0.html"))


if __name__ == "__main__":
    main(*sys.argv[1:])
