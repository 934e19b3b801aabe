"""Drawing helpers over cairo for the picture generator: colours, shapes with a cartoon outline, shading.

Every helper draws into the current transformation of the cairo context it is given, so painters can draw a
cel in its own coordinates. Nothing here is random: pictures come out the same on every run.
"""

import math

import cairo

OUTLINE = 1.4


def rgb(hexcode):
    """A colour from 0xRRGGBB as a tuple of floats."""
    return ((hexcode >> 16) & 255) / 255.0, ((hexcode >> 8) & 255) / 255.0, (hexcode & 255) / 255.0


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


def lighter(c, t=0.35):
    return mix(c, (1.0, 1.0, 1.0), t)


def darker(c, t=0.35):
    return mix(c, (0.0, 0.0, 0.0), t)


def grey_of(c):
    g = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
    return (g, g, g)


def set_colour(ctx, c, alpha=1.0):
    if len(c) == 4:
        ctx.set_source_rgba(c[0], c[1], c[2], c[3] * alpha)
    else:
        ctx.set_source_rgba(c[0], c[1], c[2], alpha)


# Paths -------------------------------------------------------------------------------------------------------


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def polygon(ctx, points):
    ctx.new_sub_path()
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star_points(cx, cy, r_out, r_in, n=5, rotation=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rotation + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(ctx, cx, cy, r_out, r_in=None, n=5, rotation=-math.pi / 2):
    polygon(ctx, star_points(cx, cy, r_out, r_in if r_in is not None else r_out * 0.45, n, rotation))


def heart(ctx, cx, cy, size):
    s = size / 2.0
    ctx.new_sub_path()
    ctx.move_to(cx, cy + s)
    ctx.curve_to(cx - s * 1.6, cy - s * 0.2, cx - s * 0.7, cy - s * 1.4, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 0.7, cy - s * 1.4, cx + s * 1.6, cy - s * 0.2, cx, cy + s)
    ctx.close_path()


def drop(ctx, cx, cy, r):
    """A drop shape whose round bottom is centred on (cx, cy)."""
    ctx.new_sub_path()
    ctx.move_to(cx, cy - r * 2.2)
    ctx.curve_to(cx + r * 0.3, cy - r * 1.3, cx + r, cy - r * 0.8, cx + r, cy)
    ctx.arc(cx, cy, r, 0, math.pi)
    ctx.curve_to(cx - r, cy - r * 0.8, cx - r * 0.3, cy - r * 1.3, cx, cy - r * 2.2)
    ctx.close_path()


# Filling -----------------------------------------------------------------------------------------------------


def fill_outline(ctx, fill, outline=None, width=OUTLINE, alpha=1.0, shade=True, top=None, bottom=None):
    """Fills the current path (vertically shaded when shade is on) and strokes it with a darker outline."""
    if shade:
        x0, y0, x1, y1 = ctx.path_extents()
        y0 = top if top is not None else y0
        y1 = bottom if bottom is not None else y1
        grad = cairo.LinearGradient(0, y0, 0, max(y1, y0 + 1))
        a = lighter(fill, 0.22)
        b = darker(fill, 0.12)
        grad.add_color_stop_rgba(0, a[0], a[1], a[2], alpha)
        grad.add_color_stop_rgba(1, b[0], b[1], b[2], alpha)
        ctx.set_source(grad)
    else:
        set_colour(ctx, fill, alpha)
    if outline is False or width <= 0:
        ctx.fill()
        return
    ctx.fill_preserve()
    set_colour(ctx, outline if outline is not None else darker(fill, 0.55), alpha)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def fill_flat(ctx, colour, alpha=1.0):
    set_colour(ctx, colour, alpha)
    ctx.fill()


def stroke(ctx, colour, width=1.0, alpha=1.0, cap=cairo.LINE_CAP_ROUND):
    set_colour(ctx, colour, alpha)
    ctx.set_line_width(width)
    ctx.set_line_cap(cap)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def line(ctx, x0, y0, x1, y1, colour, width=1.0, alpha=1.0):
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    stroke(ctx, colour, width, alpha)


def highlight(ctx, cx, cy, rx, ry, alpha=0.45):
    """A soft white gloss spot."""
    grad = cairo.RadialGradient(cx, cy, 0, cx, cy, max(rx, ry))
    grad.add_color_stop_rgba(0, 1, 1, 1, alpha)
    grad.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(1, ry / max(rx, 0.01))
    ctx.translate(-cx, -cy)
    ctx.set_source(grad)
    ctx.arc(cx, cy, rx, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def soft_ellipse(ctx, cx, cy, rx, ry, colour, alpha=1.0, hard=0.55):
    """An ellipse that fades from solid at the centre to nothing at its rim."""
    grad = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    grad.add_color_stop_rgba(0, colour[0], colour[1], colour[2], alpha)
    grad.add_color_stop_rgba(hard, colour[0], colour[1], colour[2], alpha)
    grad.add_color_stop_rgba(1, colour[0], colour[1], colour[2], 0)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.set_source(grad)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def vertical_gradient(ctx, x, y, w, h, top, bottom, alpha=1.0):
    grad = cairo.LinearGradient(0, y, 0, y + h)
    grad.add_color_stop_rgba(0, top[0], top[1], top[2], alpha)
    grad.add_color_stop_rgba(1, bottom[0], bottom[1], bottom[2], alpha)
    ctx.set_source(grad)
    ctx.rectangle(x, y, w, h)
    ctx.fill()


class Rng:
    """A small linear congruential generator: the same numbers on every run and every machine."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state

    def uniform(self, a=0.0, b=1.0):
        return a + (b - a) * (self.next() / 4294967296.0)

    def randint(self, a, b):
        return a + self.next() % (b - a + 1)


def seed_of(text):
    """A stable number from a text (Python's own hash of strings changes between runs)."""
    h = 2166136261
    for ch in text.encode("utf-8"):
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h


def desaturate(ctx, w, h, tint=(1.0, 1.0, 1.0)):
    """Turns the pixels already drawn in (0, 0, w, h) of the current cel grey (times tint), keeping alpha."""
    surface = ctx.get_target()
    surface.flush()
    x0, y0 = ctx.user_to_device(0, 0)
    x0, y0 = int(round(x0)), int(round(y0))
    data = surface.get_data()
    stride = surface.get_stride()
    for y in range(max(0, y0), min(surface.get_height(), y0 + int(h))):
        row = y * stride
        for x in range(max(0, x0), min(surface.get_width(), x0 + int(w))):
            p = row + 4 * x
            b, g, r = data[p], data[p + 1], data[p + 2]
            grey = (30 * r + 59 * g + 11 * b) // 100
            data[p] = min(255, int(grey * tint[2]))
            data[p + 1] = min(255, int(grey * tint[1]))
            data[p + 2] = min(255, int(grey * tint[0]))
    surface.mark_dirty()
