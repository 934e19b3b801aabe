"""Painters of the counter's stations: the assembly robot, the machines with their platforms, lights, streams
and levers, the recycler, the work plate, the treat tray, the tip meter and its serving robot, and shadows.

Machine pictures are placed by the code at fixed screen positions (the standard layout), so the painters
place spouts, windows and streams from those positions: a stream starts under its spout and reaches the cup
on the platform. Each machine wears the colour and the pictogram of its product.
"""

import math

import cairo

import icons
import paint as P
from paint import rgb
from painters import painter
import p_items

METAL = rgb(0xB9C2CC)
METAL_DARK = rgb(0x6F7A86)
CABINET = rgb(0xE9E4DA)
# a deep blue: the money of a power-up is written in white over the cabinet
ROBOT = rgb(0x3A7EB0)
ROBOT_DARK = rgb(0x1E4466)

PRODUCT = {
    "KETCHUP": (rgb(0xD8251E), "drop"), "MUSTARD": (rgb(0xF2C21A), "drop"), "RANCH": (rgb(0xF6F0D8), "drop"),
    "COLA": (rgb(0x3C1A0C), "cup"), "ORANGE": (rgb(0xF58A1C), "cup"), "LEMONLIME": (rgb(0xA6DC45), "cup"),
    "LIME": (rgb(0xA6DC45), "cup"), "CURLYFRY": (rgb(0xCF5426), "curl"), "FRENCHFRY": (rgb(0xF3C24C), "fries"),
    "ONIONRING": (rgb(0xF2DCA2), "rings"), "CHOCOLATE": (rgb(0x7A4124), "cone"), "STRAWBERRY": (rgb(0xF393B0), "cone"),
    "VANILLA": (rgb(0xF7EBC8), "cone"), "HOTFUDGE": (rgb(0x4A2412), "sundae"), "SHAKE": (rgb(0xE87FB0), "shake"),
    "CURLYFRIES": (rgb(0xCF5426), "curl"), "FRIES": (rgb(0xF3C24C), "fries"), "ONIONRINGS": (rgb(0xF2DCA2), "rings"),
}

# Screen positions of the standard layout, used to line pictures up with one another.
SODA = {  # body origin, body size, bubble window (screen), nozzle origin, stream (screen x, y)
    "ORANGE": ((461, 0), (48, 108), (468, 0, 36, 68), (459, 0), (470, 39)),
    "COLA": ((504, 0), (52, 112), (509, 0, 40, 73), (506, 0), (529, 42)),
    "LEMONLIME": ((533, 0), (70, 110), (553, 0, 33, 69), (549, 0), (583, 39)),
}
ICECREAM = {  # body origin, stream origin, knob origin, platform origin
    "VANILLA": ((638, 32), (628, 66), (625, 37)),
    "CHOCOLATE": ((677, 35), (685, 73), (680, 44)),
    "STRAWBERRY": ((729, 36), (750, 74), (743, 45)),
}
CONDIMENT = {  # body origin, stream origin (24 wide), home
    "KETCHUP": ((59, 238), (130, 265), (142, 347)),
    "MUSTARD": ((0, 257), (47, 284), (69, 367)),
    "RANCH": ((174, 233), (212, 260), (215, 342)),
}
FRYER = {  # body origin, body size, cage origin, home
    "ONIONRING": ((221, 0), (70, 100), (209, 0), (234, 101)),
    "FRENCHFRY": ((247, 0), (75, 100), (262, 0), (287, 101)),
    "CURLYFRY": ((289, 0), (80, 100), (314, 0), (342, 96)),
}


def panel(ctx, x, y, w, h, colour, r=5):
    P.rounded_rect(ctx, x, y, w, h, r)
    P.fill_outline(ctx, colour)


def bolt_heads(ctx, pts):
    for x, y in pts:
        P.ellipse(ctx, x, y, 1.6, 1.6)
        P.fill_flat(ctx, METAL_DARK)


# The assembly robot ---------------------------------------------------------------------------------------------------


@painter("IMAGE_ASSEMBLYROBOT_LEFT")
def robot_left(ctx, c):
    # the cabinet fills the corner; the visor for the eyes sits at (65, 32) 60x30, the hatch near (124, 122)
    ctx.move_to(0, 0)
    ctx.line_to(196, 0)
    ctx.curve_to(214, 0, 226, 14, 226, 34)
    ctx.line_to(226, 150)
    ctx.curve_to(200, 176, 170, 176, 150, 158)
    ctx.line_to(84, 196)
    ctx.line_to(0, 208)
    ctx.close_path()
    P.fill_outline(ctx, ROBOT, ROBOT_DARK, 2.0)
    P.rounded_rect(ctx, 52, 20, 150, 56, 20)
    P.fill_outline(ctx, P.lighter(ROBOT, 0.35), ROBOT_DARK, 1.5)
    P.rounded_rect(ctx, 62, 29, 66, 36, 12)
    P.fill_outline(ctx, rgb(0x12202C), ROBOT_DARK, 1.5, shade=False)
    # antenna and lamp
    P.line(ctx, 170, 20, 184, 4, ROBOT_DARK, 3)
    P.ellipse(ctx, 185, 4, 5, 5)
    P.fill_outline(ctx, rgb(0xF2503A))
    # the hatch from which the ingredients come out
    P.rounded_rect(ctx, 96, 98, 60, 40, 10)
    P.fill_outline(ctx, rgb(0x1C2A36), ROBOT_DARK, 2.0, shade=False)
    P.rounded_rect(ctx, 100, 102, 52, 32, 8)
    P.fill_flat(ctx, rgb(0x2F4456))
    # arms and rivets (the arms below where the money of a power-up is written)
    for y in (110, 156):
        P.rounded_rect(ctx, 12, y, 70, 14, 7)
        P.fill_outline(ctx, METAL)
    bolt_heads(ctx, [(12, 12), (40, 12), (12, 180), (210, 48), (210, 120)])
    icons.draw(ctx, "burger", 176, 100, 34)


