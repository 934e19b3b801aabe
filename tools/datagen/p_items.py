"""Painters of the food: the 73 item pictures and every layer the machines draw over them (container backs and
fronts, liquids, ice cream, fills, flairs, condiment icons, fryer pieces).

Items stand on the bottom row of their canvas, centred, so that the coordinate file's origins (bottom centre)
put them on the belt, a platform or the counter. Flavour shows by colour and size by scale; the container
layers of a cup, box or dish share its canvas so that the machines' fixed offsets line up.
"""

import math

import cairo

import paint as P
from paint import rgb
from painters import painter

# The colours of the food.
BUN = rgb(0xE3A24E)
BUN_CUT = rgb(0xF6DDA6)
BEEF = rgb(0x7A4326)
CHICKEN = rgb(0xD99B45)
CHEESE = rgb(0xF8C93A)
LETTUCE = rgb(0x63B83E)
TOMATO = rgb(0xE0392B)
BACON = rgb(0xC85340)
ONION = rgb(0xE7D3EE)
OLIVE = rgb(0x2E3326)
CROUTON = rgb(0xD8A352)
NUGGET = rgb(0xDFA04A)
CELERY = rgb(0x9ED462)
CARROT = rgb(0xF08A24)
FRIES = rgb(0xF3C24C)
# The three sides share their box: pale battered rings, deep paprika curls and yellow sticks tell them apart.
RINGS = rgb(0xF2DCA2)
RING_CRUST = rgb(0xA8692E)
CURLY = rgb(0xCF5426)
BOX = rgb(0xD8352A)
FLAVOURS = {"VANILLA": rgb(0xF7EBC8), "CHOCOLATE": rgb(0x7A4124), "STRAWBERRY": rgb(0xF393B0)}
SODAS = {"COLA": rgb(0x3C1A0C), "ORANGE": rgb(0xF58A1C), "LEMONLIME": rgb(0xA6DC45), "LIME": rgb(0xA6DC45)}
CONDIMENTS = {"KETCHUP": rgb(0xD8251E), "MUSTARD": rgb(0xF2C21A), "MAYO": rgb(0xF6F0D8), "RANCH": rgb(0xF6F0D8)}
FUDGE = rgb(0x4A2412)
GLASS = rgb(0xDDEEF8)
CUP_BAND = rgb(0xD8352A)
CREAM = rgb(0xFFF6EA)
CHERRY = rgb(0xD8202A)
SPRINKLE_COLOURS = [rgb(0xE8413A), rgb(0x3A8FE8), rgb(0xF2D22E), rgb(0x4CC35A), rgb(0xF28AD0), rgb(0xFFFFFF)]

# ---------------------------------------------------------------------------------------------------------------
# Burger parts


@painter("IMAGE_BOTTOMBUN")
def bottom_bun(ctx, c):
    w, h = c.w, c.h
    ctx.move_to(2, 3)
    ctx.line_to(w - 2, 3)
    ctx.curve_to(w - 1, h - 2, w - 6, h - 0.5, w / 2, h - 0.5)
    ctx.curve_to(6, h - 0.5, 1, h - 2, 2, 3)
    ctx.close_path()
    P.fill_outline(ctx, BUN)
    P.rounded_rect(ctx, 2, 1, w - 4, 5, 2.5)
    P.fill_outline(ctx, BUN_CUT, P.darker(BUN, 0.3), 1.0, shade=False)


@painter("IMAGE_TOPBUN")
def top_bun(ctx, c):
    w, h = c.w, c.h
    ctx.move_to(1.5, h - 1)
    ctx.curve_to(1.5, 2, w - 1.5, 2, w - 1.5, h - 1)
    ctx.close_path()
    P.fill_outline(ctx, BUN)
    P.highlight(ctx, w * 0.35, h * 0.35, w * 0.18, h * 0.18, 0.5)
    rng = c.rng()
    for i in range(9):
        x = 7 + (w - 14) * (i + 0.5) / 9 + rng.uniform(-1.5, 1.5)
        y = 5 + abs(i - 4) * 1.1 + rng.uniform(0, 3)
        P.ellipse(ctx, x, y, 1.5, 0.9)
        P.fill_flat(ctx, rgb(0xFFF6DC))


def _patty(ctx, w, h, colour, bumpy):
    if bumpy:
        ctx.move_to(2, h / 2)
        n = 7
        for i in range(n + 1):
            x = 2 + (w - 4) * i / n
            ctx.line_to(x, 1.2 + (i % 2) * 1.2)
        ctx.line_to(w - 1, h / 2)
        for i in range(n, -1, -1):
            x = 2 + (w - 4) * i / n
            ctx.line_to(x, h - 1.2 - (i % 2) * 1.0)
        ctx.close_path()
    else:
        P.rounded_rect(ctx, 1, 1, w - 2, h - 2, h / 2.2)
    P.fill_outline(ctx, colour)


@painter("IMAGE_BEEFPATTY")
def beef_patty(ctx, c):
    _patty(ctx, c.w, c.h, BEEF, False)
    for i in range(4):
        x = 8 + i * 9
        P.line(ctx, x, 4, x + 5, 8, P.darker(BEEF, 0.5), 1.5)


@painter("IMAGE_CHICKENPATTY")
def chicken_patty(ctx, c):
    _patty(ctx, c.w, c.h, CHICKEN, True)
    rng = c.rng()
    for i in range(10):
        P.ellipse(ctx, rng.uniform(6, c.w - 6), rng.uniform(4, c.h - 4), 1.1, 0.8)
        P.fill_flat(ctx, P.lighter(CHICKEN, 0.45))


@painter("IMAGE_CHEESE")
def cheese(ctx, c):
    w, h = c.w, c.h
    P.polygon(ctx, [(1, 1), (w - 1, 1), (w - 1, h - 2), (w - 5, h - 1), (5, h - 1), (1, h - 2)])
    P.fill_outline(ctx, CHEESE)


@painter("IMAGE_CHEESEMELT")
def cheese_melt(ctx, c):
    # Cheese melted over a patty: a thick slab whose lower rows show below the part above it in a sandwich (the
    # coordinate table's height and adjusty leave them free), and drips that run down over the patty's edge, so
    # that a cheeseburger tells itself from a burger at the order bubble's size.
    w, h = c.w, c.h
    slab = 10
    ctx.move_to(1, 1)
    ctx.line_to(w - 1, 1)
    ctx.line_to(w - 1, slab)
    for x, d in ((w - 5, h - 1), (w - 13, h - 4), (w - 21, h - 2), (21, h - 4), (13, h - 1), (5, h - 3)):
        ctx.curve_to(x + 3, slab, x + 3, d, x, d)
        ctx.curve_to(x - 3, d, x - 3, slab, x - 4, slab)
    ctx.line_to(1, slab)
    ctx.close_path()
    P.fill_outline(ctx, CHEESE)


