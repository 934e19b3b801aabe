"""Painters of the eight restaurant looks: the room behind the machines and the counter in front of the customers.

The room (800 x 600) shows above the counter, from the top of the screen to y 350: a wall in the look's theme
with its pictures in the band where the machines stand, the wall's pattern going on quietly under a shade
behind the conveyor belt (painted along the look's own track), and a strip of floor. The counter (800 x 250) is
drawn from y 350: its top, where the plate and the customers' orders are, and its front, behind the customers.
Whatever stands on them must stand out, so the shaded wall and the belt stay calm and dark, the counter top
plain and in a deep tone of the look (the white plate and order bubbles stand out on it, and so do the white
payments that rise from the customers over it), and the front behind the customers pale, never the middle tone
that the customers and items have on average (and pale where the red penalty of a lost customer rises over it).
"""

import math

import cairo

import p_story
import paint as P
from paint import rgb
from painters import painter

# Where the room's parts lie (screen y).
WALL_BOTTOM = 112
FLOOR_TOP = 322


def planks(ctx, x0, y0, x1, y1, width, colour, vertical=True, seed=1, grain=True):
    """Wooden boards with dark seams and a little grain."""
    rng = P.Rng(seed)
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    P.fill_flat(ctx, colour)
    pos = x0 if vertical else y0
    end = x1 if vertical else y1
    while pos < end:
        shade = rng.uniform(-0.08, 0.08)
        tone = P.lighter(colour, shade) if shade > 0 else P.darker(colour, -shade)
        if vertical:
            ctx.rectangle(pos, y0, width, y1 - y0)
        else:
            ctx.rectangle(x0, pos, x1 - x0, width)
        P.fill_flat(ctx, tone)
        if grain:
            for k in range(3):
                g = rng.uniform(0.2, 0.8) * width
                if vertical:
                    P.line(ctx, pos + g, y0, pos + g + rng.uniform(-2, 2), y1, P.darker(colour, 0.2), 0.6, 0.5)
                else:
                    P.line(ctx, x0, pos + g, x1, pos + g + rng.uniform(-2, 2), P.darker(colour, 0.2), 0.6, 0.5)
        if vertical:
            P.line(ctx, pos, y0, pos, y1, P.darker(colour, 0.55), 1.4)
        else:
            P.line(ctx, x0, pos, x1, pos, P.darker(colour, 0.55), 1.4)
        pos += width


def checker(ctx, x0, y0, x1, y1, size, a, b):
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    P.fill_flat(ctx, a)
    for j, y in enumerate(range(int(y0), int(y1), size)):
        for i, x in enumerate(range(int(x0), int(x1), size)):
            if (i + j) % 2:
                ctx.rectangle(x, y, size, min(size, y1 - y))
                P.fill_flat(ctx, b)