@painter("IMAGE_ASSEMBLYROBOT_RIGHT")
def robot_right(ctx, c):
    panel(ctx, 2, 6, 76, 60, METAL)
    for k in range(3):
        P.ellipse(ctx, 20 + k * 20, 44, 8, 8)
        P.fill_outline(ctx, METAL_DARK)
        P.ellipse(ctx, 20 + k * 20, 44, 3, 3)
        P.fill_flat(ctx, METAL)
    P.rounded_rect(ctx, 8, 12, 64, 14, 6)
    P.fill_outline(ctx, ROBOT)


@painter("IMAGE_ASSEMBLYROBOT_MASK")
def robot_mask(ctx, c):
    # the hatch's front lip in mask coordinates (the mask is drawn at (0, 59)); items show above it
    ctx.move_to(0, 60)
    ctx.line_to(92, 60)
    ctx.curve_to(98, 74, 150, 74, 156, 70)
    ctx.line_to(150, 100)
    ctx.line_to(0, 100)
    ctx.close_path()
    P.fill_outline(ctx, ROBOT, ROBOT_DARK, 2.0)
    P.rounded_rect(ctx, 96, 66, 52, 8, 4)
    P.fill_outline(ctx, P.lighter(ROBOT, 0.3), ROBOT_DARK, 1.0)


@painter("IMAGE_ASSEMBLYROBOTEYES")
def robot_eyes(ctx, c):
    # cel 0 startled (wide open), cel 4 calm and half closed
    open_ = 1.0 - c.i / 4.0 * 0.75
    for x in (17, 43):
        P.ellipse(ctx, x, 15, 10, 3 + 9 * open_)
        P.fill_outline(ctx, rgb(0x8FF0FF), rgb(0x1F8FB0), 1.0, shade=False)
        P.ellipse(ctx, x + (2 if c.i == 0 else 0), 15 + (1 - open_) * 3, 3.2, 2 + 2.5 * open_)
        P.fill_flat(ctx, rgb(0x0B3A4A))


# Soda machines -------------------------------------------------------------------------------------------------------


def _soda_key(name):
    return "LEMONLIME" if "LIME" in name else name


@painter("IMAGE_(COLA|ORANGE|LEMONLIME)_MACHINE")
def soda_machine(ctx, c):
    key = c.match.group(1)
    (bx, by), (w, h), (wx, wy, ww, wh), _, _ = SODA[key]
    colour, pict = PRODUCT[key]
    wx, wy = wx - bx, wy - by
    ctx.move_to(wx - 3, 0)
    ctx.line_to(wx + ww + 3, 0)
    ctx.line_to(wx + ww + 3, h - 6)
    ctx.curve_to(wx + ww + 3, h - 1, wx - 3, h - 1, wx - 3, h - 6)
    ctx.close_path()
    P.fill_outline(ctx, METAL)
    # the soda tank window where the bubbles rise
    P.rounded_rect(ctx, wx, wy, ww, wh - 2, 6)
    P.fill_outline(ctx, P.darker(colour, 0.25), P.darker(colour, 0.6), 1.5, shade=False)
    P.rounded_rect(ctx, wx + 3, wy + 2, 4, wh - 8, 2)
    P.fill_flat(ctx, (1, 1, 1), 0.35)
    panel(ctx, wx - 1, wh + 2, ww + 2, h - wh - 10, colour)
    icons.draw(ctx, pict, wx + ww / 2, wh + 2 + (h - wh - 10) / 2, min(ww, h - wh - 10) - 4, (1, 1, 1))
    if bx + wx > bx + 4:
        # a supply pipe at the side of the wider lemon-lime body
        P.rounded_rect(ctx, 2, 10, wx - 6, 8, 4)
        P.fill_outline(ctx, METAL_DARK)
    # The machine stands at the window's top edge: a capped top shows it whole rather than cut off.
    cap_left, cap_right = max(0.8, wx - 5), min(c.w - 0.8, wx + ww + 5)
    P.rounded_rect(ctx, cap_left, 0.8, cap_right - cap_left, 8, 3.5)
    P.fill_outline(ctx, METAL_DARK, width=1.2)