@painter("IMAGE_LETTUCE")
def lettuce(ctx, c):
    w, h = c.w, c.h
    ctx.move_to(1, h / 2)
    n = 8
    for i in range(n + 1):
        x = 1 + (w - 2) * i / n
        ctx.line_to(x, 1 + (i % 2) * 2.5)
    for i in range(n, -1, -1):
        x = 1 + (w - 2) * i / n
        ctx.line_to(x, h - 1 - ((i + 1) % 2) * 2.5)
    ctx.close_path()
    P.fill_outline(ctx, LETTUCE)
    P.line(ctx, 5, h / 2, w - 5, h / 2, P.lighter(LETTUCE, 0.4), 1.0)


@painter("IMAGE_TOMATO")
def tomato_slices(ctx, c):
    w, h = c.w, c.h
    for cx in (w * 0.28, w * 0.72):
        P.ellipse(ctx, cx, h / 2, w * 0.24, h / 2 - 0.8)
        P.fill_outline(ctx, TOMATO)
        P.ellipse(ctx, cx, h / 2, w * 0.15, h / 2 - 2.5)
        P.fill_flat(ctx, P.lighter(TOMATO, 0.35))


@painter("IMAGE_BACON")
def bacon(ctx, c):
    w, h = c.w, c.h
    for k, y in enumerate((2.5, h - 2.5)):
        ctx.move_to(2, y)
        for i in range(1, 7):
            x = 2 + (w - 4) * i / 6
            ctx.curve_to(x - 4, y - 2, x - 3, y + 2, x, y)
        P.stroke(ctx, P.darker(BACON, 0.4), 4.5)
        ctx.move_to(2, y)
        for i in range(1, 7):
            x = 2 + (w - 4) * i / 6
            ctx.curve_to(x - 4, y - 2, x - 3, y + 2, x, y)
        P.stroke(ctx, BACON, 3.0)
        ctx.move_to(4, y)
        ctx.line_to(w - 4, y)
        P.stroke(ctx, rgb(0xF3C9B4), 0.8, 0.9)


@painter("IMAGE_TOMATO_CONVEYOR")
def tomato_whole(ctx, c):
    w, h = c.w, c.h
    P.ellipse(ctx, w / 2, h / 2 + 2, w / 2 - 1, h / 2 - 3)
    P.fill_outline(ctx, TOMATO)
    P.highlight(ctx, w * 0.36, h * 0.42, 4, 3, 0.6)
    P.star(ctx, w / 2, 5, 5, 2, 5)
    P.fill_outline(ctx, LETTUCE, P.darker(LETTUCE), 0.8, shade=False)


@painter("IMAGE_ONION")
def onion(ctx, c):
    w, h = c.w, c.h
    for cx, cy, r in ((8, h - 8, 7), (w - 8, h - 8, 7), (w / 2, 8, 7)):
        P.ellipse(ctx, cx, cy, r, r * 0.9)
        P.stroke(ctx, rgb(0x9A5FA8), 3.2)
        P.ellipse(ctx, cx, cy, r, r * 0.9)
        P.stroke(ctx, ONION, 1.8)


@painter("IMAGE_OLIVE")
def olives(ctx, c):
    w, h = c.w, c.h
    for cx, cy in ((6, h - 6), (w - 6, h - 6), (w / 2, 6)):
        P.ellipse(ctx, cx, cy, 5.2, 4.6)
        P.fill_outline(ctx, OLIVE, rgb(0x101010))
        P.ellipse(ctx, cx, cy, 1.6, 1.4)
        P.fill_flat(ctx, rgb(0xC44A3A))


@painter("IMAGE_CROUTON")
def croutons(ctx, c):
    w, h = c.w, c.h
    for x, y, s in ((2, h - 8, 7), (w - 9, h - 8, 7), (w / 2 - 3.5, 1.5, 7), (w / 2 - 3, h - 7, 6)):
        P.rounded_rect(ctx, x, y, s, s - 1, 1.5)
        P.fill_outline(ctx, CROUTON)


# Salad ---------------------------------------------------------------------------------------------------------


@painter("IMAGE_SALAD_LETTUCE")
def salad_lettuce(ctx, c):
    rng = c.rng()
    for i in range(26):
        x = rng.uniform(4, c.w - 4)
        y = rng.uniform(3, c.h - 3)
        P.ellipse(ctx, x, y, rng.uniform(4, 7), rng.uniform(1.5, 2.5))
        P.fill_outline(ctx, LETTUCE if i % 3 else P.lighter(LETTUCE, 0.3), width=0.8, shade=False)


# Where the pieces of a salad topping lie in its picture (fractions of its width and height): a close cluster, so
# that each topping, which the coordinate table gives a quarter of the bowl of its own, shows whole over the
# lettuce and above the bowl's front at the order bubble's size.
CLUSTER = ((0.27, 0.32), (0.73, 0.32), (0.5, 0.55), (0.25, 0.75), (0.75, 0.75))


@painter("IMAGE_SALAD_(TOMATO|ONION|OLIVE|CROUTON)")
def salad_topping(ctx, c):
    kind = c.match.group(1)
    for fx, fy in CLUSTER:
        x, y = fx * c.w, fy * c.h
        if kind == "TOMATO":
            P.polygon(ctx, [(x - 4, y + 2.5), (x + 4, y + 2.5), (x, y - 3.5)])
            P.fill_outline(ctx, TOMATO, width=0.8, shade=False)
        elif kind == "ONION":
            P.ellipse(ctx, x, y, 3.4, 2.6)
            P.stroke(ctx, rgb(0x9A5FA8), 2.2)
        elif kind == "OLIVE":
            P.ellipse(ctx, x, y, 3.0, 2.6)
            P.fill_outline(ctx, OLIVE, rgb(0x101010), 0.6, shade=False)
            P.ellipse(ctx, x, y, 1.0, 0.9)
            P.fill_flat(ctx, rgb(0xC44A3A))
        else:
            P.rounded_rect(ctx, x - 3, y - 3, 6, 6, 1.2)
            P.fill_outline(ctx, CROUTON, width=0.8, shade=False)


def _bowl_path(ctx, w, h):
    ctx.move_to(1, 3)
    ctx.line_to(w - 1, 3)
    ctx.curve_to(w - 2, h - 6, w - 12, h - 1, w / 2, h - 1)
    ctx.curve_to(12, h - 1, 2, h - 6, 1, 3)
    ctx.close_path()


BOWL = rgb(0x4FA8D8)


@painter("IMAGE_SALAD_BOWL")
def salad_bowl(ctx, c):
    w, h = c.w, c.h
    _bowl_path(ctx, w, h)
    P.fill_outline(ctx, BOWL)
    P.ellipse(ctx, w / 2, 4, w / 2 - 2, 2.6)
    P.fill_flat(ctx, P.darker(BOWL, 0.35))


