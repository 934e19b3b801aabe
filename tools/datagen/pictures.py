"""Draws every picture of the art table with cairo and writes it as PNG.

Each picture is drawn cel by cel: the painter registered for its name draws one cel in the cel's own
coordinates (0, 0, width, cel height), clipped to it. Painters live in the p_*.py modules and register
themselves with painters.painter; the first pattern that matches a name wins.
"""

import cairo

import painters
import words
from painters import Cel, find_painter


def load_painters(table=None, strings=None):
    """Imports the painter modules once; table (the art table's pictures) lets painters compose others, and the
    string table at the path strings gives the words that some pictures carry."""
    if strings is not None:
        words.load(strings)
    if table is not None and not painters.TABLE:
        painters.TABLE.update((p.name, p) for p in table)
    if painters.PAINTERS:
        return
    # The modules register their painters on import, most specific first within each module.
    import p_items  # noqa: F401
    import p_board  # noqa: F401
    import p_people  # noqa: F401
    import p_ui  # noqa: F401
    import p_story  # noqa: F401
    import p_scenes  # noqa: F401
    import p_diners  # noqa: F401


def render(picture):
    """The picture as a cairo surface."""
    fn, m = find_painter(picture.name)
    if fn is None:
        raise LookupError("no painter draws %s" % picture.name)
    fmt = cairo.FORMAT_RGB24 if picture.alpha == "opaque" else cairo.FORMAT_ARGB32
    surface = cairo.ImageSurface(fmt, picture.width, picture.height)
    ctx = cairo.Context(surface)
    if picture.alpha == "opaque":
        ctx.set_source_rgb(0, 0, 0)
        ctx.paint()
    for i in range(picture.rows):
        cel = Cel(picture, i)
        cel.match = m
        ctx.save()
        ctx.translate(0, i * cel.h)
        ctx.rectangle(0, 0, cel.w, cel.h)
        ctx.clip()
        fn(ctx, cel)
        ctx.restore()
    surface.flush()
    if picture.alpha == "silhouette":
        whiten(surface)
    return surface


def whiten(surface):
    """Makes every pixel white while keeping its alpha (cairo stores premultiplied colour)."""
    data = surface.get_data()
    stride = surface.get_stride()
    for y in range(surface.get_height()):
        row = y * stride
        for x in range(surface.get_width()):
            p = row + 4 * x
            a = data[p + 3]
            data[p] = a
            data[p + 1] = a
            data[p + 2] = a
    surface.mark_dirty()


def write(picture, path):
    surface = render(picture)
    surface.write_to_png(path)
