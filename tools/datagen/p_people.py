"""Painters of the fifteen customers: each its own colour and headgear, with one cel per mood.

The cels follow the animation lists of the code: a cel only in a customer's impatient list frowns (and
reddens the more impatient it is), a cel only in its happy list smiles and bounces, cels of the waiting list
look around and blink, and cel 0 is the calm portrait shown in the introduction dialog and the credits.
"""

import math

import paint as P
from paint import rgb
from painters import painter

SKIN = [rgb(0xF6D2B0), rgb(0xE2AC84), rgb(0xB8805A), rgb(0x8A5A3A)]

# wait, impatient and happy cel lists of each customer type (cel 0 is the portrait)
MOODS = {
    "RED": ({0, 3, 4}, {0, 1, 2, 3}, {0, 4, 5, 6, 7}),
    "BIZCHICK": ({1, 2}, {0, 1, 2}, {0, 3, 4, 5}),
    "BIZDUDE": ({1, 2, 3}, {0, 1, 2, 3}, {0, 4, 5, 6, 7, 8, 9}),
    "CLOWN": ({0, 1, 2}, {0, 3, 4, 5, 6}, {0, 7, 8, 9, 10, 11}),
    "COWBOY": ({0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}, {0, 6, 7, 8, 9}),
    "COWGIRL": ({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 5, 6, 7}),
    "HIPPY": ({0, 4, 5, 6}, {0, 1, 2, 3}, {0, 4, 5, 6, 7}),
    "SURFER": ({1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 5, 6}),
    "PUNK": ({0, 1, 2, 3, 4}, {0, 1, 2}, {8, 9, 10}),
    "SCHOOLGIRLS": ({0, 1, 2}, {0, 1, 2}, {0, 3, 4, 5, 6}),
    "MOMANDKID": ({0, 1, 2}, {0, 1, 2}, {0, 3, 4}),
    "SPORTSFAN": ({0, 6}, {0, 1, 2, 3, 4, 5}, {0, 6, 7, 8, 9}),
    "SPORTSCHICK": ({0, 1, 2, 3}, {0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}),
    "SUMO": ({0, 7, 8}, {0, 1, 2, 3, 4}, {0, 5, 6}),
    "ALIEN": ({0, 1, 2, 3}, {0, 1, 4, 5}, {7, 8, 9, 10}),
}

# shirt colour, skin, hair colour
LOOKS = {
    "RED": (rgb(0xD8352A), SKIN[0], rgb(0x6A3E1E)),
    "BIZCHICK": (rgb(0x59606E), SKIN[1], rgb(0x2A1A10)),
    "BIZDUDE": (rgb(0x2E3A56), SKIN[0], rgb(0x8A6A3A)),
    "CLOWN": (rgb(0x9A4FD0), rgb(0xFFF4EA), rgb(0xF2503A)),
    "COWBOY": (rgb(0x3E7A5A), SKIN[1], rgb(0x5A3A1A)),
    "COWGIRL": (rgb(0x3A8AD0), SKIN[0], rgb(0xE8B84A)),
    "HIPPY": (rgb(0x7CC04A), SKIN[2], rgb(0x6A4A2A)),
    "SURFER": (rgb(0x2EB8B0), SKIN[1], rgb(0xF2D26A)),
    "PUNK": (rgb(0x2A2A30), SKIN[0], rgb(0x4CE05A)),
    "SCHOOLGIRLS": (rgb(0x2A3A7A), SKIN[0], rgb(0x3A2A1A)),
    "MOMANDKID": (rgb(0xE87FB0), SKIN[2], rgb(0x2A1A10)),
    "SPORTSFAN": (rgb(0xF28A24), SKIN[3], rgb(0x1A1A1A)),
    "SPORTSCHICK": (rgb(0x8A4FD0), SKIN[1], rgb(0xC06A2A)),
    "SUMO": (rgb(0xF2F0EA), SKIN[1], rgb(0x1A1A1A)),
    "ALIEN": (rgb(0x6A6AD0), rgb(0x7CD85A), rgb(0x7CD85A)),
}


# How far a figure sits right and down in its cels, so that a happy bounce, raised arms or a tall hat keeps a
# margin inside every cel: nothing may touch a cel's top or sides (the bottom is hidden by the counter).
PLACE = {"CLOWN": (0, 9), "PUNK": (0, 6), "SUMO": (0, 6), "ALIEN": (0, 4), "MOMANDKID": (5, 0),
         "SCHOOLGIRLS": (6, 0)}