@painter("IMAGE_SALAD_BOWL_FRONT")
def salad_bowl_front(ctx, c):
    w, h = c.w, c.h
    ctx.move_to(1, 8)
    ctx.curve_to(w / 3, 11, 2 * w / 3, 11, w - 1, 8)
    ctx.curve_to(w - 3, h - 6, w - 12, h - 1, w / 2, h - 1)
    ctx.curve_to(12, h - 1, 3, h - 6, 1, 8)
    ctx.close_path()
    P.fill_outline(ctx, BOWL)
    P.highlight(ctx, w * 0.3, h * 0.6, 6, 3, 0.5)


# Snack tray ------------------------------------------------------------------------------------------------------

BASKET = rgb(0xD23B2E)


@painter("IMAGE_SNACKTRAY")
def snack_tray(ctx, c):
    w, h = c.w, c.h
    P.polygon(ctx, [(1, 4), (w - 1, 4), (w - 5, h - 1), (5, h - 1)])
    P.fill_outline(ctx, BASKET)
    P.polygon(ctx, [(4, 4), (w - 4, 4), (w - 7, 10), (7, 10)])
    P.fill_flat(ctx, rgb(0xFFF4E0))
    for i in range(8):
        x = 6 + i * (w - 12) / 8.0
        ctx.rectangle(x, 4, (w - 12) / 16.0, 6)
        P.fill_flat(ctx, rgb(0xE05A4A))


@painter("IMAGE_SNACKTRAY_FRONT")
def snack_tray_front(ctx, c):
    # low enough that the parts in the tray show above it at the order bubble's size
    w, h = c.w, c.h
    top = 16
    P.polygon(ctx, [(2, top), (w - 2, top), (w - 5, h - 1), (5, h - 1)])
    P.fill_outline(ctx, BASKET)
    for i in range(7):
        x = 9 + i * (w - 18) / 6.0
        P.line(ctx, x, top + 3, x, h - 4, P.darker(BASKET, 0.25), 1.0)


@painter("IMAGE_(SNACK|CHICKEN)NUGGET")
def nugget(ctx, c):
    w, h = c.w, c.h
    ctx.move_to(2, h - 2)
    ctx.curve_to(0, 2, w * 0.4, 0, w * 0.6, 2)
    ctx.curve_to(w, 1, w, h - 1, w - 3, h - 1)
    ctx.close_path()
    P.fill_outline(ctx, NUGGET)
    P.highlight(ctx, w * 0.4, h * 0.4, w * 0.15, h * 0.15, 0.5)


@painter("IMAGE_(SNACK|CHICKEN)WING")
def wing(ctx, c):
    w, h = c.w, c.h
    P.ellipse(ctx, w * 0.6, h * 0.5, w * 0.38, h * 0.42)
    P.fill_outline(ctx, rgb(0xC9732E))
    P.rounded_rect(ctx, 1, h * 0.45, w * 0.35, 3, 1.5)
    P.fill_outline(ctx, rgb(0xF4EAD8), width=0.8, shade=False)


def _stick(ctx, w, h, colour, leafy):
    P.rounded_rect(ctx, w / 2 - 2.5, 3, 5, h - 4, 2.4)
    P.fill_outline(ctx, colour, width=1.0)
    if leafy:
        P.ellipse(ctx, w / 2, 3, 3.5, 2.6)
        P.fill_outline(ctx, P.darker(colour, 0.2), width=0.8, shade=False)
    else:
        P.polygon(ctx, [(w / 2 - 2, 3), (w / 2, -1), (w / 2 + 2, 3)])
        P.fill_flat(ctx, LETTUCE)


@painter("IMAGE_(SNACK)?(CELERY|CARROT)")
def veg_stick(ctx, c):
    kind = c.match.group(2)
    _stick(ctx, c.w, c.h, CELERY if kind == "CELERY" else CARROT, kind == "CELERY")


@painter("IMAGE_SNACK(FRIES|ONIONRINGS|CURLYFRIES)")
def snack_side(ctx, c):
    kind = c.match.group(1)
    w, h = c.w, c.h
    if kind == "FRIES":
        for i, x in enumerate((3, 6, 9, 12)):
            P.rounded_rect(ctx, x - 1.4, 2 + (i % 2) * 3, 2.8, h - 3 - (i % 2) * 3, 1)
            P.fill_outline(ctx, FRIES, width=0.7, shade=False)
    elif kind == "ONIONRINGS":
        for cx, cy in ((5.5, h - 5), (w - 5.5, h - 5), (w / 2, 5)):
            P.ellipse(ctx, cx, cy, 4.2, 3.6)
            P.stroke(ctx, RING_CRUST, 3.0)
            P.ellipse(ctx, cx, cy, 4.2, 3.6)
            P.stroke(ctx, RINGS, 2.0)
    else:
        for cx, cy in ((5, h - 5), (w - 5, h - 7), (w / 2, 5)):
            for width, col in ((2.8, P.darker(CURLY, 0.45)), (1.8, CURLY)):
                ctx.move_to(cx + 4, cy)
                for k in range(1, 25):
                    a = k * 0.5
                    r = 4 - k * 0.13
                    ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
                P.stroke(ctx, col, width)


@painter("IMAGE_SNACKTOY")
def snack_toy(ctx, c):
    w, h = c.w, c.h
    P.rounded_rect(ctx, 2, 6, w - 4, h - 7, 2)
    P.fill_outline(ctx, rgb(0x3A7CE0))
    P.ellipse(ctx, w / 2, 5, 4, 4)
    P.fill_outline(ctx, rgb(0xF2D22E))
    P.ellipse(ctx, w / 2 - 1.5, 4.5, 0.8, 0.8)
    P.fill_flat(ctx, (0, 0, 0))
    P.ellipse(ctx, w / 2 + 1.5, 4.5, 0.8, 0.8)
    P.fill_flat(ctx, (0, 0, 0))


# Treats and toppings ------------------------------------------------------------------------------------------


@painter("IMAGE_TREAT")
def treat(ctx, c):
    w, h = c.w, c.h
    P.ellipse(ctx, w / 2, h / 2, w / 2 - 1, h / 2 - 1)
    P.fill_outline(ctx, rgb(0xD9A35A))
    for x, y in ((7, 5), (13, 8), (17, 5), (10, 10)):
        P.ellipse(ctx, x, y, 1.4, 1.1)
        P.fill_flat(ctx, rgb(0x4A2412))


@painter("IMAGE_CHERRY")
def cherry(ctx, c):
    w, h = c.w, c.h
    ctx.move_to(w / 2, h - 9)
    ctx.curve_to(w / 2, 6, w / 2 + 3, 2, w - 2, 1)
    P.stroke(ctx, rgb(0x4C7A2A), 1.4)
    P.ellipse(ctx, w / 2, h - 6, 5.6, 5.4)
    P.fill_outline(ctx, rgb(0xD0152B))
    P.highlight(ctx, w / 2 - 2, h - 8, 2, 1.5, 0.7)