@painter("IMAGE_(COLA|ORANGE|LEMONLIME)_NOZZLE")
def soda_nozzle(ctx, c):
    key = c.match.group(1)
    (bx, by), _, (wx, wy, ww, wh), (nx, ny), (sx, sy) = SODA[key]
    spout = sx + 6 - nx
    colour = PRODUCT[key][0]
    P.rounded_rect(ctx, spout - 10, 24, 20, 10, 4)
    P.fill_outline(ctx, METAL)
    P.polygon(ctx, [(spout - 5, 33), (spout + 5, 33), (spout + 3, 42), (spout - 3, 42)])
    P.fill_outline(ctx, METAL_DARK)
    P.rounded_rect(ctx, spout - 10, 26, 20, 3, 1.5)
    P.fill_flat(ctx, colour)


@painter("IMAGE_(COLA|ORANGE|LIME)_ANIM")
def soda_stream(ctx, c):
    key = _soda_key(c.match.group(1))
    colour = PRODUCT[key][0]
    w, h = c.w, c.h
    if c.i == c.n - 1:
        # the stream ending: a last drop leaves the spout
        P.drop(ctx, w / 2, 12, 2.6)
        P.fill_outline(ctx, colour, width=0.8)
        return
    ctx.move_to(w / 2 - 2.4, 0)
    for y in range(0, h + 1, 4):
        ctx.line_to(w / 2 - 2.4 + math.sin((y + c.i * 4) * 0.5) * 0.9, y)
    for y in range(h, -1, -4):
        ctx.line_to(w / 2 + 2.4 + math.sin((y + c.i * 4) * 0.5 + 1) * 0.9, y)
    ctx.close_path()
    P.fill_outline(ctx, colour, P.darker(colour, 0.4), 0.8)
    for k in range(3):
        y = (c.i * 9 + k * 21) % h
        P.ellipse(ctx, w / 2, y, 1, 2)
        P.fill_flat(ctx, (1, 1, 1), 0.6)


# Fryers -------------------------------------------------------------------------------------------------------------


@painter("IMAGE_(CURLYFRY|FRENCHFRY|ONIONRING)_MACHINE")
def fryer(ctx, c):
    key = c.match.group(1)
    (bx, by), (w, h), (cx, cy), (hx, hy) = FRYER[key]
    colour, pict = PRODUCT[key]
    cage_x = cx - bx
    # the vat holding the basket, a chute under it and the front panel with the pictogram
    P.rounded_rect(ctx, 2, 0, w - 4, h - 4, 6)
    P.fill_outline(ctx, METAL)
    P.rounded_rect(ctx, max(2, cage_x + 2), 2, 40, 36, 4)
    P.fill_outline(ctx, rgb(0x3B3026), METAL_DARK, 1.5, shade=False)
    # The fryer stands at the window's top edge: a capped top shows it whole rather than cut off.
    P.rounded_rect(ctx, 2, 0.8, w - 4, 7, 3.5)
    P.fill_outline(ctx, METAL_DARK, width=1.2)
    P.rounded_rect(ctx, hx - bx - 19, 40, 38, 52, 3)
    P.fill_outline(ctx, rgb(0xD9D2C6), METAL_DARK, 1.2, shade=False)
    side = w - 24 if hx - bx < w / 2 else 4
    panel(ctx, side, 44, 20, 40, colour, 4)
    icons.draw(ctx, pict, side + 10, 64, 18, (1, 1, 1))
    bolt_heads(ctx, [(6, h - 10), (w - 6, h - 10)])


@painter("IMAGE_CAGE(BACK)?_(ONIONRINGS|FRIES|CURLYFRIES)")
def cage(ctx, c):
    back = c.match.group(1)
    w, h = c.w, c.h
    colour = PRODUCT[c.match.group(2)][0]
    if back:
        P.rounded_rect(ctx, 3, 4, w - 6, h - 8, 5)
        P.fill_flat(ctx, rgb(0x5A4A3A), 0.8)
        return
    P.rounded_rect(ctx, 3, 4, w - 6, h - 8, 5)
    P.stroke(ctx, METAL_DARK, 2.0)
    for k in range(1, 6):
        x = 3 + (w - 6) * k / 6.0
        P.line(ctx, x, 5, x, h - 5, METAL_DARK, 1.0)
    for k in range(1, 4):
        y = 4 + (h - 8) * k / 4.0
        P.line(ctx, 4, y, w - 4, y, METAL_DARK, 1.0)
    P.rounded_rect(ctx, w / 2 - 3, 0, 6, 6, 2)
    P.fill_outline(ctx, colour)


# Ice-cream machines ----------------------------------------------------------------------------------------------------


@painter("IMAGE_(VANILLA|CHOCOLATE|STRAWBERRY)_MACHINE")
def icecream_machine(ctx, c):
    key = c.match.group(1)
    (bx, by), (sx, sy), (kx, ky) = ICECREAM[key]
    colour, pict = PRODUCT[key]
    w, h = c.w, c.h
    spout = sx + 12 - bx
    left = max(2, spout - 12)
    P.rounded_rect(ctx, left, 2, w - left - 2, h - 6, 8)
    P.fill_outline(ctx, CABINET)
    P.rounded_rect(ctx, left + 3, 8, w - left - 8, 22, 6)
    P.fill_outline(ctx, colour)
    icons.draw(ctx, pict, (left + w) / 2, 19, 18, (1, 1, 1) if key == "CHOCOLATE" else rgb(0x7A4124))
    P.rounded_rect(ctx, left + 4, 40, w - left - 10, 50, 4)
    P.fill_outline(ctx, P.lighter(colour, 0.5), P.darker(colour, 0.5), 1.0)
    bolt_heads(ctx, [(left + 6, h - 10), (w - 7, h - 10)])