def mood_of(kind, i):
    """(mood, strength, variant): mood is calm, wait, pleased, cross or happy.

    A cel that can show while the order bubble is red never grins: the waiting cels show while the bubble turns
    red (and for good where patience never runs out), and cel 0 is the angry pose of most customers. So only a
    cel of the happy list alone grins; a happy cel that the waiting list shares smiles with open eyes.
    """
    wait, cross, happy = MOODS[kind]
    if i == 0 or (kind == "ALIEN" and i == 3):
        return "calm", 0.0, 0
    if i in happy and i not in cross:
        order = sorted(happy - {0})
        return ("pleased" if i in wait else "happy"), 1.0, order.index(i) if i in order else 0
    if i in cross and i not in wait:
        order = sorted(cross - {0})
        k = order.index(i)
        return "cross", (k + 1) / float(len(order)), k
    if i in cross:
        order = sorted(cross - {0})
        return "wait", 0.35 + 0.3 * order.index(i) / max(1, len(order)), i
    return "wait", 0.0, i


def face(ctx, cx, cy, r, skin, mood, strength, variant, eye_colour=(0.1, 0.1, 0.1), big_eyes=False):
    tint = P.mix(skin, rgb(0xE84A3A), 0.45 * strength) if mood == "cross" else skin
    P.ellipse(ctx, cx, cy, r, r * 1.05)
    P.fill_outline(ctx, tint, P.darker(skin, 0.5), 1.6)
    look = 0
    if mood in ("wait", "pleased"):
        look = (-3, 3, 0, -2, 2)[variant % 5]
    ex = r * 0.38
    ey = cy - r * 0.12
    er = r * (0.22 if big_eyes else 0.12)
    blink = mood == "wait" and variant % 3 == 2
    for s in (-1, 1):
        if blink:
            P.line(ctx, cx + s * ex - er, ey, cx + s * ex + er, ey, eye_colour, 1.6)
        elif mood == "happy":
            ctx.arc(cx + s * ex, ey + er * 0.5, er * 1.2, math.pi * 1.15, math.pi * 1.85)
            P.stroke(ctx, eye_colour, 1.8)
        else:
            P.ellipse(ctx, cx + s * ex, ey, er * 1.4, er * 1.6)
            P.fill_flat(ctx, (1, 1, 1))
            P.ellipse(ctx, cx + s * ex + look * 0.5, ey + 0.5, er * 0.9, er * 1.0)
            P.fill_flat(ctx, eye_colour)
        if mood == "cross":
            # brows slant down towards the nose, steeper the crosser the customer
            d = 2 + 4 * strength
            P.line(ctx, cx + s * (ex + er * 1.8), ey - er * 2.2 - d * 0.3, cx + s * (ex - er * 1.4), ey - er * 1.6 + d * 0.4,
                   P.darker(skin, 0.7), 2.0)
    my = cy + r * 0.45
    mw = r * 0.42
    if mood == "happy":
        ctx.move_to(cx - mw, my - 2)
        ctx.curve_to(cx - mw * 0.6, my + mw * 1.1, cx + mw * 0.6, my + mw * 1.1, cx + mw, my - 2)
        ctx.close_path()
        P.fill_outline(ctx, rgb(0x8A1A1A), rgb(0x4A0A0A), 1.2, shade=False)
    elif mood == "cross":
        ctx.move_to(cx - mw, my + 3)
        ctx.curve_to(cx - mw * 0.4, my - 3 * strength - 1, cx + mw * 0.4, my - 3 * strength - 1, cx + mw, my + 3)
        P.stroke(ctx, rgb(0x4A0A0A), 2.0)
    elif mood == "pleased":
        ctx.move_to(cx - mw * 0.8, my - 1)
        ctx.curve_to(cx - mw * 0.3, my + 4, cx + mw * 0.3, my + 4, cx + mw * 0.8, my - 1)
        P.stroke(ctx, rgb(0x4A0A0A), 2.0)
    elif mood == "wait" and strength > 0.3:
        P.line(ctx, cx - mw * 0.8, my, cx + mw * 0.8, my + 1, rgb(0x4A0A0A), 2.0)
    else:
        # calm and waiting: a straight face, neither pleased nor cross
        ctx.move_to(cx - mw * 0.6, my)
        ctx.curve_to(cx - mw * 0.2, my + 1, cx + mw * 0.2, my + 1, cx + mw * 0.6, my)
        P.stroke(ctx, rgb(0x4A0A0A), 2.0)
    if mood == "cross" and strength > 0.7:
        # a puff of steam over an angry head
        for s in (-1, 1):
            P.ellipse(ctx, cx + s * (r + 4), cy - r * 0.9, 4, 3)
            P.fill_flat(ctx, (1, 1, 1), 0.85)