def _sprinkle_dots(ctx, x0, y0, w, h, rng, count, dome=False):
    for i in range(count):
        x = rng.uniform(x0 + 2, x0 + w - 2)
        y = rng.uniform(y0 + 2, y0 + h - 2)
        if dome:
            # keep the dots on the upper half of an ellipse
            cx, cy = x0 + w / 2.0, y0 + h
            dx, dy = (x - cx) / (w / 2.0), (y - cy) / float(h)
            if dx * dx + dy * dy > 0.85:
                continue
        a = rng.uniform(0, math.pi)
        ctx.move_to(x - 1.6 * math.cos(a), y - 1.6 * math.sin(a))
        ctx.line_to(x + 1.6 * math.cos(a), y + 1.6 * math.sin(a))
        P.stroke(ctx, SPRINKLE_COLOURS[i % len(SPRINKLE_COLOURS)], 1.2)


@painter("IMAGE_SPRINKLES")
def sprinkles_dish(ctx, c):
    w, h = c.w, c.h
    ctx.move_to(2, 8)
    ctx.line_to(w - 2, 8)
    ctx.curve_to(w - 3, h - 2, 3, h - 2, 2, 8)
    ctx.close_path()
    P.fill_outline(ctx, rgb(0xE8E4F0))
    P.ellipse(ctx, w / 2, 7, w / 2 - 3, 5)
    P.fill_flat(ctx, rgb(0xFFF8F0))
    _sprinkle_dots(ctx, 5, 2, w - 10, 10, c.rng(), 16)


# Drinks: cups, liquids, lids, straws ------------------------------------------------------------------------------

# The cup geometry of each size: rim top y, top x span, bottom x span, canvas height; the liquid rectangles are
# the machines' fixed offsets (soda at (11, 18) small, (3, 14) large).
CUPS = {
    "SM": {"w": 42, "h": 52, "top": 14, "tx0": 9.5, "tx1": 32.5, "bx0": 12.5, "bx1": 29.5},
    "LG": {"w": 42, "h": 58, "top": 10, "tx0": 1.5, "tx1": 40.5, "bx0": 5.5, "bx1": 36.5},
}


def _cup_body(ctx, g, inset=0.0, top=None):
    t = g["top"] if top is None else top
    h = g["h"]
    # x at a given y along the tapering wall
    def x_at(y, left):
        f = (y - g["top"]) / float(h - 1 - g["top"])
        if left:
            return g["tx0"] + (g["bx0"] - g["tx0"]) * f + inset
        return g["tx1"] + (g["bx1"] - g["tx1"]) * f - inset
    P.polygon(ctx, [(x_at(t, True), t), (x_at(t, False), t), (x_at(h - 1, False), h - 1), (x_at(h - 1, True), h - 1)])


def cup_back(ctx, size):
    g = CUPS[size]
    _cup_body(ctx, g)
    P.fill_flat(ctx, rgb(0xBBD4E6), 0.55)
    P.ellipse(ctx, (g["tx0"] + g["tx1"]) / 2, g["top"], (g["tx1"] - g["tx0"]) / 2, 2.2)
    P.fill_flat(ctx, rgb(0x9FBAD0), 0.7)


def cup_front(ctx, size, band=True):
    g = CUPS[size]
    _cup_body(ctx, g)
    P.fill_flat(ctx, GLASS, 0.18)
    _cup_body(ctx, g)
    P.stroke(ctx, rgb(0x7C98AE), 1.2)
    if band:
        # the size mark: a red band on a small cup, a broad white one between red stripes on a large cup
        h = g["h"]
        ctx.save()
        _cup_body(ctx, g)
        ctx.clip()
        if size == "SM":
            y0 = g["top"] + (h - g["top"]) * 0.45
            y1 = y0 + (h - g["top"]) * 0.2
            ctx.rectangle(0, y0, g["w"], y1 - y0)
            P.fill_flat(ctx, CUP_BAND, 0.85)
            ctx.rectangle(0, y0 + 1.5, g["w"], 1.2)
            P.fill_flat(ctx, rgb(0xFFFFFF), 0.8)
        else:
            y0 = g["top"] + (h - g["top"]) * 0.34
            y1 = y0 + (h - g["top"]) * 0.34
            ctx.rectangle(0, y0, g["w"], y1 - y0)
            P.fill_flat(ctx, rgb(0xFFFFFF), 0.92)
            for y in (y0, y1 - 3):
                ctx.rectangle(0, y, g["w"], 3)
                P.fill_flat(ctx, CUP_BAND, 0.95)
        ctx.restore()
    ctx.rectangle(g["tx0"] + 3, g["top"] + 3, 2.2, g["h"] - g["top"] - 8)
    P.fill_flat(ctx, rgb(0xFFFFFF), 0.45)
    P.ellipse(ctx, (g["tx0"] + g["tx1"]) / 2, g["top"], (g["tx1"] - g["tx0"]) / 2, 2.2)
    P.stroke(ctx, rgb(0x7C98AE), 1.2)


def liquid_in_cup(ctx, size, colour, level=1.0, alpha=1.0):
    """Liquid filling the cup from the bottom to a fraction of its height."""
    g = CUPS[size]
    top = g["top"] + 2 + (g["h"] - g["top"] - 3) * (1 - level)
    ctx.save()
    _cup_body(ctx, g, inset=1.2)
    ctx.clip()
    P.vertical_gradient(ctx, 0, top, g["w"], g["h"] - top, P.lighter(colour, 0.15), P.darker(colour, 0.2), alpha)
    ctx.restore()


def lid_and_straw(ctx, size, straw_colour):
    g = CUPS[size]
    cx = (g["tx0"] + g["tx1"]) / 2
    half = (g["tx1"] - g["tx0"]) / 2 + 1.5
    t = g["top"]
    ctx.move_to(cx + 3, t - 1)
    ctx.line_to(cx + 8, 1)
    P.stroke(ctx, P.darker(straw_colour, 0.4), 4.2, cap=cairo.LINE_CAP_BUTT)
    ctx.move_to(cx + 3, t - 1)
    ctx.line_to(cx + 8, 1)
    P.stroke(ctx, straw_colour, 2.6, cap=cairo.LINE_CAP_BUTT)
    P.rounded_rect(ctx, cx - half, t - 3, 2 * half, 5, 2.5)
    P.fill_outline(ctx, rgb(0xF4F4F4), rgb(0x8898A8), 1.0)


