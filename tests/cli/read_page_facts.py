"""Reads the page exports of trellisway-cli (CSV, JSON, JSON Lines) back with
Python's own readers and checks that the three give every page the same
exchange facts.

Usage: read_page_facts.py PAGES.csv PAGES.json PAGES.jsonl

Prints one line per page, its fields separated by tabs: address, state,
status, then reason, finalAddress, redirects, mediaType, wireSize,
decodedSize, timeMs, firstByteMs, titleLength, canonical, noindex, nofollow,
linksOutInside, imageLinksOut, hasTitle, lastModified (an unknown number as
"null", a flag as "true" or "false").
"""
import csv
import io
import json
import sys

FIELDS = [
    # (JSON name, CSV column, kind)
    ("address", "address", "text"),
    ("state", "state", "text"),
    ("status", "status", "text"),
    ("reason", "reason", "text"),
    ("finalAddress", "final address", "text"),
    ("redirects", "redirects", "number"),
    ("mediaType", "media type", "text"),
    ("wireSize", "wire size", "count"),
    ("decodedSize", "decoded size", "count"),
    ("timeMs", "time ms", "count"),
    ("firstByteMs", "first byte ms", "count"),
    ("titleLength", "title length", "number"),
    ("canonical", "canonical", "text"),
    ("noindex", "noindex", "flag"),
    ("nofollow", "nofollow", "flag"),
    ("linksOutInside", "links out inside", "number"),
    ("imageLinksOut", "image links out", "number"),
    ("hasTitle", "has title", "flag"),
    ("lastModified", "last modified", "text"),
]


def from_csv(row):
    page = {}
    for name, column, kind in FIELDS:
        value = row[column]
        if kind == "number":
            page[name] = int(value)
        elif kind == "count":
            page[name] = None if value == "" else int(value)
        elif kind == "flag":
            assert value in ("true", "false"), value
            page[name] = value == "true"
        else:
            page[name] = value
    return page


def from_json(page):
    for name, _, kind in FIELDS:
        value = page[name]
        if kind == "number":
            assert isinstance(value, int) and not isinstance(value, bool), (name, value)
        elif kind == "count":
            assert value is None or (isinstance(value, int) and not isinstance(value, bool)), (name, value)
        elif kind == "flag":
            assert isinstance(value, bool), (name, value)
        else:
            assert isinstance(value, str), (name, value)
    return {name: page[name] for name, _, _ in FIELDS}


def read_csv(path):
    text = open(path, "rb").read().decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    header, body = rows[0], rows[1:]
    for row in body:
        assert len(row) == len(header), row
    return [from_csv(dict(zip(header, row))) for row in body]


def shown(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "true" if value else "false"
    return str(value)


def main(pages_csv, pages_json, pages_jsonl):
    from_csv_file = read_csv(pages_csv)
    with open(pages_json, encoding="utf-8") as f:
        from_json_file = [from_json(page) for page in json.load(f)["pages"]]
    with open(pages_jsonl, encoding="utf-8") as f:
        from_jsonl_file = [from_json(json.loads(line)) for line in f]
    key = lambda page: page["address"]
    csv_pages = sorted(from_csv_file, key=key)
    json_pages = sorted(from_json_file, key=key)
    jsonl_pages = sorted(from_jsonl_file, key=key)
    assert csv_pages == json_pages, (csv_pages, json_pages)
    assert json_pages == jsonl_pages, (json_pages, jsonl_pages)
    for page in json_pages:
        print("\t".join(shown(page[name]) for name, _, _ in FIELDS))


if __name__ == "__main__":
    main(*sys.argv[1:])