def torso(ctx, cx, top, width, colour, arms_up=0.0, skin=None):
    ctx.move_to(cx - width / 2, 141)
    ctx.curve_to(cx - width / 2, top + 8, cx - width / 2 + 10, top, cx, top)
    ctx.curve_to(cx + width / 2 - 10, top, cx + width / 2, top + 8, cx + width / 2, 141)
    ctx.close_path()
    P.fill_outline(ctx, colour, P.darker(colour, 0.5), 1.6)
    if arms_up > 0 and skin is not None:
        for s in (-1, 1):
            x0 = cx + s * (width / 2 - 6)
            ctx.move_to(x0, top + 16)
            ctx.line_to(x0 + s * 12, top + 4 - 20 * arms_up)
            P.stroke(ctx, P.darker(colour, 0.5), 10)
            ctx.move_to(x0, top + 16)
            ctx.line_to(x0 + s * 12, top + 4 - 20 * arms_up)
            P.stroke(ctx, colour, 7)
            P.ellipse(ctx, x0 + s * 12, top + 2 - 20 * arms_up, 5, 5)
            P.fill_outline(ctx, skin, P.darker(skin, 0.5), 1.2)


def hair_cap(ctx, cx, cy, r, colour, long_hair=False):
    ctx.move_to(cx - r * 1.02, cy + (r * 0.9 if long_hair else 0))
    ctx.curve_to(cx - r * 1.2, cy - r * 1.5, cx + r * 1.2, cy - r * 1.5, cx + r * 1.02, cy + (r * 0.9 if long_hair else 0))
    ctx.curve_to(cx + r * 0.7, cy - r * 0.5, cx - r * 0.7, cy - r * 0.5, cx - r * 1.02, cy + (r * 0.9 if long_hair else 0))
    ctx.close_path()
    P.fill_outline(ctx, colour, P.darker(colour, 0.5), 1.2)