def dome_lid(ctx, size, inside):
    g = CUPS[size]
    cx = (g["tx0"] + g["tx1"]) / 2
    half = (g["tx1"] - g["tx0"]) / 2
    t = g["top"]
    ctx.move_to(cx - half, t)
    ctx.curve_to(cx - half, t - 11, cx + half, t - 11, cx + half, t)
    ctx.close_path()
    P.fill_flat(ctx, inside)
    for k in range(3):
        P.ellipse(ctx, cx - half * 0.45 + k * half * 0.45, t - 3 - (k % 2) * 2.5, half * 0.32, 2.6)
        P.fill_flat(ctx, P.lighter(inside, 0.35))
    ctx.move_to(cx - half, t)
    ctx.curve_to(cx - half, t - 11, cx + half, t - 11, cx + half, t)
    ctx.close_path()
    P.fill_flat(ctx, GLASS, 0.25)
    ctx.move_to(cx - half, t)
    ctx.curve_to(cx - half, t - 11, cx + half, t - 11, cx + half, t)
    P.stroke(ctx, rgb(0x7C98AE), 1.0)


@painter("IMAGE_CONT_DRINK_(SM|LG)")
def empty_cup(ctx, c):
    size = c.match.group(1)
    cup_back(ctx, size)
    cup_front(ctx, size)


@painter("IMAGE_CONT_DRINKBACK_(SM|LG)")
def cup_back_layer(ctx, c):
    cup_back(ctx, c.match.group(1))


@painter("IMAGE_CONT_DRINKFRONT_(SM|LG)")
def cup_front_layer(ctx, c):
    cup_front(ctx, c.match.group(1))


@painter("IMAGE_SODA_(COLA|ORANGE|LEMONLIME)_(SM|LG)")
def soda(ctx, c):
    flavour, size = c.match.groups()
    cup_back(ctx, size)
    liquid_in_cup(ctx, size, SODAS[flavour], 0.92)
    cup_front(ctx, size)
    lid_and_straw(ctx, size, P.lighter(SODAS[flavour], 0.25) if flavour != "COLA" else CUP_BAND)


def scoop(ctx, cx, base_y, rx, ry, colour, swirl=True):
    ctx.move_to(cx - rx, base_y)
    ctx.curve_to(cx - rx, base_y - ry * 1.3, cx + rx, base_y - ry * 1.3, cx + rx, base_y)
    ctx.close_path()
    P.fill_outline(ctx, colour, width=1.0)
    if swirl:
        ctx.move_to(cx - rx * 0.7, base_y - ry * 0.35)
        ctx.curve_to(cx - rx * 0.2, base_y - ry * 0.75, cx + rx * 0.3, base_y - ry * 0.65, cx + rx * 0.7, base_y - ry * 0.3)
        P.stroke(ctx, P.darker(colour, 0.15), 1.0)


@painter("IMAGE_FLOAT_VANILLA_COLA_(SM|LG)")
def cola_float(ctx, c):
    size = c.match.group(1)
    g = CUPS[size]
    cup_back(ctx, size)
    liquid_in_cup(ctx, size, SODAS["COLA"], 0.86)
    cup_front(ctx, size)
    cx = (g["tx0"] + g["tx1"]) / 2
    scoop(ctx, cx, g["top"] + 2, (g["tx1"] - g["tx0"]) / 2 - 1, 9, FLAVOURS["VANILLA"])
    P.line(ctx, cx + 6, g["top"] - 4, cx + 12, 1, rgb(0xD8352A), 2.4)


# Ice cream in cups: the fill strip's last cel is the pre-shake's look.
FILL_AT = {"LG": (3, 0), "SM": (12, 8)}


def ice_cream_fill(ctx, w, h, colour, k, n, size):
    """Cel k of n: soft-serve rising in the cup; cel n - 6 is the full scoop, then the swirl grows on top."""
    g = CUPS[size]
    ox, oy = FILL_AT[size]
    full = n - 6
    ctx.save()
    ctx.translate(-ox, -oy)
    rim = g["top"]
    bottom = g["h"] - 1
    if k <= full:
        level = (k + 1) / float(full + 1)
        top = bottom - (bottom - rim - 2) * level
        ctx.save()
        _cup_body(ctx, g, inset=1.4)
        ctx.clip()
        ctx.rectangle(0, top, g["w"], bottom - top + 1)
        P.fill_flat(ctx, colour)
        for yy in range(int(top) + 4, bottom, 7):
            ctx.move_to(0, yy)
            ctx.line_to(g["w"], yy - 2)
            P.stroke(ctx, P.darker(colour, 0.12), 1.0)
        ctx.restore()
    else:
        ctx.save()
        _cup_body(ctx, g, inset=1.4)
        ctx.clip()
        ctx.rectangle(0, rim, g["w"], bottom - rim + 1)
        P.fill_flat(ctx, colour)
        ctx.restore()
        grow = (k - full) / 5.0
        cx = (g["tx0"] + g["tx1"]) / 2
        rx = (g["tx1"] - g["tx0"]) / 2 - 1.5
        # the swirl on top of the cup grows in tiers
        tiers = 1 + int(grow * 2.99)
        for t in range(tiers):
            r = rx * (1 - 0.28 * t) * (0.6 + 0.4 * min(1.0, grow * 1.5))
            scoop(ctx, cx, rim + 2 - t * 5, r, 5.5, colour, swirl=False)
        if grow >= 1.0:
            ctx.move_to(cx, rim - 12)
            ctx.curve_to(cx + 2, rim - 16, cx + 4, rim - 13, cx + 2, rim - 10)
            P.stroke(ctx, P.darker(colour, 0.1), 1.6)
    ctx.restore()


@painter("IMAGE_FILL_(VANILLA|CHOCOLATE|STRAWBERRY)_(SM|LG)")
def fill_ice_cream(ctx, c):
    flavour, size = c.match.groups()
    ice_cream_fill(ctx, c.w, c.h, FLAVOURS[flavour], c.i, c.n, size)


@painter("IMAGE_SHAKE_(VANILLA|CHOCOLATE|STRAWBERRY)_PRE_(SM|LG)")
def pre_shake(ctx, c):
    flavour, size = c.match.groups()
    cup_back(ctx, size)
    ox, oy = FILL_AT[size]
    ctx.save()
    ctx.translate(ox, oy)
    ice_cream_fill(ctx, 0, 0, FLAVOURS[flavour], 15, 16, size)
    ctx.restore()
    cup_front(ctx, size)


def shake_content(ctx, size, colour):
    """Blended ice cream: paler and creamier than the ice cream it was made from."""
    colour = P.mix(colour, CREAM, 0.3)
    g = CUPS[size]
    ctx.save()
    _cup_body(ctx, g, inset=1.2, top=g["top"] + 1)
    ctx.clip()
    P.vertical_gradient(ctx, 0, g["top"], g["w"], g["h"] - g["top"], P.lighter(colour, 0.2), P.darker(colour, 0.1))
    for k in range(4):
        y = g["top"] + 6 + k * (g["h"] - g["top"]) / 4.5
        ctx.move_to(0, y)
        ctx.curve_to(g["w"] / 3, y - 3, 2 * g["w"] / 3, y + 3, g["w"], y)
        P.stroke(ctx, P.lighter(colour, 0.35), 1.0, 0.7)
    ctx.restore()


