"""Word-free pictograms drawn into a square of a given size centred on a point.

The interface carries no words in its pictures (the string table carries the text), so buttons, signs, titles
and machines say what they are with these symbols.
"""

import math

import cairo

import paint as P
from paint import rgb

WHITE = (1.0, 1.0, 1.0)
INK = rgb(0x3A2210)


def draw(ctx, kind, cx, cy, size, colour=WHITE, outline=None):
    """Draws the pictogram kind centred on (cx, cy) within a square of side size."""
    fn = _ICONS[kind]
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(size / 100.0, size / 100.0)
    fn(ctx, colour, outline if outline is not None else P.darker(colour, 0.6))
    ctx.restore()


def _fill(ctx, colour, outline, width=6.0):
    P.set_colour(ctx, colour)
    ctx.fill_preserve()
    P.set_colour(ctx, outline)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def _stroke(ctx, colour, width):
    P.set_colour(ctx, colour)
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def _play(ctx, c, o):
    P.polygon(ctx, [(-28, -38), (40, 0), (-28, 38)])
    _fill(ctx, c, o)


def _replay(ctx, c, o):
    ctx.arc(0, 4, 32, math.radians(-60), math.radians(230))
    _stroke(ctx, o, 22)
    ctx.arc(0, 4, 32, math.radians(-60), math.radians(230))
    _stroke(ctx, c, 12)
    P.polygon(ctx, [(2, -50), (34, -26), (2, -6)])
    _fill(ctx, c, o, 4)


def _menu(ctx, c, o):
    for y in (-28, 0, 28):
        P.rounded_rect(ctx, -40, y - 8, 80, 16, 8)
        _fill(ctx, c, o, 4)


def _back(ctx, c, o):
    P.polygon(ctx, [(-44, 0), (-4, -36), (-4, -14), (40, -14), (40, 14), (-4, 14), (-4, 36)])
    _fill(ctx, c, o)


def _arrow_left(ctx, c, o):
    P.polygon(ctx, [(-40, 0), (20, -40), (20, 40)])
    _fill(ctx, c, o)


def _arrow_right(ctx, c, o):
    P.polygon(ctx, [(40, 0), (-20, -40), (-20, 40)])
    _fill(ctx, c, o)


def _arrow_up(ctx, c, o):
    P.polygon(ctx, [(0, -40), (40, 20), (-40, 20)])
    _fill(ctx, c, o)


def _arrow_down(ctx, c, o):
    P.polygon(ctx, [(0, 40), (40, -20), (-40, -20)])
    _fill(ctx, c, o)


def _check(ctx, c, o):
    ctx.move_to(-36, 2)
    ctx.line_to(-10, 28)
    ctx.line_to(38, -30)
    _stroke(ctx, o, 26)
    ctx.move_to(-36, 2)
    ctx.line_to(-10, 28)
    ctx.line_to(38, -30)
    _stroke(ctx, c, 15)


def _cross(ctx, c, o):
    for w, col in ((26, o), (15, c)):
        ctx.move_to(-30, -30)
        ctx.line_to(30, 30)
        ctx.move_to(30, -30)
        ctx.line_to(-30, 30)
        _stroke(ctx, col, w)


def _star(ctx, c, o):
    P.star(ctx, 0, 4, 46, 20)
    _fill(ctx, c, o)


def _heart(ctx, c, o):
    P.heart(ctx, 0, 4, 80)
    _fill(ctx, c, o)


def _coin(ctx, c, o):
    P.ellipse(ctx, 0, 0, 40, 40)
    _fill(ctx, c, o)
    P.ellipse(ctx, 0, 0, 28, 28)
    _stroke(ctx, P.darker(c, 0.25), 5)
    P.rounded_rect(ctx, -6, -20, 12, 40, 4)
    P.set_colour(ctx, P.darker(c, 0.25))
    ctx.fill()


def _bolt(ctx, c, o):
    P.polygon(ctx, [(8, -46), (-26, 6), (-2, 6), (-10, 46), (26, -8), (2, -8)])
    _fill(ctx, c, o)


def _clock(ctx, c, o):
    P.ellipse(ctx, 0, 4, 40, 40)
    _fill(ctx, c, o)
    ctx.move_to(0, 4)
    ctx.line_to(0, -22)
    ctx.move_to(0, 4)
    ctx.line_to(18, 14)
    _stroke(ctx, o, 7)


