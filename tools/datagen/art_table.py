"""Reads the art tables data/art/images.txt and data/art/sounds.txt and checks them against the id list.

A bad row (an unknown id, a size that its rows do not divide, a file base name used twice, a name ending in
"_", a kind that does not fit) stops the reader with a DataError that names the file, the line and the row.
"""

import os
import re

import resource_ids
from resource_ids import DataError

ALPHA_KINDS = ("opaque", "shape", "silhouette", "soft", "glow")
RULE = re.compile(r"^(=|>=)([1-9][0-9]*)$")
WINDOW = re.compile(r"^(-?[0-9]+(?:\.[0-9]+)?)\.\.(-?[0-9]+(?:\.[0-9]+)?)$")
LOOSE = re.compile(r"^@[a-z0-9_]+$")


class Picture:
    def __init__(self, name, file, width, height, rows, exact, min_cels, alpha, pairs, line):
        self.name = name
        self.file = file
        self.width = width
        self.height = height
        self.rows = rows
        self.exact = exact  # the cel count the code requires exactly, or None
        self.min_cels = min_cels
        self.alpha = alpha
        self.pairs = pairs
        self.line = line

    @property
    def cel_height(self):
        return self.height // self.rows

    @property
    def in_manifest(self):
        return not self.name.startswith("@")

    @property
    def manifest_path(self):
        return os.path.splitext(self.file)[0]


class Sound:
    def __init__(self, name, file, min_len, max_len, peak, rms, line):
        self.name = name
        self.file = file
        self.min_len = min_len
        self.max_len = max_len
        self.peak = peak
        self.rms = rms
        self.line = line

    @property
    def in_manifest(self):
        return not self.name.startswith("@")

    @property
    def manifest_path(self):
        return os.path.splitext(self.file)[0]


def _rows(path):
    with open(path, encoding="utf-8") as f:
        for line_no, raw in enumerate(f, 1):
            line = raw.strip()
            if line and not line.startswith("#"):
                yield line_no, line, line.split()


def _check_name(where, name, known, kind):
    if name.startswith("@"):
        if not LOOSE.match(name):
            raise DataError("%s: %s is not a loose picture name (@ and lower-case letters, digits, _)" % (where, name))
        return
    rid = known.get(name)
    if rid is None:
        raise DataError("%s: unknown id %s" % (where, name))
    if rid.kind != kind:
        raise DataError("%s: %s is a %s id, not a %s" % (where, name, rid.kind, kind))


def _check_file(where, name, file, extensions, bases):
    if file.startswith("/") or ".." in file.split("/") or "\\" in file:
        raise DataError("%s: file %s must be a relative path inside the data tree" % (where, file))
    base, ext = os.path.splitext(file)
    if ext not in extensions:
        raise DataError("%s: file %s must end in %s" % (where, file, " or ".join(extensions)))
    if base.endswith("_"):
        raise DataError("%s: file %s ends in _, which the loader takes for an alpha companion" % (where, file))
    if name.startswith("@") and os.path.basename(base) != name[1:]:
        raise DataError("%s: a loose picture's file is named after it (%s)" % (where, name[1:]))
    key = base.lower()
    if key in bases:
        raise DataError("%s: base name %s is already used on line %d" % (where, base, bases[key]))
    return key


def read_images(path, ids):
    known = resource_ids.by_name(ids)
    pictures = []
    names = {}
    bases = {}
    for line_no, line, cols in _rows(path):
        where = "%s:%d: %s" % (path, line_no, line)
        if len(cols) not in (8,):
            raise DataError("%s: expected name, file, width, height, rows, cels, alpha and pair" % where)
        name, file, w, h, rows, rule, alpha, pair = cols
        _check_name(where, name, known, "image")
        if name in names:
            raise DataError("%s: %s repeats line %d" % (where, name, names[name]))
        names[name] = line_no
        bases[_check_file(where, name, file, (".png", ".jpg"), bases)] = line_no
        if not (w.isdigit() and h.isdigit() and rows.isdigit()):
            raise DataError("%s: width, height and rows are whole numbers" % where)
        w, h, rows = int(w), int(h), int(rows)
        if w < 1 or h < 1 or rows < 1 or w > 4096 or h > 16384:
            raise DataError("%s: size %dx%d with %d rows is out of range" % (where, w, h, rows))
        if h % rows:
            raise DataError("%s: %d rows do not divide the height %d" % (where, rows, h))
        m = RULE.match(rule)
        if not m:
            raise DataError("%s: cel rule %s is not =n or >=n" % (where, rule))
        count = int(m.group(2))
        exact = count if m.group(1) == "=" else None
        if (exact is not None and rows != exact) or rows < count:
            raise DataError("%s: %d rows break the cel rule %s" % (where, rows, rule))
        if alpha not in ALPHA_KINDS:
            raise DataError("%s: alpha kind %s is not one of %s" % (where, alpha, ", ".join(ALPHA_KINDS)))
        pairs = [] if pair == "-" else pair.split(",")
        pictures.append(Picture(name, file, w, h, rows, exact, count, alpha, pairs, line_no))
    by = {p.name: p for p in pictures}
    for p in pictures:
        for other in p.pairs:
            q = by.get(other)
            if q is None:
                raise DataError("%s:%d: pair %s is not in the table" % (path, p.line, other))
            if (q.width, q.height, q.rows) != (p.width, p.height, p.rows):
                raise DataError("%s:%d: %s is %dx%d in %d rows, its pair %s %dx%d in %d rows" %
                                (path, p.line, p.name, p.width, p.height, p.rows, other, q.width, q.height, q.rows))
    missing = [rid.name for rid in ids if rid.kind == "image" and rid.name not in by]
    if missing:
        raise DataError("%s: no row for %s" % (path, ", ".join(missing)))
    return pictures


def _window(where, text):
    m = WINDOW.match(text)
    if not m or float(m.group(1)) > float(m.group(2)):
        raise DataError("%s: %s is not a window low..high" % (where, text))
    return float(m.group(1)), float(m.group(2))


def read_sounds(path, ids):
    known = resource_ids.by_name(ids)
    sounds = []
    names = {}
    bases = {}
    for line_no, line, cols in _rows(path):
        where = "%s:%d: %s" % (path, line_no, line)
        if len(cols) != 6:
            raise DataError("%s: expected name, file, minlen, maxlen, peak and rms" % where)
        name, file, mn, mx, peak, rms = cols
        _check_name(where, name, known, "sound")
        if name in names:
            raise DataError("%s: %s repeats line %d" % (where, name, names[name]))
        names[name] = line_no
        bases[_check_file(where, name, file, (".ogg",), bases)] = line_no
        try:
            mn, mx = float(mn), float(mx)
        except ValueError:
            raise DataError("%s: lengths are numbers of seconds" % where)
        if not 0 < mn <= mx:
            raise DataError("%s: the length window %s..%s is empty" % (where, mn, mx))
        sounds.append(Sound(name, file, mn, mx, _window(where, peak), _window(where, rms), line_no))
    missing = [rid.name for rid in ids if rid.kind == "sound" and rid.name not in names]
    if missing:
        raise DataError("%s: no row for %s" % (path, ", ".join(missing)))
    return sounds
