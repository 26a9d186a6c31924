#!/usr/bin/env python3
"""How scripts/make_manpage.py reads the layout of the --help texts and
writes troff: a table of help lines and the blocks read from them, and the
escapes that keep a help text from being read as troff requests."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import make_manpage  # noqa: E402

HELP = """Usage: trellisway-cli find [OPTIONS] URL
       trellisway-cli find [OPTIONS] --map FILE.web

Searches the site behind URL
and prints one line per result.

Criteria:
  --user NAME:PASSWORD answer Basic authentication requests with these
  --scope domain|host|path|any  which links to follow
  --robots             Fetch each host's robots.txt first and obey it:
                       --format given here is not an option
  --links OP:N         number of anchor links
Crawl options (with URL):
  --help               show this help

Exit status: 0 when the search ran.
"""


class ParseHelp(unittest.TestCase):
    def test_blocks_of_a_help_text(self):
        self.assertEqual(make_manpage.parse_help(HELP), [
            ("usage", ["trellisway-cli find [OPTIONS] URL", "trellisway-cli find [OPTIONS] --map FILE.web"]),
            ("para", "Searches the site behind URL and prints one line per result."),
            ("group", "Criteria"),
            ("option", "--user", "NAME:PASSWORD", "answer Basic authentication requests with these"),
            ("option", "--scope", "domain|host|path|any", "which links to follow"),
            ("option", "--robots", "",
             "Fetch each host's robots.txt first and obey it: --format given here is not an option"),
            ("option", "--links", "OP:N", "number of anchor links"),
            ("group", "Crawl options (with URL)"),
            ("option", "--help", "", "show this help"),
            ("para", "Exit status: 0 when the search ran."),
        ])

    def test_commands_of_the_top_level_help(self):
        blocks = make_manpage.parse_help("Commands:\n  check      explore a site\n  crawl      list its pages\n")
        self.assertEqual(blocks, [("group", "Commands"), ("command", "check", "explore a site"),
                                  ("command", "crawl", "list its pages")])


class Troff(unittest.TestCase):
    def test_text_cannot_become_a_request(self):
        cases = [
            ("--scope", "\\-\\-scope"),
            ("C:\\dir", "C:\\edir"),
            (".web is appended", "\\&.web is appended"),
            ("'quoted' first", "\\&'quoted' first"),
        ]
        for text, troff in cases:
            self.assertEqual(make_manpage.line_start(make_manpage.escape(text)), troff)

    def test_option_entry(self):
        self.assertEqual(make_manpage.option_item("--pdf", "OUT.pdf", "the file"),
                         [".TP", "\\fB\\-\\-pdf\\fR \\fIOUT.pdf\\fR", "the file"])


if __name__ == "__main__":
    unittest.main()