def bricks(ctx, x0, y0, x1, y1, colour, mortar, bw=40, bh=14, seed=3):
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    P.fill_flat(ctx, mortar)
    rng = P.Rng(seed)
    for j, y in enumerate(range(int(y0), int(y1), bh)):
        off = (bw // 2) * (j % 2)
        for x in range(int(x0) - off, int(x1), bw):
            shade = rng.uniform(-0.1, 0.1)
            tone = P.lighter(colour, shade) if shade > 0 else P.darker(colour, -shade)
            ctx.rectangle(x + 1.5, y + 1.5, bw - 3, bh - 3)
            P.fill_flat(ctx, tone)


def lantern(ctx, cx, top, r, colour):
    P.line(ctx, cx, 0, cx, top, rgb(0x2A1A10), 1.4)
    ctx.rectangle(cx - r * 0.4, top, r * 0.8, 3)
    P.fill_flat(ctx, rgb(0x2A1A10))
    P.ellipse(ctx, cx, top + 3 + r * 1.1, r, r * 1.1)
    P.fill_outline(ctx, colour, P.darker(colour, 0.5), 1.2)
    for k in (-0.5, 0, 0.5):
        P.ellipse(ctx, cx, top + 3 + r * 1.1, r * abs(k) + 0.5, r * 1.1)
        P.stroke(ctx, P.darker(colour, 0.25), 0.8)
    P.highlight(ctx, cx - r * 0.3, top + 3 + r * 0.8, r * 0.35, r * 0.5, 0.5)
    ctx.rectangle(cx - r * 0.4, top + 3 + r * 2.2 - 1, r * 0.8, 3)
    P.fill_flat(ctx, rgb(0x2A1A10))


def porthole(ctx, cx, cy, r, seed):
    P.ellipse(ctx, cx, cy, r + 5, r + 5)
    P.fill_outline(ctx, rgb(0x8A96A8), rgb(0x2A3040), 1.5)
    P.ellipse(ctx, cx, cy, r, r)
    P.fill_flat(ctx, rgb(0x0A0E24))
    ctx.save()
    P.ellipse(ctx, cx, cy, r, r)
    ctx.clip()
    rng = P.Rng(seed)
    for k in range(14):
        P.ellipse(ctx, cx + rng.uniform(-r, r), cy + rng.uniform(-r, r), 0.9, 0.9)
        P.fill_flat(ctx, (1, 1, 1), rng.uniform(0.5, 1.0))
    P.ellipse(ctx, cx + r * 0.35, cy - r * 0.2, r * 0.35, r * 0.35)
    P.fill_outline(ctx, rgb(0xD86A3A), width=0.8)
    ctx.restore()
    for k in range(8):
        a = k * math.pi / 4
        P.ellipse(ctx, cx + (r + 2.5) * math.cos(a), cy + (r + 2.5) * math.sin(a), 1.1, 1.1)
        P.fill_flat(ctx, rgb(0x2A3040))
    P.highlight(ctx, cx - r * 0.4, cy - r * 0.4, r * 0.4, r * 0.3, 0.35)


def pennant(ctx, x, y, colour, stripe):
    P.polygon(ctx, [(x, y), (x + 34, y + 9), (x, y + 18)])
    P.fill_outline(ctx, colour)
    P.polygon(ctx, [(x, y + 6), (x + 12, y + 9), (x, y + 12)])
    P.fill_flat(ctx, stripe)
    P.line(ctx, x, y - 3, x, y + 22, rgb(0x3A2A1A), 2)


def palm_leaf(ctx, x, y, angle, length, colour):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.move_to(0, 0)
    ctx.curve_to(length * 0.3, -length * 0.18, length * 0.7, -length * 0.12, length, length * 0.12)
    ctx.curve_to(length * 0.7, length * 0.05, length * 0.3, length * 0.12, 0, 0)
    ctx.close_path()
    P.fill_outline(ctx, colour, P.darker(colour, 0.45), 1.0)
    for k in range(1, 8):
        t = k / 8.0
        P.line(ctx, length * t, -length * 0.1 * math.sin(t * math.pi) + length * 0.02,
               length * t + 6, length * 0.14 * math.sin(t * math.pi) + 6, P.darker(colour, 0.3), 0.8)
    ctx.restore()


# The wall of each look, from the top of the screen down to the floor: its pattern runs on behind the belt, its
# pictures hang in the band between the machines. The trash can stands in that band, and the price of a thrown-away
# item rises in red from its rim up the wall (x 392 to 428, y 18 to 60): what hangs there is pale where the price
# passes, as red reads only on a pale ground.


def wall_diner(ctx, w):
    # mint tiles over a chrome rail, a red neon loop and a round wall clock
    checker(ctx, 0, 0, w, FLOOR_TOP, 16, rgb(0x9ED8C8), rgb(0x8ACBB9))
    for x in range(0, w, 16):
        P.line(ctx, x, 0, x, FLOOR_TOP, rgb(0x6FA89A), 0.6)
    ctx.rectangle(0, 62, w, 10)
    P.vertical_gradient(ctx, 0, 62, w, 10, rgb(0xF4F6F8), rgb(0x8A96A2))
    P.rounded_rect(ctx, 370, 6, 86, 40, 18)
    P.stroke(ctx, rgb(0xFF5A6A), 6, 0.35)
    P.rounded_rect(ctx, 370, 6, 86, 40, 18)
    P.stroke(ctx, rgb(0xFFE0E4), 2)
    P.ellipse(ctx, 600, 30, 20, 20)
    P.fill_outline(ctx, rgb(0xFFFFFF), rgb(0xC8362E), 4, shade=False)
    P.line(ctx, 600, 30, 600, 16, rgb(0x202020), 2)
    P.line(ctx, 600, 30, 610, 34, rgb(0x202020), 2)


def wall_saloon(ctx, w):
    # rough planks, the back bar's mirror, a lamp on a bracket, a horseshoe and a wanted poster (a face, no words)
    planks(ctx, 0, 0, w, FLOOR_TOP, 34, rgb(0x8A5A30), seed=11)
    ctx.rectangle(0, 66, w, 8)
    P.fill_flat(ctx, rgb(0x4A2A14))
    P.rounded_rect(ctx, 296, 8, 44, 52, 2)
    P.fill_outline(ctx, rgb(0xE8D8A8), rgb(0x7A5A30), 1.4, shade=False)
    P.ellipse(ctx, 318, 28, 9, 10)
    P.fill_flat(ctx, rgb(0x5A4028))
    P.rounded_rect(ctx, 303, 40, 30, 14, 6)
    P.fill_flat(ctx, rgb(0x5A4028))
    # the mirror: silvered glass with two glints in a carved frame
    P.rounded_rect(ctx, 366, 4, 78, 62, 10)
    P.fill_outline(ctx, rgb(0x5A3418), rgb(0x2A160A), 1.4, shade=False)
    P.rounded_rect(ctx, 371, 9, 68, 52, 7)
    P.fill_flat(ctx, rgb(0xE6EEF0))
    for x0, width in ((378, 8), (392, 3)):
        P.polygon(ctx, [(x0, 58), (x0 + width, 58), (x0 + width + 22, 12), (x0 + 22, 12)])
        P.fill_flat(ctx, (1, 1, 1), 0.8)
    for x in (368, 442):
        P.ellipse(ctx, x, 6, 3, 3)
        P.fill_outline(ctx, rgb(0xC89A3A), rgb(0x6A4A1A), 1.0)
    ctx.arc(610, 26, 11, math.pi * 0.85, math.pi * 2.15)
    P.stroke(ctx, rgb(0x9AA0A8), 5)
    ctx.arc(610, 26, 11, math.pi * 0.85, math.pi * 2.15)
    P.stroke(ctx, rgb(0x5A6068), 1.2)
    P.soft_ellipse(ctx, 460, 30, 30, 26, rgb(0xFFD070), 0.45)
    P.ellipse(ctx, 460, 30, 7, 9)
    P.fill_outline(ctx, rgb(0xFFE8A0), rgb(0x6A4A20), 1.2)


def wall_city(ctx, w):
    # red brick and a tall window onto the skyline by day: towers in the haze, lower in the middle where the can
    # stands below
    bricks(ctx, 0, 0, w, FLOOR_TOP, rgb(0xA8482E), rgb(0xC8B8A8))
    ctx.save()
    P.rounded_rect(ctx, 360, 4, 100, 64, 3)
    ctx.clip()
    P.vertical_gradient(ctx, 360, 4, 100, 64, rgb(0xD6E8F6), rgb(0xF2F6F8))
    rng = P.Rng(31)
    x = 360
    while x < 460:
        bw = rng.uniform(10, 20)
        middle = 386 < x + bw / 2 < 434
        bh = rng.uniform(8, 14) if middle else rng.uniform(24, 50)
        ctx.rectangle(x, 68 - bh, bw, bh)
        P.fill_flat(ctx, rgb(0xC4D2E0) if middle else rgb(0xAFC0D2))
        for yy in range(int(68 - bh) + 4, 66, 6):
            for xx in range(int(x) + 2, int(x + bw) - 2, 5):
                if rng.uniform() < 0.4:
                    ctx.rectangle(xx, yy, 2, 2)
                    P.fill_flat(ctx, rgb(0xE8F0F8))
        x += bw + 1
    ctx.restore()
    P.rounded_rect(ctx, 360, 4, 100, 64, 3)
    P.stroke(ctx, rgb(0x2A2A2A), 4)
    for x in (385, 435):
        P.line(ctx, x, 4, x, 68, rgb(0x2A2A2A), 3)
    P.line(ctx, 360, 14, 460, 14, rgb(0x2A2A2A), 3)
    ctx.rectangle(0, 70, w, 6)
    P.fill_flat(ctx, rgb(0x4A4A52))


def wall_boardwalk(ctx, w):
    # sky and sea under a red and white awning, a life ring on a pier post
    P.vertical_gradient(ctx, 0, 0, w, 70, rgb(0x7CCCF0), rgb(0xBCE6F8))
    ctx.rectangle(0, 52, w, 22)
    P.fill_flat(ctx, rgb(0x2E8AC0))
    for y in (56, 63, 70):
        waves(ctx, 0, w, y)
    for x in range(0, w, 40):
        P.polygon(ctx, [(x, 0), (x + 40, 0), (x + 40, 14), (x + 20, 22), (x, 14)])
        P.fill_outline(ctx, rgb(0xE8413A) if (x // 40) % 2 == 0 else rgb(0xFFFFFF), rgb(0x8A2A20), 1.0, shade=False)
    planks(ctx, 0, 74, w, FLOOR_TOP, 9, rgb(0xC8A070), vertical=False, seed=41, grain=False)
    # the pier post with its ring beside the can, the sky open above the can
    ctx.rectangle(443, 20, 14, 54)
    P.fill_outline(ctx, rgb(0x8A6A4A))
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    P.ellipse(ctx, 450, 40, 17, 17)
    P.ellipse(ctx, 450, 40, 8, 8)
    P.fill_outline(ctx, rgb(0xFFFFFF), rgb(0x8A2A20), 1.2, shade=False)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    for k in range(4):
        ctx.arc(450, 40, 12.5, k * math.pi / 2 + 0.35, k * math.pi / 2 + 1.05)
        P.stroke(ctx, rgb(0xE8413A), 8.5, cap=cairo.LINE_CAP_BUTT)


def waves(ctx, x0, x1, y):
    """A line of little white waves across the sea."""
    ctx.move_to(x0, y)
    x = x0
    while x < x1:
        ctx.curve_to(x + 6, y - 3, x + 12, y - 3, x + 18, y)
        ctx.curve_to(x + 24, y + 3, x + 30, y + 3, x + 36, y)
        x += 36
    P.stroke(ctx, (1, 1, 1), 1.4, 0.6)


def wall_sportsbar(ctx, w):
    # dark green panels, a string of pennants and a framed team shirt
    ctx.rectangle(0, 0, w, FLOOR_TOP)
    P.fill_flat(ctx, rgb(0x1E4A32))
    for y in range(8, FLOOR_TOP, 64):
        for x in range(0, w, 80):
            P.rounded_rect(ctx, x + 6, y, 68, 56, 3)
            P.fill_outline(ctx, rgb(0x24583C), rgb(0x143222), 1.2, shade=False)
    ctx.move_to(0, 6)
    ctx.curve_to(w / 3, 22, 2 * w / 3, 22, w, 6)
    P.stroke(ctx, rgb(0xE8E0C8), 1.2)
    colours = [(rgb(0xE8413A), rgb(0xFFFFFF)), (rgb(0x2E6AD0), rgb(0xF2D22E)), (rgb(0xF28A24), rgb(0x1A1A1A))]
    for k, x in enumerate(range(10, w, 56)):
        t = x / float(w)
        y = 6 + 16 * 4 * t * (1 - t) * 0.75
        c1, c2 = colours[k % 3]
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(math.pi / 2)
        P.polygon(ctx, [(0, -9), (26, 0), (0, 9)])
        P.fill_outline(ctx, c1, P.darker(c1, 0.5), 1.0, shade=False)
        P.polygon(ctx, [(0, -3), (10, 0), (0, 3)])
        P.fill_flat(ctx, c2)
        ctx.restore()
    P.rounded_rect(ctx, 364, 4, 92, 64, 2)
    P.fill_outline(ctx, rgb(0x2A1C12), rgb(0x141414), 1.4, shade=False)
    P.rounded_rect(ctx, 368, 8, 84, 56, 1)
    P.fill_flat(ctx, rgb(0xF2ECDC))
    # the shirt: white with red cuffs and collar, its chest plain
    P.polygon(ctx, [(398, 12), (386, 16), (372, 30), (380, 38), (388, 32), (388, 62), (432, 62), (432, 32),
                    (440, 38), (448, 30), (434, 16), (422, 12), (410, 18)])
    P.fill_outline(ctx, rgb(0xFFFFFF), rgb(0xB8B4AA), 1.2, shade=False)
    for pts in ([(372, 30), (376, 26), (384, 34), (380, 38)], [(448, 30), (444, 26), (436, 34), (440, 38)],
                [(398, 12), (410, 18), (422, 12), (420, 10), (410, 14), (400, 10)]):
        P.polygon(ctx, pts)
        P.fill_flat(ctx, rgb(0xD8362E))
    ctx.rectangle(0, 70, w, 6)
    P.fill_flat(ctx, rgb(0xB88A4A))


def wall_beachhut(ctx, w):
    # bamboo poles under a thatched fringe, palm leaves, a tiki mask and a surfboard
    for k, x in enumerate(range(0, w, 14)):
        ctx.rectangle(x, 0, 14, FLOOR_TOP)
        P.fill_outline(ctx, rgb(0xD8B868) if k % 2 else rgb(0xCCAA58), rgb(0x8A6A2A), 1.0)
        for y in (22 + (k % 3) * 9, 70 + (k % 2) * 11):
            P.line(ctx, x + 1, y, x + 13, y, rgb(0x8A6A2A), 1.4)
    rng = P.Rng(61)
    for x in range(-6, w, 7):
        length = rng.uniform(16, 26)
        P.polygon(ctx, [(x, 0), (x + 9, 0), (x + 5 + rng.uniform(-2, 2), length)])
        P.fill_outline(ctx, rgb(0xB8904A), rgb(0x6A4A1A), 0.8, shade=False)
    for x, a in ((300, 0.5), (520, 2.4), (700, 0.7)):
        palm_leaf(ctx, x, 18, a, 60, rgb(0x3E9A3A))
    P.rounded_rect(ctx, 346, 20, 26, 42, 9)
    P.fill_outline(ctx, rgb(0x8A4A22), rgb(0x3A1A08), 1.5)
    for s in (-1, 1):
        P.ellipse(ctx, 359 + s * 6, 34, 4, 3.5)
        P.fill_flat(ctx, rgb(0xF2D22E))
    P.rounded_rect(ctx, 350, 48, 18, 7, 3)
    P.fill_flat(ctx, rgb(0xF2F0EA))
    # the surfboard leaning on the wall behind the can: cream, with a red nose and a teal band at its tail
    ctx.move_to(410, 2)
    ctx.curve_to(428, 10, 434, 40, 432, 76)
    ctx.line_to(388, 76)
    ctx.curve_to(386, 40, 392, 10, 410, 2)
    ctx.close_path()
    P.fill_outline(ctx, rgb(0xFBF4E0), rgb(0x8A6A3A), 1.4, shade=False)
    ctx.save()
    ctx.move_to(410, 2)
    ctx.curve_to(428, 10, 434, 40, 432, 76)
    ctx.line_to(388, 76)
    ctx.curve_to(386, 40, 392, 10, 410, 2)
    ctx.close_path()
    ctx.clip()
    ctx.rectangle(380, 0, 60, 13)
    P.fill_flat(ctx, rgb(0xE8413A))
    ctx.rectangle(380, 62, 60, 6)
    P.fill_flat(ctx, rgb(0x1E9A9A))
    ctx.restore()
    ctx.rectangle(0, 74, w, 6)
    P.fill_flat(ctx, rgb(0x6A4A1A))


def wall_pagoda(ctx, w):
    # red lacquer pillars, golden lattice panels and paper lanterns
    ctx.rectangle(0, 0, w, FLOOR_TOP)
    P.fill_flat(ctx, rgb(0xF0E2C0))
    # the pillars stand either side of the trash can, the lattice between them
    for x in range(-50, w, 100):
        ctx.rectangle(x, 0, 14, FLOOR_TOP)
        P.fill_outline(ctx, rgb(0xB82A22), rgb(0x5A1410), 1.2)
        for gx in range(x + 22, x + 100, 13):
            P.line(ctx, gx, 0, gx, FLOOR_TOP, rgb(0xB8862A), 1.5)
        for gy in range(6, FLOOR_TOP, 13):
            P.line(ctx, x + 14, gy, x + 100, gy, rgb(0xB8862A), 1.5)
    ctx.rectangle(0, 0, w, 8)
    P.fill_outline(ctx, rgb(0x2A1A10), width=0)
    for x in (330, 480, 620, 760):
        lantern(ctx, x, 8, 12, rgb(0xE8402E))
    ctx.rectangle(0, 66, w, 10)
    P.fill_flat(ctx, rgb(0x2A1A10))


def wall_spaceship(ctx, w):
    # riveted hull panels, portholes onto space, a light panel over the can and a glowing strip
    ctx.rectangle(0, 0, w, FLOOR_TOP)
    P.fill_flat(ctx, rgb(0x3A4458))
    for y in range(3, FLOOR_TOP, 66):
        for x in range(0, w, 100):
            P.rounded_rect(ctx, x + 3, y, 94, 62, 6)
            P.fill_outline(ctx, rgb(0x46526A), rgb(0x20283A), 1.5)
            for rx in (x + 9, x + 91):
                for ry in (y + 6, y + 56):
                    P.ellipse(ctx, rx, ry, 1.6, 1.6)
                    P.fill_flat(ctx, rgb(0x8A96A8))
    for k, x in enumerate((350, 470, 620)):
        porthole(ctx, x, 32, 18, 71 + k)
    P.rounded_rect(ctx, 384, 6, 52, 56, 6)
    P.fill_outline(ctx, rgb(0x8A96A8), rgb(0x20283A), 1.5, shade=False)
    P.rounded_rect(ctx, 388, 10, 44, 48, 4)
    P.fill_flat(ctx, rgb(0xEAF6FA))
    P.soft_ellipse(ctx, 410, 34, 30, 30, rgb(0xFFFFFF), 0.5)
    ctx.rectangle(0, 68, w, 4)
    P.fill_flat(ctx, rgb(0x3AF0E8))
    ctx.rectangle(0, 66, w, 8)
    P.fill_flat(ctx, rgb(0x3AF0E8), 0.25)


WALLS = {"diner": wall_diner, "saloon": wall_saloon, "city": wall_city, "boardwalk": wall_boardwalk,
         "sportsbar": wall_sportsbar, "beachhut": wall_beachhut, "pagoda": wall_pagoda, "spaceship": wall_spaceship}

# The calm parts of each look: the back counter under the belt, its edge, the belt's rails and the floor strip.
BACK = {
    "diner": (rgb(0x3A3E46), rgb(0xD0D8E0), rgb(0xC8362E)),
    "saloon": (rgb(0x3A2414), rgb(0xB8863A), rgb(0x6A4020)),
    "city": (rgb(0x34363C), rgb(0xA0A4AC), rgb(0x4A6AA0)),
    "boardwalk": (rgb(0x2E4A5E), rgb(0xF0E6D0), rgb(0xE8413A)),
    "sportsbar": (rgb(0x1E2A22), rgb(0xB88A4A), rgb(0xF28A24)),
    "beachhut": (rgb(0x4A3418), rgb(0xE8C878), rgb(0x3E9A3A)),
    "pagoda": (rgb(0x3A1A14), rgb(0xD8A83A), rgb(0xB82A22)),
    "spaceship": (rgb(0x1A2030), rgb(0x6A7A98), rgb(0x3AF0E8)),
}


def floor(ctx, look, w, y0, y1):
    if look == "diner":
        checker(ctx, 0, y0, w, y1, 14, rgb(0x202020), rgb(0xF0F0F0))
    elif look in ("saloon", "boardwalk", "sportsbar"):
        colour = {"saloon": rgb(0x5A3418), "boardwalk": rgb(0xA8845A), "sportsbar": rgb(0xC89050)}[look]
        planks(ctx, 0, y0, w, y1, 40, colour, seed=7)
    elif look == "city":
        checker(ctx, 0, y0, w, y1, 28, rgb(0x8A8E96), rgb(0x6A6E76))
    elif look == "beachhut":
        ctx.rectangle(0, y0, w, y1 - y0)
        P.fill_flat(ctx, rgb(0xE8D29A))
        rng = P.Rng(5)
        for k in range(160):
            P.ellipse(ctx, rng.uniform(0, w), rng.uniform(y0, y1), 1, 1)
            P.fill_flat(ctx, rgb(0xB89A5A))
    elif look == "pagoda":
        for k, x in enumerate(range(0, w, 90)):
            ctx.rectangle(x, y0, 90, y1 - y0)
            P.fill_outline(ctx, rgb(0xC8BC7A) if k % 2 else rgb(0xBEB070), rgb(0x2A1A10), 1.5, shade=False)
    else:
        ctx.rectangle(0, y0, w, y1 - y0)
        P.fill_flat(ctx, rgb(0x2A3244))
        for x in range(0, w, 24):
            P.line(ctx, x, y0, x + 8, y1, rgb(0x4A5670), 1.2)


@painter("@room_([a-z]+)")
def room(ctx, c):
    look = c.match.group(1)
    back, edge, rail = BACK[look]
    w, h = c.w, c.h
    WALLS[look](ctx, w)
    # below the band of pictures the wall goes quiet behind a shade, so that the machines, the belt and what is
    # on it stand out
    shade = cairo.LinearGradient(0, WALL_BOTTOM - 40, 0, WALL_BOTTOM + 10)
    shade.add_color_stop_rgba(0, back[0], back[1], back[2], 0.0)
    shade.add_color_stop_rgba(1, back[0], back[1], back[2], 0.62)
    ctx.set_source(shade)
    ctx.rectangle(0, WALL_BOTTOM - 40, w, FLOOR_TOP - WALL_BOTTOM + 40)
    ctx.fill()
    belt_track(ctx, p_story.belt_points(p_story.BELTS[p_story.BELT_OF_LOOK[look]]), rail)
    ctx.rectangle(0, FLOOR_TOP - 4, w, 4)
    P.fill_flat(ctx, edge)
    floor(ctx, look, w, FLOOR_TOP, h)


def belt_track(ctx, pts, rail):
    """The belt: a dark rubber band between rails in the look's colour."""
    def path():
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)

    for width, colour in ((36, rgb(0x101010)), (32, rail), (26, rgb(0x101010)), (24, rgb(0x2C2E32))):
        path()
        P.stroke(ctx, colour, width)
    ctx.set_dash([2, 8])
    path()
    P.stroke(ctx, rgb(0x4A4E56), 22, 1.0, cap=cairo.LINE_CAP_BUTT)
    ctx.set_dash([])


# The counter of each look: (top colour, edge colour, front painter). The front is pale in every look, its upper
# band (rows 114 to 162: screen y 464 to 512) plain of the look's darker marks, and so is the edge above it: a
# customer who leaves unserved costs a penalty that rises in red from y 500 up over the edge, and red reads only on
# a pale ground. The look's stripes, rails and studs run lower down.

FRONT_BAND = 48


def front_diner(ctx, w, y0, h):
    # white enamel with a red stripe and chrome studs
    ctx.rectangle(0, y0, w, h - y0)
    P.fill_flat(ctx, rgb(0xF4F2EE))
    ctx.rectangle(0, y0 + FRONT_BAND + 4, w, 12)
    P.fill_flat(ctx, rgb(0xC8362E))
    for x in range(20, w, 40):
        P.ellipse(ctx, x, y0 + FRONT_BAND + 36, 3, 3)
        P.fill_outline(ctx, rgb(0xE0E4EA), rgb(0x8A96A2), 1.0)


def front_saloon(ctx, w, y0, h):
    # limed oak panels in honey frames with a brass foot rail and a dark kick board
    ctx.rectangle(0, y0, w, h - y0)
    P.fill_flat(ctx, rgb(0xE6CC98))
    for x in range(0, w, 100):
        P.rounded_rect(ctx, x + 6, y0 + 6, 88, h - y0 - 40, 3)
        P.fill_outline(ctx, rgb(0xF6EBD2), rgb(0xB89058), 1.5, shade=False)
        P.rounded_rect(ctx, x + 14, y0 + FRONT_BAND + 10, 72, h - y0 - FRONT_BAND - 56, 2)
        P.stroke(ctx, rgb(0xD8BC8A), 1.5)
    ctx.rectangle(0, h - 26, w, 26)
    P.fill_flat(ctx, rgb(0x3A220F))
    ctx.rectangle(0, h - 24, w, 5)
    P.fill_flat(ctx, rgb(0xC89A3A))


def front_city(ctx, w, y0, h):
    # pale marble slabs with steel joints
    ctx.rectangle(0, y0, w, h - y0)
    P.fill_flat(ctx, rgb(0xE8E8EC))
    rng = P.Rng(9)
    for k in range(40):
        x = rng.uniform(0, w)
        y = rng.uniform(y0, h)
        ctx.move_to(x, y)
        ctx.curve_to(x + 10, y + rng.uniform(-6, 6), x + 20, y + rng.uniform(-6, 6), x + 32, y + rng.uniform(-6, 6))
        P.stroke(ctx, rgb(0xC4C6CE), 1.0)
    for x in range(0, w, 160):
        ctx.rectangle(x, y0, 3, h - y0)
        P.fill_flat(ctx, rgb(0x9AA0AA))


def front_boardwalk(ctx, w, y0, h):
    # white-painted boards with a blue rope
    planks(ctx, 0, y0, w, h, 22, rgb(0xF2EEE4), vertical=False, seed=13, grain=False)
    top = y0 + FRONT_BAND + 6
    ctx.move_to(0, top)
    x = 0
    while x < w:
        ctx.curve_to(x + 25, top + 12, x + 75, top + 12, x + 100, top)
        x += 100
    P.stroke(ctx, rgb(0x2E6AA0), 3)


def front_sportsbar(ctx, w, y0, h):
    # pale maple boards of a court with a turf-green stripe and a white line, a dark stained kick board
    planks(ctx, 0, y0, w, h, 40, rgb(0xF4E2B8), seed=17)
    ctx.rectangle(0, y0 + FRONT_BAND + 4, w, 14)
    P.fill_flat(ctx, rgb(0x1E5A2E))
    ctx.rectangle(0, y0 + FRONT_BAND + 10, w, 2)
    P.fill_flat(ctx, rgb(0xF0F0F0))
    ctx.rectangle(0, h - 22, w, 22)
    P.fill_flat(ctx, rgb(0x2A1C12))


def front_beachhut(ctx, w, y0, h):
    # pale bamboo poles bound with cord
    for k, x in enumerate(range(0, w, 16)):
        ctx.rectangle(x, y0, 16, h - y0)
        P.fill_outline(ctx, rgb(0xF6E8BC) if k % 2 else rgb(0xF0DEA8), rgb(0xB89A5A), 1.0, shade=False)
        for y in (y0 + FRONT_BAND + 16 + (k % 3) * 12, y0 + FRONT_BAND + 60 + (k % 2) * 10):
            P.line(ctx, x + 1, y, x + 15, y, rgb(0xA88A4A), 1.2)
    for y in (y0 + FRONT_BAND + 4, h - 24):
        ctx.rectangle(0, y, w, 4)
        P.fill_flat(ctx, rgb(0x8A5A2A))


def front_pagoda(ctx, w, y0, h):
    # paper screens in a dark wooden grid over a red lacquer skirting
    ctx.rectangle(0, y0, w, h - y0)
    P.fill_flat(ctx, rgb(0xF4EEDC))
    for x in range(0, w, 40):
        P.line(ctx, x, y0, x, h, rgb(0x3A2414), 1.5 if x % 160 else 4.0)
    for y in range(int(y0) + FRONT_BAND + 4, int(h), 34):
        P.line(ctx, 0, y, w, y, rgb(0x3A2414), 1.5)
    ctx.rectangle(0, h - 20, w, 20)
    P.fill_flat(ctx, rgb(0xB82A22))


def front_spaceship(ctx, w, y0, h):
    # pale hull plates lit from within, a glowing strip and signal lights
    ctx.rectangle(0, y0, w, h - y0)
    P.fill_flat(ctx, rgb(0xC8D0DC))
    for x in range(0, w, 100):
        P.rounded_rect(ctx, x + 4, y0 + 4, 92, h - y0 - 12, 6)
        P.fill_outline(ctx, rgb(0xE8EDF3), rgb(0xA4AEBE), 1.5, shade=False)
    ctx.rectangle(0, y0 + FRONT_BAND + 6, w, 3)
    P.fill_flat(ctx, rgb(0x3AF0E8))
    ctx.rectangle(0, y0 + FRONT_BAND + 4, w, 7)
    P.fill_flat(ctx, rgb(0x3AF0E8), 0.3)
    for x in range(50, w, 100):
        P.ellipse(ctx, x, y0 + FRONT_BAND + 30, 2.5, 2.5)
        P.fill_flat(ctx, rgb(0xFF5ACD))


COUNTERS = {  # the top (slate, wood, granite, weathered boards, lacquer, hull steel), its pale edge, the front
    "diner": (rgb(0x5E6E7A), rgb(0xE2E6EA), front_diner),
    "saloon": (rgb(0x7A4E2C), rgb(0xEED9A6), front_saloon),
    "city": (rgb(0x4E545E), rgb(0xDCE0E6), front_city),
    "boardwalk": (rgb(0x5A6A78), rgb(0xF2EEE4), front_boardwalk),
    "sportsbar": (rgb(0x6E4A2E), rgb(0xF2E6CC), front_sportsbar),
    "beachhut": (rgb(0x84623A), rgb(0xF0DEB0), front_beachhut),
    "pagoda": (rgb(0x6A2A22), rgb(0xF2DC9A), front_pagoda),
    "spaceship": (rgb(0x3A4658), rgb(0x9AF6F2), front_spaceship),
}


@painter("@counter_([a-z]+)")
def counter(ctx, c):
    look = c.match.group(1)
    top, edge, front = COUNTERS[look]
    w, h = c.w, c.h
    # the counter top from y 350 on screen (plain and deep: the plate, the orders and the payments stand out on
    # it), its edge, then the front below where the customers stand
    ctx.rectangle(0, 8, w, 96)
    P.fill_flat(ctx, top)
    P.vertical_gradient(ctx, 0, 8, w, 24, P.darker(top, 0.08), top)
    ctx.rectangle(0, 0, w, 10)
    P.fill_flat(ctx, edge)
    ctx.rectangle(0, 104, w, 10)
    P.fill_flat(ctx, edge)
    ctx.rectangle(0, 112, w, 2)
    P.fill_flat(ctx, P.darker(edge, 0.4))
    front(ctx, w, 114, h)