@painter("IMAGE_SHAKEMID_(VANILLA|CHOCOLATE|STRAWBERRY)_(SM|LG)")
def shake_mid(ctx, c):
    flavour, size = c.match.groups()
    shake_content(ctx, size, FLAVOURS[flavour])


@painter("IMAGE_SHAKE_(VANILLA|CHOCOLATE|STRAWBERRY)_(SM|LG)")
def shake(ctx, c):
    flavour, size = c.match.groups()
    colour = FLAVOURS[flavour]
    cup_back(ctx, size)
    shake_content(ctx, size, colour)
    cup_front(ctx, size)
    # whipped cream under a clear dome, a cherry on top and a thick striped straw: a shake is never a soda
    dome_lid(ctx, size, CREAM)
    g = CUPS[size]
    cx = (g["tx0"] + g["tx1"]) / 2
    for width, col in ((4.6, P.darker(CHERRY, 0.4)), (3.4, (1.0, 1.0, 1.0))):
        ctx.move_to(cx + 2, g["top"] - 6)
        ctx.line_to(cx + 9, 0.5)
        P.stroke(ctx, col, width, cap=cairo.LINE_CAP_BUTT)
    for k in range(3):
        y = g["top"] - 5 - k * 2.6
        x = cx + 2 + (g["top"] - 6 - y) * 7.0 / (g["top"] - 6.5)
        P.line(ctx, x - 1.6, y + 0.6, x + 1.6, y - 0.6, CHERRY, 1.2)
    P.ellipse(ctx, cx - 3, g["top"] - 9, 3.2, 3.2)
    P.fill_outline(ctx, CHERRY, width=0.9)


@painter("IMAGE_SODAMID_(COLA|ORANGE|LEMONLIME)_(SM|LG)")
def soda_mid(ctx, c):
    flavour, size = c.match.groups()
    ox, oy = {"LG": (3, 14), "SM": (11, 18)}[size]
    ctx.translate(-ox, -oy)
    liquid_in_cup(ctx, size, SODAS[flavour], 1.0)


@painter("IMAGE_FLOATMID_COLA_(SM|LG)")
def float_mid(ctx, c):
    size = c.match.group(1)
    ox, oy = {"LG": (1, 3), "SM": (11, 11)}[size]
    g = CUPS[size]
    ctx.translate(-ox, -oy)
    liquid_in_cup(ctx, size, SODAS["COLA"], 0.86)
    cx = (g["tx0"] + g["tx1"]) / 2
    scoop(ctx, cx, g["top"] + 2, (g["tx1"] - g["tx0"]) / 2 - 1, 8, P.mix(FLAVOURS["VANILLA"], SODAS["COLA"], 0.15))


@painter("IMAGE_FIZZY_(COLA|ORANGE|LIME)")
def fizzy(ctx, c):
    colour = P.lighter(SODAS[c.match.group(1)], 0.75)
    rng = c.rng("%d" % c.i)
    w, h = c.w, c.h
    P.ellipse(ctx, w / 2, h * 0.7, w / 2 - 1, h * 0.28)
    P.fill_flat(ctx, colour, 0.85)
    for k in range(9):
        x = rng.uniform(4, w - 4)
        y = rng.uniform(2, h * 0.7)
        P.ellipse(ctx, x, y, rng.uniform(1.5, 3.2), rng.uniform(1.5, 3.0))
        P.fill_flat(ctx, colour, 0.9)
        P.ellipse(ctx, x - 0.6, y - 0.6, 0.8, 0.8)
        P.fill_flat(ctx, rgb(0xFFFFFF), 0.9)


@painter("IMAGE_MELT_(VANILLA|CHOCOLATE|STRAWBERRY)_(SM|LG)")
def melt(ctx, c):
    colour = FLAVOURS[c.match.group(1)]
    w, h = c.w, c.h
    f = 1.0 - 0.85 * c.t
    P.ellipse(ctx, w / 2, h - 2 - (h - 6) * f / 2, (w / 2 - 2) * (0.5 + 0.5 * f), (h - 6) * f / 2 + 1)
    P.fill_outline(ctx, colour, width=0.8)
    P.ellipse(ctx, w / 2, h - 2, w / 2 - 2, 2)
    P.fill_flat(ctx, colour, 0.8)


# Sundaes ------------------------------------------------------------------------------------------------------------

DISHES = {"SM": {"w": 32, "h": 40, "bowl": 20, "rim": 2}, "LG": {"w": 38, "h": 46, "bowl": 24, "rim": 2}}


def _dish_geom(size):
    d = DISHES[size]
    w, h = d["w"], d["h"]
    bowl_top = h * 0.45
    bowl_bottom = h * 0.72
    return w, h, bowl_top, bowl_bottom


def dish_back(ctx, size):
    w, h, bt, bb = _dish_geom(size)
    P.ellipse(ctx, w / 2, bt, w / 2 - 1.5, 3)
    P.fill_flat(ctx, rgb(0xB9D3E6), 0.8)


def dish_front(ctx, size, full=False):
    w, h, bt, bb = _dish_geom(size)
    ctx.move_to(1.5, bt)
    ctx.curve_to(1.5, bb, w - 1.5, bb, w - 1.5, bt)
    ctx.close_path()
    P.fill_flat(ctx, GLASS, 0.55)
    ctx.move_to(1.5, bt)
    ctx.curve_to(1.5, bb, w - 1.5, bb, w - 1.5, bt)
    P.stroke(ctx, rgb(0x7C98AE), 1.2)
    # stem and foot
    P.rounded_rect(ctx, w / 2 - 2, bb - 4, 4, h - bb, 1.5)
    P.fill_outline(ctx, GLASS, rgb(0x7C98AE), 1.0, shade=False)
    P.ellipse(ctx, w / 2, h - 3, w / 2 - 5, 2.4)
    P.fill_outline(ctx, GLASS, rgb(0x7C98AE), 1.0, shade=False)
    P.highlight(ctx, w * 0.3, (bt + bb) / 2, 3, 4, 0.5)


def sundae_scoop(ctx, size, colour, grow=1.0):
    w, h, bt, bb = _dish_geom(size)
    rx = (w / 2 - 2) * (0.55 + 0.45 * grow)
    top = bt - (bt - 2) * grow
    ctx.move_to(w / 2 - rx, bt + 3)
    ctx.curve_to(w / 2 - rx, top - 2, w / 2 + rx, top - 2, w / 2 + rx, bt + 3)
    ctx.close_path()
    P.fill_outline(ctx, colour, width=1.0)
    P.highlight(ctx, w / 2 - rx * 0.4, bt - (bt - top) * 0.6, rx * 0.3, 3, 0.45)