@painter("IMAGE_ICECREAM_TANK")
def icecream_tank(ctx, c):
    w, h = c.w, c.h
    P.rounded_rect(ctx, 4, 2, w - 8, h - 10, 14)
    P.fill_outline(ctx, METAL)
    for k, key in enumerate(("VANILLA", "CHOCOLATE", "STRAWBERRY")):
        x = 20 + k * 36
        P.rounded_rect(ctx, x, 12, 26, 26, 6)
        P.fill_outline(ctx, PRODUCT[key][0])
    P.rounded_rect(ctx, 10, h - 12, w - 20, 8, 3)
    P.fill_outline(ctx, METAL_DARK)


def _soft_serve_nozzle(ctx, w):
    P.rounded_rect(ctx, w / 2 - 8, 0, 16, 10, 3)
    P.fill_outline(ctx, METAL)
    P.polygon(ctx, [(w / 2 - 5, 9), (w / 2 + 5, 9), (w / 2 + 3, 16), (w / 2 - 3, 16)])
    P.fill_outline(ctx, METAL_DARK)


@painter("IMAGE_STREAM_(VANILLA|CHOCOLATE|STRAWBERRY)")
def icecream_stream(ctx, c):
    colour = PRODUCT[c.match.group(1)][0]
    w, h = c.w, c.h
    if c.i > 0:
        # cels 1 to 19 grow the ribbon of ice cream, cels 20 to 40 loop it flowing
        reach = h if c.i >= 20 else 16 + (h - 16) * c.i / 20.0
        phase = (c.i - 20) * 0.6 if c.i >= 20 else 0
        ctx.move_to(w / 2 - 4, 14)
        y = 14
        pts_l, pts_r = [], []
        while y <= reach:
            off = math.sin(y * 0.25 + phase) * 1.5
            pts_l.append((w / 2 - 4 + off, y))
            pts_r.append((w / 2 + 4 + off, y))
            y += 3
        for p in pts_l:
            ctx.line_to(*p)
        for p in reversed(pts_r):
            ctx.line_to(*p)
        ctx.close_path()
        P.fill_outline(ctx, colour, width=1.0)
        for k in range(int((reach - 14) / 8)):
            yy = 18 + k * 8 + (c.i % 4) * 2
            if yy < reach - 2:
                P.line(ctx, w / 2 - 3, yy, w / 2 + 3, yy + 3, P.darker(colour, 0.15), 1.0)
    _soft_serve_nozzle(ctx, w)


@painter("IMAGE_KNOB_(VANILLA|CHOCOLATE|STRAWBERRY)")
def icecream_knob(ctx, c):
    colour = PRODUCT[c.match.group(1)][0]
    w, h = c.w, c.h
    # the lever swings down and back up over the 51 cels; cel 50 is back at rest
    pull = math.sin(math.pi * c.i / (c.n - 1))
    angle = -0.9 + 1.5 * pull
    px, py = w / 2, 8
    P.ellipse(ctx, px, py, 5, 5)
    P.fill_outline(ctx, METAL)
    ctx.save()
    ctx.translate(px, py)
    ctx.rotate(angle)
    P.rounded_rect(ctx, -2, -2, 4, 24, 2)
    P.fill_outline(ctx, METAL_DARK)
    P.ellipse(ctx, 0, 24, 5.5, 5.5)
    P.fill_outline(ctx, colour)
    ctx.restore()


# Condiment dispensers -------------------------------------------------------------------------------------------------


@painter("IMAGE_(KETCHUP|MUSTARD|RANCH)_MACHINE")
def condiment_machine(ctx, c):
    key = c.match.group(1)
    (bx, by), (sx, sy), (hx, hy) = CONDIMENT[key]
    colour = PRODUCT[key][0]
    w, h = c.w, c.h
    tip_x, tip_y = sx + 12 - bx, sy - by
    # a post with an arm holding an upside-down squeeze bottle whose tip is where the stream starts
    post = 6 if tip_x > 40 else w - 18
    P.rounded_rect(ctx, post, 10, 12, h - 14, 4)
    P.fill_outline(ctx, METAL)
    P.rounded_rect(ctx, post + 2, h - 12, 8 + (tip_x - post) * 0.4, 8, 3)
    P.fill_outline(ctx, METAL_DARK)
    P.rounded_rect(ctx, min(post, tip_x) + 4, 6, abs(tip_x - post) + 4, 8, 4)
    P.fill_outline(ctx, METAL)
    P.rounded_rect(ctx, tip_x - 13, 10, 26, tip_y - 16, 8)
    P.fill_outline(ctx, colour)
    P.polygon(ctx, [(tip_x - 6, tip_y - 7), (tip_x + 6, tip_y - 7), (tip_x + 2, tip_y + 1), (tip_x - 2, tip_y + 1)])
    P.fill_outline(ctx, P.darker(colour, 0.1))
    P.rounded_rect(ctx, post - 1, 34, 14, 20, 3)
    P.fill_outline(ctx, colour)
    icons.draw(ctx, "drop", post + 6, 44, 14, (1, 1, 1) if key != "RANCH" else rgb(0xC8B890))


