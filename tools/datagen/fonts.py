"""Renders the 40 fonts of the data set through the font generator (tools/fontgen/fontgen.py).

The font table data/art/fonts.txt gives each font id its DejaVu face, pixel size, character set and outline;
this module checks the table against the id list and runs the one font generator for each row, writing the
descriptor fonts/<name>.txt and its layer images into the data tree.
"""

import argparse
import importlib.util
import os

from resource_ids import DataError

FACES = "/usr/share/fonts/truetype/dejavu"
CHARS = {"ascii": "32-126", "latin1": "32-126,160-255", "digits": "32,48-57"}
FONTGEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fontgen", "fontgen.py")


class FontRow:
    def __init__(self, name, face, size, chars, outline, edge, line):
        self.name = name
        self.face = face
        self.size = size
        self.chars = chars
        self.outline = outline
        self.edge = edge
        self.line = line

    @property
    def base(self):
        return self.name[len("FONT_"):].lower()

    @property
    def descriptor(self):
        return "fonts/%s.txt" % self.base


def read(path, ids):
    known = {rid.name: rid for rid in ids}
    rows = []
    seen = {}
    with open(path, encoding="utf-8") as f:
        for line_no, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            where = "%s:%d: %s" % (path, line_no, line)
            cols = line.split()
            if len(cols) != 6:
                raise DataError("%s: expected name, face, size, chars, outline and edge" % where)
            name, face, size, chars, outline, edge = cols
            rid = known.get(name)
            if rid is None:
                raise DataError("%s: unknown id %s" % (where, name))
            if rid.kind != "font":
                raise DataError("%s: %s is a %s id, not a font" % (where, name, rid.kind))
            if name in seen:
                raise DataError("%s: %s repeats line %d" % (where, name, seen[name]))
            seen[name] = line_no
            if "/" in face or not os.path.isfile(os.path.join(FACES, face)):
                raise DataError("%s: no face %s in %s" % (where, face, FACES))
            if not size.isdigit() or not 6 <= int(size) <= 96:
                raise DataError("%s: size %s is not a pixel size from 6 to 96" % (where, size))
            if chars not in CHARS:
                raise DataError("%s: character set %s is not one of %s" % (where, chars, ", ".join(sorted(CHARS))))
            if not outline.isdigit() or int(outline) > 4:
                raise DataError("%s: outline %s is not a width from 0 to 4" % (where, outline))
            if edge != "-":
                try:
                    value = int(edge, 16)
                except ValueError:
                    value = -1
                if not edge.startswith("0x") or not 0 <= value <= 0xFFFFFF or outline == "0":
                    raise DataError("%s: edge %s is not an outline colour 0xRRGGBB of a font with an outline" %
                                    (where, edge))
            rows.append(FontRow(name, face, int(size), chars, int(outline), None if edge == "-" else edge, line_no))
    missing = [rid.name for rid in ids if rid.kind == "font" and rid.name not in seen]
    if missing:
        raise DataError("%s: no row for %s" % (path, ", ".join(missing)))
    files = {}
    for row in rows:
        written = [row.base + ".txt", row.base + ".png"] + ([row.base + "_outline.png"] if row.outline else [])
        for f in written:
            if f in files and files[f] != row.name:
                raise DataError("%s:%d: %s would write fonts/%s, which %s writes too" %
                                (path, row.line, row.name, f, files[f]))
            files[f] = row.name
    return rows


_FONTGEN = []


def fontgen():
    if not _FONTGEN:
        spec = importlib.util.spec_from_file_location("fontgen", FONTGEN)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        _FONTGEN.append(module)
    return _FONTGEN[0]


def render_font(row, out_folder, kerning_table=None):
    args = argparse.Namespace(face=os.path.join(FACES, row.face), size=row.size, name=row.base, out=out_folder,
                              chars=CHARS[row.chars], outline=row.outline, point_size=0, line_spacing_offset=0,
                              kerning=True, outline_color_add=row.edge, kerning_table=kerning_table)
    fontgen().generate(args)


def same_face_groups(rows):
    """The rows grouped by face and size, in the order of their first rows."""
    groups = {}
    for row in rows:
        groups.setdefault((row.face, row.size), []).append(row)
    return list(groups.values())


def render_fonts(rows, out_folder):
    """Renders fonts of one face and size. Measuring the kerning pairs (a shaping of every pair of characters) is
    most of a font's work and the same for every font of the face and size: it is done once, over all their
    characters."""
    gen = fontgen()
    codes = sorted(set().union(*(gen.parse_ranges(CHARS[row.chars]) for row in rows)))
    table = gen.kerning_pairs(os.path.join(FACES, rows[0].face), rows[0].size, codes, None)
    for row in rows:
        render_font(row, out_folder, table)
