"""The painter registry: painters register with the decorator below under a name pattern, and the first pattern
that matches a picture's name draws it. The p_*.py modules hold the painters; pictures.py loads them and writes
the pictures.
"""

import re

import paint

PAINTERS = []


class Cel:
    """What a painter knows about the cel it draws."""

    def __init__(self, picture, index):
        self.picture = picture
        self.name = picture.name
        self.w = picture.width
        self.h = picture.cel_height
        self.i = index
        self.n = picture.rows
        self.match = None

    @property
    def t(self):
        """The cel's place in its strip, 0 for the first cel and 1 for the last."""
        return self.i / float(self.n - 1) if self.n > 1 else 0.0

    def rng(self, salt=""):
        return paint.Rng(paint.seed_of(self.name + salt))


def painter(pattern):
    regex = re.compile("^" + pattern + "$")

    def register(fn):
        PAINTERS.append((regex, fn))
        return fn

    return register


def find_painter(name):
    for regex, fn in PAINTERS:
        m = regex.match(name)
        if m:
            return fn, m
    return None, None


TABLE = {}


def draw_named(ctx, name, x, y, cel=0, scale=1.0, centre=False):
    """Draws cel of another picture of the table at (x, y) (its centre there when centre is set)."""
    picture = TABLE[name]
    fn, m = find_painter(name)
    c = Cel(picture, cel)
    c.match = m
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(scale, scale)
    if centre:
        ctx.translate(-c.w / 2.0, -c.h / 2.0)
    ctx.rectangle(0, 0, c.w, c.h)
    ctx.clip()
    fn(ctx, c)
    ctx.restore()