@painter("IMAGE_STREAM_(KETCHUP|MUSTARD|RANCH)")
def condiment_stream(ctx, c):
    key = c.match.group(1)
    colour = PRODUCT[key][0]
    w, h = c.w, c.h
    i = c.i
    if i < 20:
        top, bottom = 0, 6 + (h - 6) * i / 19.0
    elif i <= 40:
        top, bottom = 0, h
    else:
        top, bottom = (i - 40) / 20.0 * h, h
    if bottom - top < 1:
        return
    wobble = (i % 5) * 0.4
    P.rounded_rect(ctx, w / 2 - 2.5 + wobble, top, 5, bottom - top, 2.5)
    P.fill_outline(ctx, colour, P.darker(colour, 0.45), 0.8)


# Hot fudge and milkshake ----------------------------------------------------------------------------------------------


@painter("IMAGE_HOTFUDGEMACHINE")
def hotfudge_machine(ctx, c):
    w, h = c.w, c.h
    spout = 679 + 7 - 666
    P.rounded_rect(ctx, 8, 2, w - 12, 40, 10)
    P.fill_outline(ctx, rgb(0x6B3A1E))
    icons.draw(ctx, "sundae", w / 2 + 2, 22, 26, rgb(0x4A2412))
    P.rounded_rect(ctx, spout - 6, 38, 12, 6, 2)
    P.fill_outline(ctx, METAL_DARK)
    P.rounded_rect(ctx, w - 16, 40, 10, h - 44, 4)
    P.fill_outline(ctx, METAL)


@painter("IMAGE_HOTFUDGESTREAM")
def hotfudge_stream(ctx, c):
    w, h = c.w, c.h
    i = c.i
    if i < 20:
        top, bottom = 0, 4 + (h - 4) * i / 19.0
    elif i < 40:
        top, bottom = 0, h
    else:
        top, bottom = (i - 39) / 21.0 * h, h
    if bottom - top < 1:
        return
    P.rounded_rect(ctx, w / 2 - 3, top, 6, bottom - top, 3)
    P.fill_outline(ctx, rgb(0x4A2412), rgb(0x24100A), 0.8)
    P.line(ctx, w / 2 - 1, top + 2, w / 2 - 1, bottom - 2, rgb(0x8A5A3A), 1.0)


@painter("IMAGE_SHAKEMIXERANIM")
def shake_mixer(ctx, c):
    w, h = c.w, c.h
    i = c.i
    # lead-in 0-5 lowers the spindle into the cup, 6-38 spins, 39-44 raises it again
    if i < 6:
        drop = i / 5.0
    elif i < 39:
        drop = 1.0
    else:
        drop = 1.0 - (i - 38) / 6.0
    P.rounded_rect(ctx, 4, 2, w - 8, 34, 8)
    P.fill_outline(ctx, rgb(0xE87FB0))
    icons.draw(ctx, "shake", w / 2, 19, 22, (1, 1, 1))
    length = 20 + 44 * drop
    P.rounded_rect(ctx, w / 2 - 2, 34, 4, length, 2)
    P.fill_outline(ctx, METAL_DARK)
    spin = (i % 3) if 6 <= i < 39 else 0
    blade_w = 12 - spin * 4
    P.rounded_rect(ctx, w / 2 - blade_w / 2, 34 + length - 3, blade_w, 5, 2)
    P.fill_outline(ctx, METAL)


@painter("IMAGE_SHAKEANDHOTFUDGEBASE")
def fudge_shake_base(ctx, c):
    w, h = c.w, c.h
    # side posts and the counter apron in front of the two platforms (rows 128 on); the rest stays clear
    P.rounded_rect(ctx, 0, 120, w, h - 120, 8)
    P.fill_outline(ctx, rgb(0xC04A3A))
    P.rounded_rect(ctx, 6, 146, w - 12, 16, 6)
    P.fill_flat(ctx, rgb(0xF6E0C0))
    for k in range(7):
        P.ellipse(ctx, 18 + k * 23, 154, 4, 4)
        P.fill_flat(ctx, rgb(0xC04A3A))
    P.rounded_rect(ctx, 0, 60, 10, 64, 4)
    P.fill_outline(ctx, METAL)


@painter("IMAGE_TOPPINGSTATION_SHADOW")
def topping_shadow(ctx, c):
    P.soft_ellipse(ctx, c.w / 2, c.h / 2, c.w / 2 - 2, c.h / 2 - 2, (0.1, 0.06, 0.03), 0.45, 0.6)


@painter("IMAGE_(HOTFUDGE_PLAFORM|SHAKE_PLATFORM)_SHADOW")
def stand(ctx, c):
    w, h = c.w, c.h
    colour = PRODUCT["HOTFUDGE" if c.match.group(1).startswith("HOTFUDGE") else "SHAKE"][0]
    P.rounded_rect(ctx, 4, 14, w - 8, h - 16, 6)
    P.fill_outline(ctx, METAL)
    P.rounded_rect(ctx, 8, h - 12, w - 16, 6, 3)
    P.fill_outline(ctx, colour)


# Recycler -----------------------------------------------------------------------------------------------------------------

