#!/usr/bin/python3
"""Writes the game's id header from data/game-ids.txt and the string table.

Usage: gen_game_ids.py <game-ids.txt> <strings.xml> <ids folder>

Writes GameIds.h into the ids folder: the dialog ids of the application, the button ids of each screen and
the names of the strings that the code reads by number. A string name is checked against the string table:
its number must be a string of the table, and the header quotes the string's text beside it. A name used
twice, a number named twice (a dialog id, a button id within one screen, a string) and a number that is no
string stop the generator with a message that names the file, the line and the row; so do a number that is not
ASCII digits or does not fit the header's int, a row that is not UTF-8 text and a note that ends in a backslash
(which would carry the header's comment on to the next id). The file is only rewritten when its text changes, so an
unchanged list does not rebuild the game.
"""

import io
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_resource_ids import write_if_changed  # noqa: E402
from resource_ids import DataError  # noqa: E402

# The prefix that each kind's names begin with.
PREFIXES = {"dialog": "DIALOG_", "button": "BUTTON_", "string": "STR_"}
NAME_PATTERN = re.compile(r"^[A-Z][A-Z0-9_]*[A-Z0-9]$")
SCREEN_PATTERN = re.compile(r"^[A-Z][A-Za-z0-9]*$")
# Only ASCII digits: str.isdigit() and int() also take other scripts' digits and "²".
NUMBER_PATTERN = re.compile(r"[0-9]+")
# The header writes each id as a C++ int.
LARGEST_NUMBER = 2**31 - 1

COMMENT = re.compile(r"<!--.*?-->", re.S)
ELEMENT = re.compile(r"<(Group|String)\b([^>]*?)(/?)>")
ATTRIBUTE = re.compile(r"([A-Za-z_][\w.-]*)\s*=\s*\"([^\"]*)\"")
TEXT_END = re.compile(r"</String\s*>")
ENTITIES = {"&cr;": " ", "&sp;": " ", "&lt;": "<", "&gt;": ">", "&quot;": "\"", "&apos;": "'", "&amp;": "&"}


class Entry:
    def __init__(self, kind, number, name, screen, note, line_no):
        self.kind = kind
        self.number = number
        self.name = name
        self.screen = screen
        self.note = note
        self.line_no = line_no


def plain_text(raw):
    for entity, text in ENTITIES.items():
        raw = raw.replace(entity, text)
    return " ".join(raw.split())


