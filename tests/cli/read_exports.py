"""Reads the exports of trellisway-cli back with Python's own readers.

Usage: read_exports.py PAGES.csv LINKS.csv PAGES.json PAGES.jsonl SITEMAP.xml

Each file must parse; CSV files must be UTF-8 with CRLF line ends and rows as
wide as their header. Prints one line per record: its kind, then its fields
as hexadecimal UTF-8, separated by blanks, so the test compares exact texts.
"""
import csv
import io
import json
import sys
import xml.etree.ElementTree as ET


def hexed(*texts):
    return " ".join(text.encode("utf-8").hex() for text in texts)


def read_csv(path):
    raw = open(path, "rb").read()
    assert raw.startswith(b"\xef\xbb\xbf"), "no byte order mark"
    assert raw.endswith(b"\r\n"), "last row not ended by CRLF"
    assert raw.count(b"\n") == raw.count(b"\r\n"), "a line end that is not CRLF"
    text = raw.decode("utf-8-sig")  # strict: fails on ill-formed UTF-8
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    header, body = rows[0], rows[1:]
    for row in body:
        assert len(row) == len(header), row
    return [dict(zip(header, row)) for row in body]


def main(pages_csv, links_csv, pages_json, pages_jsonl, sitemap):
    for row in read_csv(pages_csv):
        print("csv-page", row["state"], hexed(row["address"], row["title"], row["status"]))
    for row in read_csv(links_csv):
        print("csv-link", hexed(row["from page"], row["to address"], row["link name"], row["checked status"]))
    with open(pages_json, encoding="utf-8") as f:
        document = json.load(f)
    for page in document["pages"]:
        print("json-page", page["state"], hexed(page["address"], page["title"], page["status"]))
        for link in page["links"]:
            print("json-link", hexed(page["address"], link["to"], link["name"], link["checked"]))
    with open(pages_jsonl, encoding="utf-8") as f:
        for line in f:
            page = json.loads(line)
            print("jsonl-page", page["state"], hexed(page["address"], page["title"], page["status"]))
    ns = "{http://www.sitemaps.org/schemas/sitemap/0.9}"
    root = ET.parse(sitemap).getroot()
    assert root.tag == ns + "urlset", root.tag
    for url in root.findall(ns + "url"):
        print("sitemap", hexed(url.find(ns + "loc").text))


if __name__ == "__main__":
    main(*sys.argv[1:])