def _stopwatch(ctx, c, o):
    P.rounded_rect(ctx, -10, -48, 20, 12, 4)
    _fill(ctx, c, o, 4)
    P.ellipse(ctx, 0, 6, 38, 38)
    _fill(ctx, c, o)
    ctx.move_to(0, 6)
    ctx.line_to(14, -16)
    _stroke(ctx, o, 7)


def _person(ctx, c, o):
    P.ellipse(ctx, 0, -22, 18, 18)
    _fill(ctx, c, o)
    ctx.move_to(-34, 44)
    ctx.curve_to(-34, -4, 34, -4, 34, 44)
    ctx.close_path()
    _fill(ctx, c, o)


def _people(ctx, c, o):
    ctx.save()
    ctx.translate(-18, 4)
    ctx.scale(0.75, 0.75)
    _person(ctx, P.darker(c, 0.15), o)
    ctx.restore()
    ctx.save()
    ctx.translate(16, 8)
    ctx.scale(0.8, 0.8)
    _person(ctx, c, o)
    ctx.restore()


def _book(ctx, c, o):
    P.polygon(ctx, [(-44, -30), (-2, -22), (-2, 38), (-44, 30)])
    _fill(ctx, c, o)
    P.polygon(ctx, [(44, -30), (2, -22), (2, 38), (44, 30)])
    _fill(ctx, P.darker(c, 0.1), o)
    for y in (-10, 2, 14):
        ctx.move_to(-36, y - 6)
        ctx.line_to(-10, y)
        _stroke(ctx, o, 3)


def _trophy(ctx, c, o):
    ctx.move_to(-30, -40)
    ctx.line_to(30, -40)
    ctx.curve_to(30, 0, 10, 10, 0, 12)
    ctx.curve_to(-10, 10, -30, 0, -30, -40)
    ctx.close_path()
    _fill(ctx, c, o)
    for s in (-1, 1):
        ctx.arc(s * 32, -24, 12, 0, 2 * math.pi)
        _stroke(ctx, o, 9)
        ctx.arc(s * 32, -24, 12, 0, 2 * math.pi)
        _stroke(ctx, c, 4)
    P.rounded_rect(ctx, -6, 10, 12, 20, 3)
    _fill(ctx, c, o, 4)
    P.rounded_rect(ctx, -24, 28, 48, 14, 4)
    _fill(ctx, c, o, 4)