RECYCLER = rgb(0x4BAF6A)


@painter("IMAGE_RECYCLER_LEFT")
def recycler_pipe(ctx, c):
    # a glass pipe from the can at the upper right down to the lower left; the lid cels travel through it
    ctx.move_to(196, 2)
    ctx.curve_to(150, 10, 60, 30, 4, 52)
    P.stroke(ctx, rgb(0x2F6E45), 22)
    ctx.move_to(196, 2)
    ctx.curve_to(150, 10, 60, 30, 4, 52)
    P.stroke(ctx, rgb(0xCDEBDD), 16, 0.75)
    ctx.move_to(192, 0)
    ctx.curve_to(150, 6, 60, 26, 4, 47)
    P.stroke(ctx, (1, 1, 1), 2, 0.6)


@painter("IMAGE_RECYCLER_RIGHT")
def recycler_can(ctx, c):
    # The can fills the upper 64 rows, 46 pixels wide around the station's x (the picture's x 33): all of it lies
    # where a drop lands in the can. Below it a glass spout leads down and left into the pipe of the left picture.
    for width, colour, alpha in ((22, rgb(0x2F6E45), 1.0), (16, rgb(0xCDEBDD), 0.75)):
        ctx.move_to(33, 56)
        ctx.curve_to(33, 80, 24, 91, 0, 91)
        P.stroke(ctx, colour, width, alpha)
    ctx.move_to(27, 60)
    ctx.curve_to(27, 78, 20, 85, 0, 86)
    P.stroke(ctx, (1, 1, 1), 2, 0.6)
    P.polygon(ctx, [(10, 12), (56, 12), (52, 62), (14, 62)])
    P.fill_outline(ctx, RECYCLER)
    # The mouth shows the pale bag that lines the can, folded over the back of the rim: the price of a thrown-away
    # item rises in red from here, and red reads on pale.
    P.ellipse(ctx, 33, 13, 23, 8)
    P.fill_outline(ctx, rgb(0xECF0EC), rgb(0x2F6E45), 1.5, shade=False)
    for x0 in (20, 33, 46):
        P.line(ctx, x0, 8, x0 + 2, 14, rgb(0xC4CCC6), 1.0)
    icons.draw(ctx, "trash", 33, 39, 26, (1, 1, 1))


@painter("IMAGE_RECYCLERTOP")
def recycler_rim(ctx, c):
    # the front half of the can's rim, drawn over what sinks into it
    w, h = c.w, c.h
    ctx.move_to(2, 5)
    ctx.curve_to(8, h - 2, w - 8, h - 2, w - 2, 5)
    ctx.line_to(w - 2, 9)
    ctx.curve_to(w - 8, h + 2, 8, h + 2, 2, 9)
    ctx.close_path()
    P.fill_outline(ctx, P.lighter(RECYCLER, 0.55))


@painter("IMAGE_RECYCLER_BURG(1|2)")
def recycler_bits(ctx, c):
    rng = c.rng()
    for k in range(7):
        x, y = rng.uniform(6, c.w - 6), rng.uniform(6, c.h - 5)
        P.ellipse(ctx, x, y, rng.uniform(3, 6), rng.uniform(2, 4))
        P.fill_outline(ctx, [p_items.BUN, p_items.BEEF, p_items.LETTUCE, p_items.CHEESE][k % 4], width=0.8)


@painter("IMAGE_RECYCLER_ANIM")
def recycler_chunk(ctx, c):
    ctx.translate(c.w / 2, c.h / 2)
    ctx.rotate(c.i * 0.5)
    P.ellipse(ctx, 0, 0, 9, 6)
    P.fill_outline(ctx, p_items.BEEF)
    P.ellipse(ctx, -3, -3, 5, 3)
    P.fill_outline(ctx, p_items.LETTUCE, width=0.8)


# Counter stations --------------------------------------------------------------------------------------------------------


@painter("IMAGE_CONVEYOR_WORKTABLE")
def work_plate(ctx, c):
    w, h = c.w, c.h
    P.ellipse(ctx, w / 2, h / 2 + 6, w / 2 - 2, h / 2 - 8)
    P.fill_outline(ctx, rgb(0xF4F1EA), rgb(0x8C8C8C), 1.5)
    P.ellipse(ctx, w / 2, h / 2 + 5, w / 2 - 14, h / 2 - 16)
    P.stroke(ctx, rgb(0x5AA6D6), 2.0)


@painter("IMAGE_SNACKTRAY_BASE")
def treat_base(ctx, c):
    w, h = c.w, c.h
    P.polygon(ctx, [(6, 8), (w - 6, 8), (w - 2, h - 4), (2, h - 4)])
    P.fill_outline(ctx, rgb(0xB5773A))
    P.polygon(ctx, [(10, 10), (w - 10, 10), (w - 7, h - 10), (7, h - 10)])
    P.fill_flat(ctx, rgb(0xD9A86A))


@painter("IMAGE_SNACKTRAY_PLATE")
def sample_plate(ctx, c):
    w, h = c.w, c.h
    P.ellipse(ctx, w / 2, h / 2, w / 2 - 2, h / 2 - 2)
    P.fill_outline(ctx, rgb(0xF7F3FF), rgb(0x8A7BB0), 1.5)
    P.ellipse(ctx, w / 2, h / 2, w / 2 - 9, h / 2 - 6)
    P.stroke(ctx, rgb(0xC7B8F0), 1.5)