def headgear(ctx, kind, cx, cy, r, hair):
    """Hats and hair that tell the customers apart at a glance."""
    if kind == "RED":
        hair_cap(ctx, cx, cy, r, hair)
        ctx.move_to(cx - r, cy - r * 0.45)
        ctx.curve_to(cx - r, cy - r * 1.35, cx + r, cy - r * 1.35, cx + r, cy - r * 0.45)
        ctx.close_path()
        P.fill_outline(ctx, rgb(0xD8352A))
        P.rounded_rect(ctx, cx, cy - r * 0.62, r * 1.35, 6, 3)
        P.fill_outline(ctx, rgb(0xB02A20))
    elif kind == "BIZCHICK":
        hair_cap(ctx, cx, cy, r, hair)
        P.ellipse(ctx, cx, cy - r * 1.05, r * 0.45, r * 0.35)
        P.fill_outline(ctx, hair)
        for s in (-1, 1):
            P.ellipse(ctx, cx + s * r * 0.38, cy - r * 0.12, r * 0.24, r * 0.2)
            P.stroke(ctx, rgb(0x202020), 1.6)
    elif kind == "BIZDUDE":
        hair_cap(ctx, cx, cy, r, hair)
    elif kind == "CLOWN":
        for s in (-1, 1):
            P.ellipse(ctx, cx + s * r * 1.05, cy - r * 0.2, r * 0.45, r * 0.55)
            P.fill_outline(ctx, hair)
        P.polygon(ctx, [(cx - r * 0.6, cy - r * 0.8), (cx + r * 0.6, cy - r * 0.8), (cx + r * 0.1, cy - r * 1.9)])
        P.fill_outline(ctx, rgb(0x3A8AD0))
        P.ellipse(ctx, cx + r * 0.1, cy - r * 1.9, 4, 4)
        P.fill_outline(ctx, rgb(0xF2D22E))
        P.ellipse(ctx, cx, cy + r * 0.15, r * 0.2, r * 0.2)
        P.fill_outline(ctx, rgb(0xE8202A))
    elif kind in ("COWBOY", "COWGIRL"):
        colour = rgb(0x8A5A2A) if kind == "COWBOY" else rgb(0xF28AC0)
        if kind == "COWGIRL":
            for s in (-1, 1):
                P.rounded_rect(ctx, cx + s * r * 0.95 - 4, cy - 2, 8, r * 1.3, 4)
                P.fill_outline(ctx, hair)
        P.ellipse(ctx, cx, cy - r * 0.62, r * 1.6, r * 0.28)
        P.fill_outline(ctx, colour)
        ctx.move_to(cx - r * 0.75, cy - r * 0.62)
        ctx.curve_to(cx - r * 0.8, cy - r * 1.7, cx - r * 0.1, cy - r * 1.3, cx, cy - r * 1.45)
        ctx.curve_to(cx + r * 0.1, cy - r * 1.3, cx + r * 0.8, cy - r * 1.7, cx + r * 0.75, cy - r * 0.62)
        ctx.close_path()
        P.fill_outline(ctx, colour)
        P.rounded_rect(ctx, cx - r * 0.75, cy - r * 0.82, r * 1.5, 5, 2)
        P.fill_flat(ctx, P.darker(colour, 0.35))
    elif kind == "HIPPY":
        hair_cap(ctx, cx, cy, r, hair, long_hair=True)
        P.rounded_rect(ctx, cx - r * 1.02, cy - r * 0.62, r * 2.04, 6, 3)
        P.fill_outline(ctx, rgb(0xF28A24))
        P.ellipse(ctx, cx - r * 0.9, cy - r * 0.45, 4, 4)
        P.fill_outline(ctx, rgb(0xF2D22E))
    elif kind == "SURFER":
        hair_cap(ctx, cx, cy, r, hair)
        for k in range(4):
            P.polygon(ctx, [(cx - r + k * r * 0.55, cy - r * 0.75), (cx - r * 0.6 + k * r * 0.55, cy - r * 1.35),
                            (cx - r * 0.3 + k * r * 0.55, cy - r * 0.8)])
            P.fill_outline(ctx, hair, width=1.0)
        P.rounded_rect(ctx, cx - r * 0.8, cy - r * 0.3, r * 1.6, r * 0.38, 4)
        P.fill_outline(ctx, rgb(0x1A1A1A), width=1.0, shade=False)
    elif kind == "PUNK":
        for k in range(5):
            x = cx - r * 0.1 + (k - 2) * 1.5
            P.polygon(ctx, [(x - 4, cy - r * 0.85), (x + 4, cy - r * 0.85), (x + (k - 2) * 3, cy - r * 1.9 + abs(k - 2) * 4)])
            P.fill_outline(ctx, hair, width=1.0)
        P.ellipse(ctx, cx + r * 0.95, cy + r * 0.2, 2.5, 2.5)
        P.stroke(ctx, rgb(0xC0C0C8), 1.5)
    elif kind == "SPORTSFAN":
        ctx.move_to(cx - r, cy - r * 0.45)
        ctx.curve_to(cx - r, cy - r * 1.4, cx + r, cy - r * 1.4, cx + r, cy - r * 0.45)
        ctx.close_path()
        P.fill_outline(ctx, rgb(0x2E6AD0))
        P.rounded_rect(ctx, cx - r * 1.4, cy - r * 0.62, r * 1.2, 6, 3)
        P.fill_outline(ctx, rgb(0x2E6AD0))
        for s in (-1, 1):
            P.rounded_rect(ctx, cx + s * r * 0.55 - 4, cy + r * 0.15, 8, 3, 1.5)
            P.fill_flat(ctx, rgb(0xF28A24))
    elif kind == "SPORTSCHICK":
        hair_cap(ctx, cx, cy, r, hair)
        P.ellipse(ctx, cx + r * 1.1, cy - r * 0.1, r * 0.35, r * 0.6)
        P.fill_outline(ctx, hair)
        P.rounded_rect(ctx, cx - r * 1.05, cy - r * 0.72, r * 2.1, 6, 3)
        P.fill_outline(ctx, rgb(0xF2D22E))
        P.rounded_rect(ctx, cx - r * 1.4, cy - r * 0.6, r * 1.0, 5, 2.5)
        P.fill_outline(ctx, rgb(0xF2D22E))
    elif kind == "SUMO":
        hair_cap(ctx, cx, cy, r, hair)
        P.ellipse(ctx, cx, cy - r * 1.15, r * 0.32, r * 0.28)
        P.fill_outline(ctx, hair)
    elif kind == "SCHOOLGIRLS":
        hair_cap(ctx, cx, cy, r, hair, long_hair=True)
        P.polygon(ctx, [(cx + r * 0.5, cy - r * 0.95), (cx + r * 1.0, cy - r * 1.3), (cx + r * 0.95, cy - r * 0.7)])
        P.fill_outline(ctx, rgb(0xE8413A))
    elif kind == "MOMANDKID":
        hair_cap(ctx, cx, cy, r, hair, long_hair=True)


