"""Reads data/resource-ids.txt, the one list of the game's resource ids (number, kind, group, name).

Both the manifest generator and the generated resource binding read the ids through this module, so the two
can never disagree. Every fault stops the reader with a message that names the file, the line and the row.
"""

import re

KINDS = ("image", "sound", "font")
PREFIXES = {"image": "IMAGE_", "sound": "SOUND_", "font": "FONT_"}
GAP = 504
COUNT = 700  # numbers 0 .. 699; RESOURCE_ID_NONE is 700
NAME_PATTERN = re.compile(r"^[A-Z][A-Z0-9_]*$")


class DataError(Exception):
    """A fault in a hand-written data file; the message names the file and the row."""


class ResourceId:
    def __init__(self, number, kind, group, name):
        self.number = number
        self.kind = kind
        self.group = group
        self.name = name

    def __repr__(self):
        return "%d %s %s %s" % (self.number, self.kind, self.group, self.name)


def read(path):
    """The ids in number order (the gap excluded); raises DataError on any fault."""
    ids = []
    seen_names = {}
    group_order = []
    expected = 0
    with open(path, encoding="utf-8") as f:
        for line_no, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            where = "%s:%d: %s" % (path, line_no, line)
            cols = line.split()
            if len(cols) != 4:
                raise DataError("%s: expected number, kind, group and name" % where)
            number_text, kind, group, name = cols
            if not number_text.isdigit():
                raise DataError("%s: the number is not a decimal number" % where)
            number = int(number_text)
            if number != expected:
                raise DataError("%s: number %d out of order (expected %d)" % (where, number, expected))
            expected += 1
            if number == GAP:
                if kind != "none" or name != "-":
                    raise DataError("%s: number %d is the gap and takes the kind none and the name -" % (where, GAP))
                continue
            if kind not in KINDS:
                raise DataError("%s: unknown kind %s" % (where, kind))
            if not NAME_PATTERN.match(name) or name.endswith("_"):
                raise DataError("%s: %s is not an id name" % (where, name))
            if not name.startswith(PREFIXES[kind]):
                raise DataError("%s: a %s id must begin with %s" % (where, kind, PREFIXES[kind]))
            if name in seen_names:
                raise DataError("%s: %s repeats line %d" % (where, name, seen_names[name]))
            seen_names[name] = line_no
            if not group_order or group_order[-1] != group:
                if group in group_order:
                    raise DataError("%s: the ids of group %s are not contiguous" % (where, group))
                group_order.append(group)
            ids.append(ResourceId(number, kind, group, name))
    if expected != COUNT:
        raise DataError("%s: %d numbers, expected 0 to %d" % (path, expected, COUNT - 1))
    return ids


def groups(ids):
    """The group names in the order of their first id."""
    order = []
    for rid in ids:
        if not order or order[-1] != rid.group:
            order.append(rid.group)
    return order


def by_name(ids):
    return {rid.name: rid for rid in ids}