# Shadows ----------------------------------------------------------------------------------------------------------------------


@painter("IMAGE_(?!MAP_|ASSEMBLY_CLOUD)[A-Z_]+_SHADOW")
def shadow(ctx, c):
    # a flat shadow on the counter is an ellipse; a tall one cast on the wall behind a machine a soft block
    if c.h > c.w * 0.6:
        for k in range(6):
            inset = k * 2.5
            P.rounded_rect(ctx, inset, inset, c.w - 2 * inset, c.h - 2 * inset, 10)
            P.fill_flat(ctx, (1, 1, 1), 0.12)
    else:
        P.soft_ellipse(ctx, c.w / 2, c.h / 2, c.w / 2 - 1, c.h / 2 - 1, (1, 1, 1), 0.75, 0.45)


# Platforms and lights ------------------------------------------------------------------------------------------------------


@painter("IMAGE_PLATFORM_([A-Z]+)")
def platform(ctx, c):
    key = c.match.group(1)
    colour = PRODUCT[key][0]
    w, h = c.w, c.h
    base = METAL if c.i == 0 else (rgb(0x8FB8E8) if c.i == 1 else rgb(0x6FD8FF))
    P.rounded_rect(ctx, 1, 2, w - 2, h - 4, h / 2 - 1)
    P.fill_outline(ctx, base)
    P.rounded_rect(ctx, 4, h / 2 - 2, w - 8, 4, 2)
    P.fill_flat(ctx, colour)
    if c.i == 2:
        icons.draw(ctx, "bolt", w - 8, h / 2, h - 4, rgb(0xFFF27A))


@painter("IMAGE_PLATFORMLIGHT_([A-Z]+)")
def platform_light(ctx, c):
    colour = [rgb(0xE8413A), rgb(0xF28A24), rgb(0xF2D22E), rgb(0x4CD35A)][c.i]
    P.rounded_rect(ctx, 0.5, 0.5, c.w - 1, c.h - 1, 2.5)
    P.fill_outline(ctx, colour, rgb(0x303030), 1.0)
    P.ellipse(ctx, 3, 2.2, 1.5, 1)
    P.fill_flat(ctx, (1, 1, 1), 0.7)


# The tip meter and its serving robot -------------------------------------------------------------------------------------------


