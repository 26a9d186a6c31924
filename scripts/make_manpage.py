#!/usr/bin/env python3
"""Writes a manual page from a troff template and the program's own --help
texts, so that the page lists every command and option the program has.

Usage: python3 scripts/make_manpage.py PROGRAM TEMPLATE VERSION DATE OUTPUT

In TEMPLATE, @VERSION@ and @DATE@ are replaced by VERSION and DATE,
@OPTIONS@ by the options of `PROGRAM --help`, and @COMMANDS@ by one
subsection per command that `PROGRAM --help` lists under "Commands:", made
from `PROGRAM COMMAND --help`. Help texts are read in the layout both
programs use: paragraphs, groups headed by a line ending in ":", and option
lines "  --name ARG  description" with deeper-indented continuation lines.
"""
import os
import re
import subprocess
import sys

# An option's argument as the help texts write it: FILE, FG,BG, HOST:PORT,
# FILE.web, OP:KB, CATEGORY=LEVEL, or a list of choices such as a|b|c.
ARGUMENT = re.compile(r"^(?:[A-Z][A-Za-z0-9_]*(?:[.:,=][A-Za-z0-9_]+)*|[a-z0-9-]+(?:\|[a-z0-9-]+)+)$")
OPTION_LINE = re.compile(r"^ {1,8}(-\S+)(.*)$")
COMMAND_LINE = re.compile(r"^ {1,3}([a-z][a-z0-9-]*) {2,}(\S.*)$")


def run_help(args):
    """The --help text of the program; a failure stops the build."""
    env = dict(os.environ)
    # The programs never need a display for --help. In a sanitizer build the
    # leak check belongs to the tests, not to making the manual pages.
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
    result = subprocess.run(args + ["--help"], capture_output=True, text=True, env=env, timeout=60)
    if result.returncode != 0:
        sys.exit("make_manpage: '%s --help' exited %d: %s" % (" ".join(args), result.returncode, result.stderr))
    return result.stdout


def escape(text):
    """Text safe in a troff text line: backslashes and dashes escaped."""
    return text.replace("\\", "\\e").replace("-", "\\-")


def line_start(text):
    """A text line that troff cannot take for a request."""
    return "\\&" + text if text.startswith((".", "'")) else text


def split_option(rest_of_line, name):
    """(name, argument, description) of an option line whose option word is
    name: an argument follows the name after a single blank."""
    argument = ""
    if rest_of_line.startswith(" ") and not rest_of_line.startswith("  "):
        first = rest_of_line.split()[0]
        if ARGUMENT.match(first):
            argument, rest_of_line = first, rest_of_line[1 + len(first):]
    return name, argument, rest_of_line.strip()


def parse_help(text):
    """Blocks of a help text: ("usage", [lines]), ("para", text),
    ("group", title), ("option", name, argument, description),
    ("command", name, summary)."""
    blocks = []
    paragraph = []

    def end_paragraph():
        if paragraph:
            blocks.append(("para", " ".join(paragraph)))
            paragraph.clear()

    for line in text.splitlines():
        if not line.strip():
            end_paragraph()
            continue
        option = OPTION_LINE.match(line)
        command = COMMAND_LINE.match(line)
        if line.startswith("Usage: "):
            end_paragraph()
            blocks.append(("usage", [line[len("Usage: "):].strip()]))
        elif blocks and blocks[-1][0] == "usage" and not paragraph and line.startswith("       "):
            blocks[-1][1].append(line.strip())
        elif option:
            end_paragraph()
            blocks.append(("option",) + split_option(option.group(2), option.group(1)))
        elif command:
            end_paragraph()
            blocks.append(("command", command.group(1), command.group(2)))
        elif line.startswith("    ") and blocks and blocks[-1][0] in ("option", "command") and not paragraph:
            kind, *fields = blocks[-1]
            fields[-1] = (fields[-1] + " " + line.strip()).strip()
            blocks[-1] = (kind, *fields)
        elif not line.startswith(" ") and line.rstrip().endswith(":") and not paragraph:
            blocks.append(("group", line.strip()[:-1]))
        else:
            paragraph.append(line.strip())
    end_paragraph()
    return blocks


def usage_lines(lines):
    """The synopsis lines: the program and command in bold, the rest as written."""
    out = [".nf"]
    for usage in lines:
        words = usage.split()
        bold = [w for w in words[:2] if not w.startswith(("-", "[")) and not w.isupper()]
        rest = words[len(bold):]
        out.append(line_start("\\fB%s\\fR %s" % (escape(" ".join(bold)), escape(" ".join(rest)))))
    out.append(".fi")
    return out


def option_item(name, argument, description):
    term = "\\fB%s\\fR" % escape(name)
    if argument:
        term += " \\fI%s\\fR" % escape(argument)
    return [".TP", term, line_start(escape(description))]


def render(blocks):
    """A command's help text as troff."""
    out = []
    for block in blocks:
        kind = block[0]
        if kind == "usage":
            out += usage_lines(block[1])
        elif kind == "para":
            out += [".PP", line_start(escape(block[1]))]
        elif kind == "group":
            out += [".PP", "\\fI%s:\\fR" % escape(block[1])]
        elif kind == "option":
            out += option_item(*block[1:])
        elif kind == "command":
            out += [".TP", "\\fB%s\\fR" % escape(block[1]), line_start(escape(block[2]))]
    return out


def options_section(blocks):
    """The program's own options: the option blocks of its top-level help."""
    out = []
    for block in blocks:
        if block[0] == "option":
            out += option_item(*block[1:])
    return out


def commands_section(program, blocks):
    out = []
    for block in blocks:
        if block[0] != "command":
            continue
        name = block[1]
        out += [".SS %s" % escape(name)]
        out += render(parse_help(run_help([program, name])))
    return out


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    program, template, version, date, output = sys.argv[1:]
    blocks = parse_help(run_help([program]))
    with open(template, encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@VERSION@", version).replace("@DATE@", date)
    page = page.replace("@OPTIONS@\n", "\n".join(options_section(blocks)) + "\n")
    if "@COMMANDS@" in page:
        page = page.replace("@COMMANDS@\n", "\n".join(commands_section(program, blocks)) + "\n")
    temporary = output + ".part"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