@painter("IMAGE_CONT_SUNDAE_(SM|LG)")
def empty_dish(ctx, c):
    size = c.match.group(1)
    dish_back(ctx, size)
    dish_front(ctx, size)


@painter("IMAGE_CONT_SUNDAEBACK_(SM|LG)")
def dish_back_layer(ctx, c):
    dish_back(ctx, c.match.group(1))
    w, h, bt, bb = _dish_geom(c.match.group(1))
    ctx.move_to(1.5, bt)
    ctx.curve_to(1.5, bb, w - 1.5, bb, w - 1.5, bt)
    ctx.close_path()
    P.fill_flat(ctx, rgb(0xC9DDEA), 0.6)


@painter("IMAGE_CONT_SUNDAEFRONT_(SM|LG)")
def dish_front_layer(ctx, c):
    dish_front(ctx, c.match.group(1))


@painter("IMAGE_SUNDAE_(VANILLA|CHOCOLATE|STRAWBERRY)_(SM|LG)")
def sundae(ctx, c):
    flavour, size = c.match.groups()
    dish_back(ctx, size)
    sundae_scoop(ctx, size, FLAVOURS[flavour])
    dish_front(ctx, size)


@painter("IMAGE_FILL_SUNDAE_(VANILLA|CHOCOLATE|STRAWBERRY)_(SM|LG)")
def fill_sundae(ctx, c):
    flavour, size = c.match.groups()
    ctx.translate(-1, 0)
    sundae_scoop(ctx, size, FLAVOURS[flavour], (c.i + 1) / float(c.n))


def fudge_cover(ctx, size, amount):
    w, h, bt, bb = _dish_geom(size)
    rx = w / 2 - 2
    top = 2
    ctx.save()
    ctx.move_to(w / 2 - rx, bt + 3)
    ctx.curve_to(w / 2 - rx, top - 2, w / 2 + rx, top - 2, w / 2 + rx, bt + 3)
    ctx.close_path()
    ctx.clip()
    depth = top + (bt + 2 - top) * amount
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    ctx.line_to(w, depth * 0.6)
    for k in range(6, -1, -1):
        x = w * k / 6.0
        d = depth * (0.6 + 0.4 * ((k * 37) % 5) / 4.0)
        ctx.line_to(x + w / 12.0, depth * 0.55)
        ctx.line_to(x, d)
    ctx.close_path()
    P.fill_flat(ctx, FUDGE)
    ctx.restore()
    if amount > 0.3:
        P.highlight(ctx, w * 0.4, top + 4, 4, 2, 0.35 * amount)


@painter("IMAGE_FLAIR_HOTFUDGE_(SM|LG)")
def flair_fudge(ctx, c):
    fudge_cover(ctx, c.match.group(1), 1.0)


@painter("IMAGE_FILL_FUDGE_(SM|LG)")
def fill_fudge(ctx, c):
    fudge_cover(ctx, c.match.group(1), (c.i + 1) / float(c.n))


@painter("IMAGE_SPRINKLES(_FUDGE)?_(SM|LG)")
def flair_sprinkles(ctx, c):
    fudge, size = c.match.groups()
    w, h = c.w, c.h
    rng = c.rng()
    if fudge:
        # on fudge the sprinkles sit higher and denser
        _sprinkle_dots(ctx, 0, -2, w, h, rng, 40, dome=True)
    else:
        _sprinkle_dots(ctx, 0, 0, w, h, rng, 26, dome=True)


# Sides ----------------------------------------------------------------------------------------------------------------

BOXES = {"SM": {"w": 28, "h": 32, "top": 12}, "LG": {"w": 34, "h": 40, "top": 14}}


def box_back(ctx, size):
    b = BOXES[size]
    w, h, t = b["w"], b["h"], b["top"]
    P.polygon(ctx, [(1, t - 4), (w - 1, t - 4), (w - 4, h - 1), (4, h - 1)])
    P.fill_outline(ctx, P.darker(BOX, 0.35))


def box_front(ctx, size):
    b = BOXES[size]
    w, h, t = b["w"], b["h"], b["top"]

    def front():
        ctx.move_to(1, t - 4)
        ctx.curve_to(w / 3, t + 3, 2 * w / 3, t + 3, w - 1, t - 4)
        ctx.line_to(w - 4, h - 1)
        ctx.line_to(4, h - 1)
        ctx.close_path()

    front()
    P.fill_outline(ctx, BOX)
    if size == "LG":
        # the size mark: a large box wears a broad white band under its rim
        ctx.save()
        front()
        ctx.clip()
        ctx.rectangle(0, t - 4, w, 11)
        P.fill_flat(ctx, rgb(0xFFFFFF), 0.95)
        ctx.rectangle(0, t + 7, w, 2)
        P.fill_flat(ctx, P.darker(BOX, 0.3))
        ctx.restore()
        front()
        P.stroke(ctx, P.darker(BOX, 0.55), P.OUTLINE)
        P.ellipse(ctx, w / 2, (t + h) / 2 + 6, w * 0.2, h * 0.11)
    else:
        P.ellipse(ctx, w / 2, (t + h) / 2 + 2, w * 0.22, h * 0.14)
    P.fill_flat(ctx, rgb(0xF6D22E))


def ring(ctx, x, y, r):
    """An onion ring standing on its edge: a fat battered loop round a clear hole."""
    ctx.save()
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    P.ellipse(ctx, x, y, r, r * 0.92)
    P.ellipse(ctx, x, y, r * 0.42, r * 0.38)
    P.fill_outline(ctx, RINGS, RING_CRUST, 1.1, shade=False)
    ctx.restore()
    for k in range(4):
        a = 0.6 + k * 1.5
        P.ellipse(ctx, x + r * 0.72 * math.cos(a), y + r * 0.66 * math.sin(a), 0.7, 0.7)
        P.fill_flat(ctx, RING_CRUST, 0.8)


def curl(ctx, x, y0, y1, phase=0.0, lean=0.0):
    """A curly fry: a loose spring from y0 down to y1, dark edge under the paprika colour."""
    steps = int((y1 - y0) * 2)
    for width, col in ((3.0, P.darker(CURLY, 0.5)), (1.8, CURLY)):
        for k in range(steps + 1):
            f = k / float(steps)
            y = y0 + (y1 - y0) * f
            px = x + lean * (1 - f) + 3.4 * math.sin(phase + (y - y0) * 2 * math.pi / 6.5)
            if k == 0:
                ctx.move_to(px, y)
            else:
                ctx.line_to(px, y)
        P.stroke(ctx, col, width)