def serving_robot(ctx, cx, cy, tilt=0.0, facing=1, eyes=True, scale=1.0, eye_shift=0.0):
    """The little serving robot centred on (cx, cy); its eyes sit 2 px above and 8 px right of its centre."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(tilt)
    ctx.scale(scale, scale)
    P.rounded_rect(ctx, -20, -18, 40, 36, 14)
    P.fill_outline(ctx, rgb(0xF2A640), rgb(0x8A5210), 1.6)
    P.rounded_rect(ctx, -12 + 6 * facing + eye_shift, -9, 28, 14, 6)
    P.fill_outline(ctx, rgb(0x1A2430), rgb(0x8A5210), 1.2, shade=False)
    if eyes:
        for dx in (-6, 6):
            P.ellipse(ctx, 2 + 6 * facing + dx + eye_shift, -2, 3, 3.6)
            P.fill_flat(ctx, rgb(0x8FF0FF))
    P.line(ctx, 0, -18, 0, -26, rgb(0x8A5210), 2)
    P.ellipse(ctx, 0, -27, 3, 3)
    P.fill_outline(ctx, rgb(0xE8413A))
    P.rounded_rect(ctx, -14, 16, 28, 6, 3)
    P.fill_outline(ctx, METAL_DARK)
    ctx.restore()


@painter("IMAGE_ASSEMBLYBOT_ROTATE")
def flying_robot(ctx, c):
    # cel f faces the angle f * 360 / rows - 60 degrees (upward from +x); the robot tilts towards its flight
    theta = math.radians(c.i * 360.0 / c.n - 60 + 6)
    dx, dy = math.cos(theta), -math.sin(theta)
    facing = 1 if dx >= 0 else -1
    tilt = max(-0.5, min(0.5, dx * 0.45))
    # upright cels keep the eyes where the dark-eyes overlay of the risen robot goes: (22..46, 19..29)
    serving_robot(ctx, 32, 26, tilt, facing * (1 if abs(dx) > 0.3 else 0), True)


@painter("IMAGE_ASSEMBLYBOT_RISE")
def rising_robot(ctx, c):
    # cels 4 and 5 show the robot fully risen, its eyes under the dark-eyes overlay at (28..52, 17..27)
    rise = min(1.0, c.i / 4.0)
    serving_robot(ctx, 38, 24 + (1 - rise) * 40, 0.0, 0, c.i >= 2)


@painter("IMAGE_ASSEMBLYBOT_DORMANT")
def dormant_robot(ctx, c):
    serving_robot(ctx, 30, 26, 0.0, 0, False)
    for dx in (-6, 6):
        P.line(ctx, 30 + 2 + dx - 2.5, 24, 30 + 2 + dx + 2.5, 24, rgb(0x8FF0FF), 1.4)


@painter("IMAGE_ASSEMBLYBOT_DARKEYES")
def dark_eyes(ctx, c):
    P.rounded_rect(ctx, 0, 0, c.w, c.h, 4)
    P.fill_flat(ctx, rgb(0x1A2430))


@painter("IMAGE_ASSEMBLYBOT_METER")
def tip_meter(ctx, c):
    w, h = c.w, c.h
    fill = c.i / 10.0
    P.rounded_rect(ctx, 2, 2, w - 4, h - 4, 10)
    P.fill_outline(ctx, rgb(0xC0472E))
    P.rounded_rect(ctx, 10, 10, w - 20, h - 20, 6)
    P.fill_outline(ctx, rgb(0x2A1A12), width=1.2, shade=False)
    if fill > 0:
        top = 10 + (h - 20) * (1 - fill)
        ctx.save()
        P.rounded_rect(ctx, 10, 10, w - 20, h - 20, 6)
        ctx.clip()
        P.vertical_gradient(ctx, 10, top, w - 20, h - 10 - top, rgb(0xFFE066), rgb(0xE0A020))
        ctx.restore()
    for k in range(1, 5):
        y = 10 + (h - 20) * k / 5.0
        P.line(ctx, 10, y, 18, y, rgb(0xFFFFFF), 1.0, 0.7)
    icons.draw(ctx, "coin", w - 9, h - 9, 12, rgb(0xF2C21A))


@painter("IMAGE_ASSEMBLYBOTBLAST_(RISE|ROTATE)")
def blast(ctx, c):
    w, h = c.w, c.h
    flick = 0.75 + 0.25 * ((c.i * 7) % 5) / 4.0
    grad = cairo.RadialGradient(w / 2, 4, 1, w / 2, 4, h * flick)
    grad.add_color_stop_rgba(0, 1, 1, 0.8, 1)
    grad.add_color_stop_rgba(0.4, 1, 0.7, 0.2, 0.9)
    grad.add_color_stop_rgba(1, 1, 0.3, 0.0, 0)
    ctx.set_source(grad)
    ctx.move_to(w / 2 - w * 0.3, 2)
    ctx.curve_to(w / 2 - w * 0.2, h * flick, w / 2 + w * 0.2, h * flick, w / 2 + w * 0.3, 2)
    ctx.close_path()
    ctx.fill()


# Power-ups and effects --------------------------------------------------------------------------------------------------------


@painter("IMAGE_POWERUP_(GENERIC|COOKIE|ALLHAPPY|MONEY|SPEED)")
def powerup(ctx, c):
    kind = c.match.group(1)
    w, h = c.w, c.h
    pulse = 0.85 + 0.15 * math.sin(c.i * math.pi / 4)
    colour, pict, bg = {
        "GENERIC": (rgb(0xFFF27A), "star", rgb(0x808890)), "COOKIE": (rgb(0xD9A35A), "cookie", rgb(0x8A5AD0)),
        "ALLHAPPY": (rgb(0xF2D22E), "smiley", rgb(0xE8413A)), "MONEY": (rgb(0xF2C21A), "coin", rgb(0x2E9A4A)),
        "SPEED": (rgb(0xFFF27A), "bolt", rgb(0x2E6AD0))}[kind]
    P.ellipse(ctx, w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5)
    P.fill_outline(ctx, bg, width=1.0)
    if kind == "MONEY":
        # the coin spins: its width follows the cel
        ctx.save()
        ctx.translate(w / 2, h / 2)
        ctx.scale(max(0.15, abs(math.cos(c.i * math.pi / 8))), 1)
        icons.draw(ctx, pict, 0, 0, (h - 3), colour)
        ctx.restore()
    else:
        icons.draw(ctx, pict, w / 2, h / 2, (h - 3) * pulse, colour)


@painter("IMAGE_SPEEDBOLT")
def speed_bolt(ctx, c):
    icons.draw(ctx, "bolt", c.w / 2, c.h / 2, c.h - 2, rgb(0xFFF27A), rgb(0xB08A10))


@painter("IMAGE_ASSEMBLY_CLOUD(_ERROR|_SHADOW)?")
def assembly_cloud(ctx, c):
    kind = c.match.group(1)
    w, h = c.w, c.h
    if kind == "_SHADOW":
        P.soft_ellipse(ctx, w / 2, h / 2, w / 2 - 2, h / 2 - 2, (0.1, 0.1, 0.15), 0.5)
        return
    colour = rgb(0xF4A0A0) if kind == "_ERROR" else rgb(0xFFFFFF)
    for x, y, r in ((w * 0.3, h * 0.6, h * 0.3), (w * 0.5, h * 0.42, h * 0.36), (w * 0.72, h * 0.6, h * 0.3)):
        P.ellipse(ctx, x, y, r, r)
        P.fill_outline(ctx, colour, rgb(0x9AA6B8), 1.5)
    if kind == "_ERROR":
        icons.draw(ctx, "cross", w / 2, h / 2, h * 0.45, rgb(0xE8413A))


@painter("IMAGE_HAPPY_HEART")
def happy_heart(ctx, c):
    P.heart(ctx, c.w / 2, c.h / 2 + 1, c.h - 2)
    P.fill_outline(ctx, rgb(0xF0405A), width=1.0)