def read_text(path, encoding):
    """The file's text; bytes that are not UTF-8 raise DataError naming the file, the line and the row."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode(encoding)
    except UnicodeDecodeError as e:
        start = data.rfind(b"\n", 0, e.start) + 1
        end = data.find(b"\n", e.start)
        row = data[start:end if end >= 0 else len(data)].decode("utf-8", "backslashreplace").strip()
        raise DataError("%s:%d: %s: the row is not UTF-8 text" % (path, data.count(b"\n", 0, e.start) + 1, row))


def read_strings(path):
    """{number: (group, text)} numbered as the string table numbers them: every "String" element takes the
    next number, except one whose id begins with an at sign, which stands in for the string before it."""
    source = COMMENT.sub("", read_text(path, "utf-8-sig"))
    strings = {}
    group = ""
    count = 0
    for match in ELEMENT.finditer(source):
        kind, attributes, empty = match.groups()
        values = dict(ATTRIBUTE.findall(attributes))
        if kind == "Group":
            group = values.get("id", "")
            continue
        if values.get("id", "").startswith("@"):
            continue
        text = ""
        if not empty:
            end = TEXT_END.search(source, match.end())
            if end is None:
                raise DataError("%s: string %d has no end tag" % (path, count))
            text = plain_text(source[match.end():end.start()])
        strings[count] = (group, text)
        count += 1
    if not strings:
        raise DataError("%s: no strings" % path)
    return strings


def read_ids(path, strings):
    """The entries of the list in their order; raises DataError on any fault."""
    entries = []
    names = {}
    numbers = {}
    with io.StringIO(read_text(path, "utf-8"), newline=None) as f:
        for line_no, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            where = "%s:%d: %s" % (path, line_no, line)
            row, _, note = line.partition("#")
            cols = row.split()
            kind = cols[0]
            if kind not in PREFIXES:
                raise DataError("%s: unknown kind %s (dialog, button or string)" % (where, kind))
            screen = ""
            if kind == "button":
                if len(cols) != 4:
                    raise DataError("%s: expected button, screen, number and name" % where)
                screen = cols[1]
                if not SCREEN_PATTERN.match(screen):
                    raise DataError("%s: %s is not a screen name" % (where, screen))
                cols = cols[:1] + cols[2:]
            elif len(cols) != 3:
                raise DataError("%s: expected %s, number and name" % (where, kind))
            number_text, name = cols[1], cols[2]
            if not NUMBER_PATTERN.fullmatch(number_text):
                raise DataError("%s: the number is not a decimal number" % where)
            number = int(number_text)
            if number > LARGEST_NUMBER:
                raise DataError("%s: %d is larger than %d" % (where, number, LARGEST_NUMBER))
            note = note.strip()
            if note.endswith("\\"):
                raise DataError("%s: a note must not end in a backslash" % where)
            if not NAME_PATTERN.match(name):
                raise DataError("%s: %s is not an id name" % (where, name))
            if not name.startswith(PREFIXES[kind]):
                raise DataError("%s: a %s name must begin with %s" % (where, kind, PREFIXES[kind]))
            if name in names:
                raise DataError("%s: %s repeats line %d" % (where, name, names[name]))
            if kind == "string" and number not in strings:
                raise DataError("%s: the string table has no string %d" % (where, number))
            key = (kind, screen, number)
            if key in numbers:
                raise DataError("%s: %d is already named on line %d" % (where, number, numbers[key]))
            names[name] = line_no
            numbers[key] = line_no
            entries.append(Entry(kind, number, name, screen, note, line_no))
    return entries


def quoted(text, limit=80):
    if len(text) > limit:
        text = text[:limit - 3].rstrip() + "..."
    return "\"%s\"" % text.replace("\\", "\\\\").replace("\"", "\\\"")


def define(name, number, comment):
    line = "constexpr int %s = %d;" % (name, number)
    return line + ("  // " + comment if comment else "")


def header(entries, strings):
    out = []
    out.append("// Generated from data/game-ids.txt and data/strings/strings.xml by tools/datagen/gen_game_ids.py; edit")
    out.append("// the list, not this file.")
    out.append("// The game's ids by name: the dialog ids of the application, the button ids of each screen and the")
    out.append("// numbers of the strings that the code reads from the string table.")
    out.append("#pragma once")
    out.append("")
    out.append("namespace Mervale {")
    out.append("")
    out.append("// Dialog ids: the application keeps its open dialogs by these numbers, so that any part of the game can")
    out.append("// find or close one; two dialogs open at once must not share an id.")
    for entry in sorted((e for e in entries if e.kind == "dialog"), key=lambda e: e.number):
        out.append(define(entry.name, entry.number, entry.note))
    out.append("")
    out.append("// Button ids, screen by screen: the id a screen's button reports to its listener.")
    screens = []
    for entry in entries:
        if entry.kind == "button" and entry.screen not in screens:
            screens.append(entry.screen)
    for screen in screens:
        out.append("// %s." % screen)
        for entry in sorted((e for e in entries if e.kind == "button" and e.screen == screen),
                            key=lambda e: e.number):
            out.append(define(entry.name, entry.number, entry.note))
    out.append("")
    out.append("// Strings of the string table by number, with their English text; a range of strings is named by its")
    out.append("// first.")
    group = None
    for entry in sorted((e for e in entries if e.kind == "string"), key=lambda e: e.number):
        string_group, text = strings[entry.number]
        if string_group != group:
            group = string_group
            out.append("// Group \"%s\"." % group)
        comment = quoted(text) if text else "(empty)"
        if entry.note:
            comment = entry.note + ": " + comment
        out.append(define(entry.name, entry.number, comment))
    out.append("")
    out.append("} // namespace Mervale")
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("usage: gen_game_ids.py <game-ids.txt> <strings.xml> <ids folder>\n")
        return 2
    try:
        strings = read_strings(argv[2])
        entries = read_ids(argv[1], strings)
    except (DataError, OSError) as e:
        sys.stderr.write("error: %s\n" % e)
        return 1
    os.makedirs(argv[3], exist_ok=True)
    write_if_changed(os.path.join(argv[3], "GameIds.h"), header(entries, strings))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