def _gear(ctx, c, o):
    pts = []
    for i in range(32):
        r = 44 if (i // 2) % 2 == 0 else 32
        a = i * math.pi / 16
        pts.append((r * math.cos(a), r * math.sin(a)))
    P.polygon(ctx, pts)
    _fill(ctx, c, o)
    P.ellipse(ctx, 0, 0, 14, 14)
    P.set_colour(ctx, o)
    ctx.fill()


def _door(ctx, c, o):
    P.rounded_rect(ctx, -28, -44, 56, 88, 6)
    _fill(ctx, c, o)
    P.ellipse(ctx, 14, 4, 5, 5)
    P.set_colour(ctx, o)
    ctx.fill()
    P.polygon(ctx, [(-30, 44), (-30, -44), (-4, -36), (-4, 52)])
    _fill(ctx, P.darker(c, 0.25), o)


def _envelope(ctx, c, o):
    P.rounded_rect(ctx, -42, -28, 84, 56, 6)
    _fill(ctx, c, o)
    ctx.move_to(-40, -26)
    ctx.line_to(0, 6)
    ctx.line_to(40, -26)
    _stroke(ctx, o, 5)


def _lock(ctx, c, o):
    ctx.arc(0, -12, 22, math.pi, 2 * math.pi)
    _stroke(ctx, o, 16)
    ctx.arc(0, -12, 22, math.pi, 2 * math.pi)
    _stroke(ctx, P.lighter(c, 0.2), 8)
    P.rounded_rect(ctx, -32, -12, 64, 54, 8)
    _fill(ctx, c, o)
    P.ellipse(ctx, 0, 10, 7, 7)
    P.set_colour(ctx, o)
    ctx.fill()


def _palm(ctx, c, o):
    ctx.move_to(-4, 46)
    ctx.curve_to(-4, 10, 4, -10, 0, -26)
    _stroke(ctx, rgb(0x8A5A2A), 12)
    for a in (-150, -110, -70, -30, 10):
        r = math.radians(a)
        ctx.move_to(0, -26)
        ctx.curve_to(20 * math.cos(r), -26 + 30 * math.sin(r) - 10, 44 * math.cos(r), -26 + 40 * math.sin(r) + 10,
                     48 * math.cos(r), -26 + 44 * math.sin(r) + 22)
        _stroke(ctx, c, 10)


def _chefhat(ctx, c, o):
    ctx.move_to(-26, 14)
    ctx.curve_to(-56, 4, -40, -44, -14, -30)
    ctx.curve_to(-8, -56, 24, -54, 18, -30)
    ctx.curve_to(44, -44, 56, 4, 26, 14)
    ctx.close_path()
    _fill(ctx, c, o)
    P.rounded_rect(ctx, -26, 12, 52, 26, 4)
    _fill(ctx, c, o)


def _burger(ctx, c, o):
    ctx.move_to(-42, -6)
    ctx.curve_to(-42, -46, 42, -46, 42, -6)
    ctx.close_path()
    _fill(ctx, rgb(0xE3A24E), INK, 5)
    P.rounded_rect(ctx, -46, -8, 92, 12, 5)
    _fill(ctx, rgb(0x63B83E), INK, 4)
    P.rounded_rect(ctx, -42, 4, 84, 16, 7)
    _fill(ctx, rgb(0x7A4326), INK, 5)
    P.rounded_rect(ctx, -42, 20, 84, 16, 7)
    _fill(ctx, rgb(0xE3A24E), INK, 5)


def _cup(ctx, c, o):
    P.polygon(ctx, [(-28, -30), (28, -30), (20, 44), (-20, 44)])
    _fill(ctx, c, o)
    P.rounded_rect(ctx, -34, -38, 68, 12, 5)
    _fill(ctx, WHITE, o, 4)
    ctx.move_to(6, -38)
    ctx.line_to(18, -56)
    _stroke(ctx, o, 8)


def _fries(ctx, c, o):
    for x in (-20, -8, 4, 16):
        P.rounded_rect(ctx, x - 5, -46 + abs(x) * 0.4, 10, 50, 3)
        _fill(ctx, rgb(0xF3C24C), INK, 3)
    P.polygon(ctx, [(-32, -8), (32, -8), (24, 44), (-24, 44)])
    _fill(ctx, c, o)


def _rings(ctx, c, o):
    for x, y in ((-16, 14), (18, 10), (0, -16)):
        P.ellipse(ctx, x, y, 22, 18)
        _stroke(ctx, o, 14)
        P.ellipse(ctx, x, y, 22, 18)
        _stroke(ctx, c, 8)


def _curl(ctx, c, o):
    for width, col in ((14, o), (8, c)):
        ctx.move_to(30, 0)
        for k in range(1, 60):
            a = k * 0.2
            r = 36 - k * 0.5
            ctx.line_to(r * math.cos(a), r * math.sin(a) + k * 0.2 - 6)
        _stroke(ctx, col, width)


def _cone(ctx, c, o):
    P.polygon(ctx, [(-20, 0), (20, 0), (0, 48)])
    _fill(ctx, rgb(0xD9A35A), INK, 5)
    ctx.move_to(-28, 2)
    ctx.curve_to(-34, -40, 34, -40, 28, 2)
    ctx.close_path()
    _fill(ctx, c, o)
    ctx.move_to(-6, -34)
    ctx.curve_to(0, -50, 10, -44, 4, -36)
    _stroke(ctx, o, 5)


def _drop(ctx, c, o):
    P.drop(ctx, 0, 16, 28)
    _fill(ctx, c, o)


def _shake(ctx, c, o):
    P.polygon(ctx, [(-24, -20), (24, -20), (18, 44), (-18, 44)])
    _fill(ctx, c, o)
    ctx.move_to(-26, -18)
    ctx.curve_to(-26, -48, 26, -48, 26, -18)
    ctx.close_path()
    _fill(ctx, P.lighter(c, 0.5), o)
    ctx.move_to(4, -36)
    ctx.line_to(16, -58)
    _stroke(ctx, o, 8)


def _sundae(ctx, c, o):
    ctx.move_to(-34, 0)
    ctx.curve_to(-34, -44, 34, -44, 34, 0)
    ctx.close_path()
    _fill(ctx, c, o)
    ctx.move_to(-38, 0)
    ctx.curve_to(-34, 22, 34, 22, 38, 0)
    ctx.close_path()
    _fill(ctx, rgb(0xDDEEF8), rgb(0x7C98AE))
    P.rounded_rect(ctx, -5, 16, 10, 22, 3)
    _fill(ctx, rgb(0xDDEEF8), rgb(0x7C98AE), 4)
    P.ellipse(ctx, 0, 42, 22, 6)
    _fill(ctx, rgb(0xDDEEF8), rgb(0x7C98AE), 4)


def _trash(ctx, c, o):
    P.polygon(ctx, [(-30, -24), (30, -24), (22, 46), (-22, 46)])
    _fill(ctx, c, o)
    P.rounded_rect(ctx, -36, -36, 72, 12, 4)
    _fill(ctx, c, o, 4)
    for x in (-12, 0, 12):
        ctx.move_to(x, -14)
        ctx.line_to(x * 0.8, 36)
        _stroke(ctx, o, 4)


def _ball(ctx, c, o):
    P.ellipse(ctx, 0, 0, 42, 42)
    _fill(ctx, c, o)
    ctx.move_to(-42, 0)
    ctx.curve_to(-14, -16, 14, -16, 42, 0)
    ctx.move_to(0, -42)
    ctx.curve_to(-16, -14, -16, 14, 0, 42)
    _stroke(ctx, o, 4)


def _hat(ctx, c, o):
    P.ellipse(ctx, 0, 18, 48, 12)
    _fill(ctx, c, o)
    ctx.move_to(-24, 18)
    ctx.curve_to(-26, -36, -8, -28, 0, -34)
    ctx.curve_to(8, -28, 26, -36, 24, 18)
    ctx.close_path()
    _fill(ctx, c, o)


def _buildings(ctx, c, o):
    for x, h, w in ((-40, 50, 22), (-16, 80, 26), (12, 64, 24), (34, 40, 16)):
        P.rounded_rect(ctx, x, 44 - h, w, h, 2)
        _fill(ctx, c, o, 4)
        for yy in range(int(48 - h), 36, 12):
            ctx.rectangle(x + 5, yy, w - 10, 5)
            P.set_colour(ctx, rgb(0xFFE98A))
            ctx.fill()


def _wheel(ctx, c, o):
    P.ellipse(ctx, 0, -6, 40, 40)
    _stroke(ctx, o, 10)
    P.ellipse(ctx, 0, -6, 40, 40)
    _stroke(ctx, c, 5)
    for k in range(6):
        a = k * math.pi / 3
        ctx.move_to(0, -6)
        ctx.line_to(40 * math.cos(a), -6 + 40 * math.sin(a))
        _stroke(ctx, c, 3)
    P.polygon(ctx, [(-6, -6), (6, -6), (22, 46), (-22, 46)])
    _fill(ctx, c, o, 4)


def _pagoda(ctx, c, o):
    for y, w in ((-36, 30), (-8, 42), (20, 52)):
        ctx.move_to(-w, y + 10)
        ctx.curve_to(-w * 0.4, y + 2, -w * 0.2, y - 8, 0, y - 14)
        ctx.curve_to(w * 0.2, y - 8, w * 0.4, y + 2, w, y + 10)
        ctx.close_path()
        _fill(ctx, c, o, 4)
        P.rounded_rect(ctx, -w * 0.55, y + 8, w * 1.1, 12, 2)
        _fill(ctx, rgb(0xF4E4C0), o, 3)


def _saucer(ctx, c, o):
    ctx.move_to(-24, -2)
    ctx.curve_to(-24, -38, 24, -38, 24, -2)
    ctx.close_path()
    _fill(ctx, rgb(0x9FE6F0), o)
    P.ellipse(ctx, 0, 6, 48, 16)
    _fill(ctx, c, o)
    for x in (-28, 0, 28):
        P.ellipse(ctx, x, 8, 5, 4)
        P.set_colour(ctx, rgb(0xFFE14A))
        ctx.fill()


def _sun(ctx, c, o):
    for k in range(12):
        a = k * math.pi / 6
        ctx.move_to(30 * math.cos(a), 30 * math.sin(a))
        ctx.line_to(46 * math.cos(a), 46 * math.sin(a))
        _stroke(ctx, c, 7)
    P.ellipse(ctx, 0, 0, 24, 24)
    _fill(ctx, c, o)


def _share(ctx, c, o):
    pts = [(-26, 0), (24, -26), (24, 26)]
    ctx.move_to(*pts[1])
    ctx.line_to(*pts[0])
    ctx.line_to(*pts[2])
    _stroke(ctx, c, 8)
    for x, y in pts:
        P.ellipse(ctx, x, y, 14, 14)
        _fill(ctx, c, o)


def _smiley(ctx, c, o):
    P.ellipse(ctx, 0, 0, 44, 44)
    _fill(ctx, c, o)
    for x in (-15, 15):
        P.ellipse(ctx, x, -12, 5, 8)
        P.set_colour(ctx, o)
        ctx.fill()
    ctx.arc(0, 2, 24, math.radians(20), math.radians(160))
    _stroke(ctx, o, 6)


def _frowny(ctx, c, o):
    P.ellipse(ctx, 0, 0, 44, 44)
    _fill(ctx, c, o)
    for x in (-15, 15):
        P.ellipse(ctx, x, -12, 5, 8)
        P.set_colour(ctx, o)
        ctx.fill()
    ctx.arc(0, 34, 22, math.radians(-150), math.radians(-30))
    _stroke(ctx, o, 6)


def _cookie(ctx, c, o):
    P.ellipse(ctx, 0, 0, 42, 42)
    _fill(ctx, c, o)
    for x, y in ((-14, -12), (12, -16), (16, 10), (-10, 16), (0, 0)):
        P.ellipse(ctx, x, y, 6, 5)
        P.set_colour(ctx, rgb(0x4A2412))
        ctx.fill()


def _flag(ctx, c, o):
    ctx.move_to(-30, 48)
    ctx.line_to(-30, -46)
    _stroke(ctx, o, 8)
    ctx.move_to(-28, -44)
    ctx.curve_to(0, -56, 10, -26, 40, -38)
    ctx.line_to(40, 2)
    ctx.curve_to(10, 12, 0, -18, -28, -6)
    ctx.close_path()
    _fill(ctx, c, o)


def _pause(ctx, c, o):
    for x in (-22, 22):
        P.rounded_rect(ctx, x - 12, -40, 24, 80, 6)
        _fill(ctx, c, o)


def _plus(ctx, c, o):
    P.polygon(ctx, [(-12, -40), (12, -40), (12, -12), (40, -12), (40, 12), (12, 12), (12, 40), (-12, 40), (-12, 12),
                    (-40, 12), (-40, -12), (-12, -12)])
    _fill(ctx, c, o)


def _music(ctx, c, o):
    ctx.move_to(-14, 30)
    ctx.line_to(-14, -36)
    ctx.line_to(30, -44)
    ctx.line_to(30, 22)
    _stroke(ctx, c, 8)
    P.ellipse(ctx, -24, 30, 13, 10)
    _fill(ctx, c, o)
    P.ellipse(ctx, 20, 22, 13, 10)
    _fill(ctx, c, o)


def _speaker(ctx, c, o):
    P.polygon(ctx, [(-40, -14), (-18, -14), (6, -38), (6, 38), (-18, 14), (-40, 14)])
    _fill(ctx, c, o)
    for r in (20, 34):
        ctx.arc(8, 0, r, -0.8, 0.8)
        _stroke(ctx, c, 6)


def _mouse(ctx, c, o):
    P.rounded_rect(ctx, -28, -44, 56, 88, 28)
    _fill(ctx, c, o)
    ctx.move_to(0, -44)
    ctx.line_to(0, -8)
    ctx.move_to(-28, -8)
    ctx.line_to(28, -8)
    _stroke(ctx, o, 4)


def _hand(ctx, c, o):
    P.rounded_rect(ctx, -24, -4, 48, 46, 14)
    _fill(ctx, c, o)
    for x, h in ((-18, 24), (-6, 34), (6, 32), (18, 24)):
        P.rounded_rect(ctx, x - 5, -4 - h, 10, h + 12, 5)
        _fill(ctx, c, o, 4)


_ICONS = {
    "play": _play, "replay": _replay, "menu": _menu, "back": _back, "arrow_left": _arrow_left,
    "arrow_right": _arrow_right, "arrow_up": _arrow_up, "arrow_down": _arrow_down, "check": _check,
    "cross": _cross, "star": _star, "heart": _heart, "coin": _coin, "bolt": _bolt, "clock": _clock,
    "stopwatch": _stopwatch, "person": _person, "people": _people, "book": _book, "trophy": _trophy,
    "gear": _gear, "door": _door, "envelope": _envelope, "lock": _lock, "palm": _palm, "chefhat": _chefhat,
    "burger": _burger, "cup": _cup, "fries": _fries, "rings": _rings, "curl": _curl, "cone": _cone,
    "drop": _drop, "shake": _shake, "sundae": _sundae, "trash": _trash, "ball": _ball, "hat": _hat,
    "buildings": _buildings, "wheel": _wheel, "pagoda": _pagoda, "saucer": _saucer, "sun": _sun,
    "share": _share, "smiley": _smiley, "frowny": _frowny, "cookie": _cookie, "flag": _flag, "pause": _pause,
    "plus": _plus, "music": _music, "speaker": _speaker, "mouse": _mouse, "hand": _hand,
}

KINDS = sorted(_ICONS)