@painter("IMAGE_CUSTOMER_([A-Z]+)")
def customer(ctx, c):
    kind = c.match.group(1)
    shirt, skin, hair = LOOKS[kind]
    mood, strength, variant = mood_of(kind, c.i)
    bounce = -5 if (mood == "happy" and variant % 2 == 0) else 0
    shake = (2 if variant % 2 else -2) if (mood == "cross" and strength > 0.6) else 0
    arms = 1.0 if (mood == "happy" and variant % 3 == 1) else 0.0
    dx, dy = PLACE.get(kind, (0, 0))
    ctx.translate(shake + dx, bounce + dy)
    # the figure keeps to the left of the cel: the order bubble is drawn to its right
    if kind == "SCHOOLGIRLS":
        for k, (cx, col) in enumerate(((28, shirt), (66, P.lighter(shirt, 0.2)))):
            torso(ctx, cx, 74, 38, col, arms, skin)
            P.polygon(ctx, [(cx - 6, 74), (cx + 6, 74), (cx, 84)])
            P.fill_flat(ctx, rgb(0xE8413A))
            face(ctx, cx, 52, 17, skin if k == 0 else SKIN[1], mood, strength, variant + k)
            headgear(ctx, kind, cx, 52, 17, hair if k == 0 else rgb(0xC06A2A))
        return
    if kind == "MOMANDKID":
        torso(ctx, 38, 70, 56, shirt, arms, skin)
        face(ctx, 38, 44, 21, skin, mood, strength, variant)
        headgear(ctx, kind, 38, 44, 21, hair)
        torso(ctx, 74, 108, 28, rgb(0xF2D22E))
        face(ctx, 74, 92, 13, SKIN[2], mood, strength, variant + 1)
        hair_cap(ctx, 74, 92, 13, hair)
        return
    if kind == "SUMO":
        torso(ctx, 60, 62, 104, skin)
        P.rounded_rect(ctx, 12, 120, 96, 22, 6)
        P.fill_outline(ctx, rgb(0x2A3A7A))
        face(ctx, 60, 40, 24, skin, mood, strength, variant)
        headgear(ctx, kind, 60, 40, 24, hair)
        return
    cx = 46
    if kind == "ALIEN":
        torso(ctx, cx, 76, 58, shirt, arms, skin)
        for s in (-1, 1):
            P.line(ctx, cx + s * 8, 26, cx + s * 17, 9, P.darker(skin, 0.3), 2.4)
            P.ellipse(ctx, cx + s * 17, 9, 4, 4)
            P.fill_outline(ctx, rgb(0xF2D22E))
        face(ctx, cx, 46, 25, skin, mood, strength, variant, big_eyes=True)
        return
    torso(ctx, cx, 72, 62, shirt, arms, skin)
    if kind == "BIZDUDE":
        P.polygon(ctx, [(cx - 4, 74), (cx + 4, 74), (cx + 2, 100), (cx, 104), (cx - 2, 100)])
        P.fill_outline(ctx, rgb(0xD8352A), width=1.0)
    if kind == "CLOWN":
        for k in range(3):
            P.ellipse(ctx, cx - 10 + k * 10, 96, 4, 4)
            P.fill_outline(ctx, rgb(0xF2D22E), width=1.0)
    face(ctx, cx, 46, 22, skin, mood, strength, variant)
    headgear(ctx, kind, cx, 46, 22, hair)