def side_pieces(ctx, size, kind, level):
    """The fries, rings or curls standing in the box up to a fraction of their full height."""
    b = BOXES[size]
    w, t = b["w"], b["top"]
    lift = (1 - level) * (t + 6)
    if kind == "FRIES":
        n = 7 if size == "LG" else 6
        for i in range(n):
            x = 5 + (w - 10) * i / (n - 1.0)
            top = 1 + (i % 3) * 2 + lift
            P.rounded_rect(ctx, x - 1.8, top, 3.6, t + 8 - top + 4, 1.2)
            P.fill_outline(ctx, FRIES, width=0.8, shade=False)
    elif kind == "ONIONRINGS":
        r = w * 0.21
        for x, y in ((w * 0.28, t - 5), (w * 0.72, t - 6), (w * 0.5, t - 1.5)):
            ring(ctx, x, y + lift, r)
    else:
        xs = (w * 0.24, w * 0.76, w * 0.5) if size == "SM" else (w * 0.2, w * 0.8, w * 0.4, w * 0.62)
        for i, x in enumerate(xs):
            curl(ctx, x, 2 + (i % 2) * 2.5 + lift, t + 8 + lift, i * 2.1, (i - 1) * 1.5)


@painter("IMAGE_CONT_FRIES_(SM|LG)")
def empty_box(ctx, c):
    size = c.match.group(1)
    box_back(ctx, size)
    box_front(ctx, size)


@painter("IMAGE_CONT_SIDESFRONT_(SM|LG)")
def box_front_layer(ctx, c):
    box_front(ctx, c.match.group(1))


@painter("IMAGE_(FRIES|ONIONRINGS|CURLYFRIES)_(SM|LG)")
def side(ctx, c):
    kind, size = c.match.groups()
    box_back(ctx, size)
    side_pieces(ctx, size, kind, 1.0)
    box_front(ctx, size)


@painter("IMAGE_CURLUFRIES_LG")
def curly_large(ctx, c):
    box_back(ctx, "LG")
    side_pieces(ctx, "LG", "CURLYFRIES", 1.0)
    box_front(ctx, "LG")


@painter("IMAGE_FILL_(FRIES|ONIONRINGS|CURLYFRIES)_(SM|LG)")
def fill_box(ctx, c):
    kind, size = c.match.groups()
    ctx.save()
    b = BOXES[size]
    ctx.rectangle(0, 0, b["w"], b["h"])
    ctx.clip()
    side_pieces(ctx, size, kind, (c.i + 1) / float(c.n))
    ctx.restore()


@painter("IMAGE_INDIVIDUAL_FRIES")
def single_fry(ctx, c):
    a = (c.i - 3.5) * 0.18
    ctx.translate(c.w / 2, c.h / 2)
    ctx.rotate(a)
    P.rounded_rect(ctx, -1.8, -c.h / 2 + 1.5, 3.6, c.h - 3, 1.2)
    P.fill_outline(ctx, FRIES, width=0.8, shade=False)


@painter("IMAGE_INDIVIDUAL_ONIONRINGS")
def single_ring(ctx, c):
    P.ellipse(ctx, c.w / 2, c.h / 2, c.w / 2 - 2.5, c.h / 2 - 2.5 - (c.i % 2))
    P.stroke(ctx, RING_CRUST, 4.4)
    P.ellipse(ctx, c.w / 2, c.h / 2, c.w / 2 - 2.5, c.h / 2 - 2.5 - (c.i % 2))
    P.stroke(ctx, RINGS, 3.0)


@painter("IMAGE_INDIVIDUAL_CURLYFRIES")
def single_curl(ctx, c):
    x, y = c.w / 2, 3
    for width, col in ((3.2, P.darker(CURLY, 0.45)), (2.0, CURLY)):
        ctx.move_to(x + 4, y)
        for k in range(1, 28):
            a = k * 0.6 + c.i * 0.7
            r = 4 - k * 0.08
            ctx.line_to(x + r * math.cos(a), y + r * math.sin(a) + k * 0.32)
        P.stroke(ctx, col, width)


@painter("IMAGE_SIDE_OIL")
def side_oil(ctx, c):
    w, h = c.w, c.h
    P.rounded_rect(ctx, 2, 2, w - 4, h - 4, 4)
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgba(0, 0.98, 0.82, 0.35, 0.8)
    grad.add_color_stop_rgba(1, 0.85, 0.55, 0.12, 0.9)
    ctx.set_source(grad)
    ctx.fill()
    rng = c.rng()
    for k in range(12):
        P.ellipse(ctx, rng.uniform(6, w - 6), rng.uniform(6, h - 6), 2, 2)
        P.stroke(ctx, rgb(0xFFF2C0), 0.8, 0.9)


# Condiments ---------------------------------------------------------------------------------------------------------


def bottle(ctx, x, y, w, h, colour):
    P.rounded_rect(ctx, x + 1, y + h * 0.3, w - 2, h * 0.7 - 1, 2.5)
    P.fill_outline(ctx, colour, width=1.0)
    P.polygon(ctx, [(x + w / 2 - 2, y + h * 0.32), (x + w / 2 + 2, y + h * 0.32), (x + w / 2 + 1, y + 1), (x + w / 2 - 1, y + 1)])
    P.fill_outline(ctx, P.darker(colour, 0.1), width=0.8, shade=False)
    P.rounded_rect(ctx, x + 3, y + h * 0.55, w - 6, h * 0.2, 1)
    P.fill_flat(ctx, rgb(0xFFFFFF), 0.8)


@painter("IMAGE_(KETCHUP|MUSTARD|MAYO)_ICON")
def condiment_icon(ctx, c):
    bottle(ctx, 0, 0, c.w, c.h, CONDIMENTS[c.match.group(1)])


@painter("IMAGE_SNACKDIP_(KETCHUP|MUSTARD|MAYO)")
def snack_dip(ctx, c):
    w, h = c.w, c.h
    P.polygon(ctx, [(1, 3), (w - 1, 3), (w - 3, h - 1), (3, h - 1)])
    P.fill_outline(ctx, rgb(0xF2F2F2))
    P.ellipse(ctx, w / 2, 3.5, w / 2 - 1.5, 2.4)
    P.fill_flat(ctx, CONDIMENTS[c.match.group(1)])


@painter("IMAGE_SPLOOGE_(KETCHUP|MUSTARD|RANCH)")
def splooge(ctx, c):
    colour = CONDIMENTS[c.match.group(1)]
    w, h = c.w, c.h
    f = (c.i + 1) / float(c.n)
    ctx.move_to(w / 2 - w * 0.45 * f, h - 3)
    ctx.curve_to(w / 2 - w * 0.4 * f, h - 3 - 14 * f, w / 2 + w * 0.4 * f, h - 3 - 14 * f, w / 2 + w * 0.45 * f, h - 3)
    ctx.close_path()
    P.fill_outline(ctx, colour, width=1.0)
    P.ellipse(ctx, w / 2, h - 3, w * 0.45 * f, 2.4)
    P.fill_flat(ctx, P.darker(colour, 0.1))
