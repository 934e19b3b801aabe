"""Painters of the larger scenes: the story pictures, the ending in the aliens' saucer, the help pages, and the
belt tracks of the eight restaurant looks (p_diners paints their rooms and counters).

Scenes are built from the same pieces as the board (customers, robots, items, pictograms), so the story and
the help pages show the things the player meets on the counter. Speakers stand where the story's text boxes
point: left, right, above or below as each page asks.
"""

import math
import os

import cairo

import belts
import icons
import paint as P
from paint import rgb
from painters import TABLE, draw_named, painter
import p_board
import p_scenes
import words

SKY = (rgb(0x8AD0F8), rgb(0xDDF2FF))
NIGHT = (rgb(0x10143A), rgb(0x3A3A7A))


def sky(ctx, w, h, colours=SKY, ground=None, horizon=200):
    P.vertical_gradient(ctx, 0, 0, w, horizon, colours[0], colours[1])
    if ground:
        P.vertical_gradient(ctx, 0, horizon, w, h - horizon, ground, P.darker(ground, 0.25))


def stars(ctx, w, h, count, seed, wrap=False):
    rng = P.Rng(seed)
    for k in range(count):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(0.6, 1.8)
        for dx in ((-w, 0, w) if wrap else (0,)):
            P.ellipse(ctx, x + dx, y, r, r)
            P.fill_flat(ctx, (1, 1, 1), rng.uniform(0.5, 1.0))


def customer_at(ctx, kind, x, y, scale=1.0, cel=0):
    """A customer whose head top stands near (x, y)."""
    draw_named(ctx, "IMAGE_CUSTOMER_" + kind, x - 60 * scale, y - 4 * scale, cel, scale)


# Restaurant exteriors ---------------------------------------------------------------------------------------------------

LOOKS = {
    "DINER": (rgb(0xE8413A), rgb(0xF4F4F4), "burger", SKY, rgb(0x7ABF5A)),
    "SALOON": (rgb(0xB5773A), rgb(0x7A4A1E), "hat", (rgb(0xF8C880), rgb(0xFFF0C0)), rgb(0xE8C888)),
    "CITY": (rgb(0x5A6A88), rgb(0x8A9AB8), "buildings", SKY, rgb(0x808890)),
    "BOARDWALK": (rgb(0x3A8AD0), rgb(0xF4E4C0), "wheel", SKY, rgb(0x4AA8D8)),
    "SPORTSBAR": (rgb(0x2E9A4A), rgb(0xF28A24), "ball", SKY, rgb(0x6ACB6A)),
    "BEACH": (rgb(0xC8A060), rgb(0xE8D090), "palm", (rgb(0xFF9A6A), rgb(0xFFE0A0)), rgb(0xF0DCA0)),
    "JAPAN": (rgb(0xC0302A), rgb(0x3A2A1A), "pagoda", (rgb(0xF8B0C8), rgb(0xFFF0F4)), rgb(0x8CCB6A)),
    "SPACESHIP": (rgb(0x7A86A0), rgb(0x9FE6F0), "saucer", NIGHT, rgb(0x20204A)),
    "PAGODA": (rgb(0xC0302A), rgb(0x3A2A1A), "pagoda", (rgb(0xF8B0C8), rgb(0xFFF0F4)), rgb(0x8CCB6A)),
}


def restaurant(ctx, w, h, look, night=False):
    wall_colour, trim, icon, colours, ground = LOOKS[look]
    sky(ctx, w, h, NIGHT if night else colours, ground, 210)
    # The story writes its captions in white across the top of the picture: the sky deepens there.
    dusk = cairo.LinearGradient(0, 0, 0, 96)
    dusk.add_color_stop_rgba(0, 0.05, 0.12, 0.3, 0.62)
    dusk.add_color_stop_rgba(0.6, 0.05, 0.12, 0.3, 0.45)
    dusk.add_color_stop_rgba(1, 0.05, 0.12, 0.3, 0.0)
    ctx.rectangle(0, 0, w, 96)
    ctx.set_source(dusk)
    ctx.fill()
    if look == "SPACESHIP":
        stars(ctx, w, 210, 80, 5)
        icons.draw(ctx, "saucer", w / 2, 130, 300, wall_colour, rgb(0x202838))
        return
    if look == "JAPAN" or look == "PAGODA":
        icons.draw(ctx, "pagoda", w / 2, 120, 220, wall_colour, rgb(0x4A0A0A))
        return
    x0, x1 = 110, w - 110
    P.rounded_rect(ctx, x0, 80, x1 - x0, 140, 6)
    P.fill_outline(ctx, wall_colour, P.darker(wall_colour, 0.5), 3)
    P.rounded_rect(ctx, x0 - 10, 66, x1 - x0 + 20, 22, 6)
    P.fill_outline(ctx, trim, P.darker(trim, 0.5), 3)
    P.rounded_rect(ctx, w / 2 - 70, 30, 140, 44, 10)
    P.fill_outline(ctx, p_scenes.BOARD, rgb(0x404860), 3, shade=False)
    icons.draw(ctx, icon, w / 2, 52, 36, rgb(0xFFE94A))
    for k in range(4):
        ctx.rectangle(x0 + 20 + k * 66, 110, 44, 40)
        P.fill_outline(ctx, rgb(0xBFE6FF), P.darker(wall_colour, 0.5), 2, shade=False)
    P.rounded_rect(ctx, w / 2 - 20, 160, 40, 60, 4)
    P.fill_outline(ctx, trim, P.darker(trim, 0.5), 2)


@painter("IMAGE_STORY_(DINER|SALOON|CITY|BOARDWALK|SPORTSBAR|BEACH|JAPAN|SPACESHIP)")
def story_place(ctx, c):
    restaurant(ctx, c.w, c.h, c.match.group(1))


@painter("IMAGE_STORY_EXPERT_(DINER|SALOON|CITY|BOARDWALK|SPORTSBAR|PAGODA)")
def story_expert(ctx, c):
    look = c.match.group(1)
    restaurant(ctx, c.w, c.h, look)
    # speakers stand where the page's boxes point: above at x 397 (diner), right, above at x 440 (city),
    # below at x 245 (boardwalk), above at x 206 (sports bar), left (pagoda)
    spots = {"DINER": [("BIZDUDE", 397, 150)], "SALOON": [("COWBOY", 420, 170)],
             "CITY": [("BIZCHICK", 440, 140), ("PUNK", 430, 170)], "BOARDWALK": [("SURFER", 245, 186), ("HIPPY", 420, 170)],
             "SPORTSBAR": [("SPORTSFAN", 206, 150), ("SPORTSCHICK", 420, 170)], "PAGODA": [("SUMO", 60, 170)]}
    for kind, x, y in spots[look]:
        customer_at(ctx, kind, x, y, 0.9)


def robot_big(ctx, x, y, scale):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(scale, scale)
    draw_named(ctx, "IMAGE_ASSEMBLYROBOT_LEFT", -114, -105)
    ctx.restore()


@painter("IMAGE_STORY_BLUEPRINTS")
def story_blueprints(ctx, c):
    w, h = c.w, c.h
    ctx.rectangle(0, 0, w, h)
    P.fill_flat(ctx, rgb(0x1E4A8A))
    for x in range(0, w, 20):
        P.line(ctx, x, 0, x, h, rgb(0x3A6AAA), 1)
    for y in range(0, h, 20):
        P.line(ctx, 0, y, w, y, rgb(0x3A6AAA), 1)
    # The caption takes the top 70 px: the drawing and its dimension lines stand below it.
    ctx.save()
    ctx.translate(w / 2 - 114, 84)
    draw_named(ctx, "IMAGE_ASSEMBLYROBOT_LEFT", 0, 0)
    ctx.restore()
    P.desaturate(ctx, c.w, c.h, (0.55, 0.75, 1.0))
    for k in range(3):
        P.line(ctx, 40, 110 + k * 60, 100, 110 + k * 60, (1, 1, 1), 2)


@painter("IMAGE_STORY_WORKSHOP")
def story_workshop(ctx, c):
    w, h = c.w, c.h
    p_scenes.wall(ctx, w, h, rgb(0x8A6A4A), rgb(0x7A5A3A))
    ctx.rectangle(0, 230, w, h - 230)
    P.fill_flat(ctx, rgb(0x5A3A22))
    P.rounded_rect(ctx, 200, 170, 260, 30, 4)
    P.fill_outline(ctx, rgb(0xB5773A))
    for k, icon in enumerate(("gear", "gear", "bolt")):
        icons.draw(ctx, icon, 250 + k * 70, 140, 50, rgb(0xB9C2CC))
    customer_at(ctx, "BIZDUDE", 80, 120, 1.1)


@painter("IMAGE_STORY_ASSEMBLYROBOT_BABY")
def story_baby(ctx, c):
    sky(ctx, c.w, c.h, (rgb(0xFFE0F0), rgb(0xFFF8FC)), rgb(0xF0D0E0), 230)
    robot_big(ctx, c.w / 2, 150, 0.6)
    for x in (120, 360):
        icons.draw(ctx, "heart", x, 80, 40, rgb(0xF0405A))


@painter("IMAGE_STORY_TWO_ASSEMBLYROBOTS")
def story_two(ctx, c):
    sky(ctx, c.w, c.h, SKY, rgb(0xB0B8C0), 230)
    robot_big(ctx, 90, 150, 0.7)
    robot_big(ctx, c.w - 90, 150, 0.7)


@painter("IMAGE_STORY_FISHANDTULIPS")
def story_fish(ctx, c):
    w, h = c.w, c.h
    sky(ctx, w, h, SKY, rgb(0x4AA8D8), 150)
    for k in range(5):
        x = 60 + k * 90
        ctx.save()
        ctx.translate(x, 220 + (k % 2) * 30)
        P.ellipse(ctx, 0, 0, 26, 12)
        P.fill_outline(ctx, rgb(0xF28A24))
        P.polygon(ctx, [(-22, 0), (-38, -12), (-38, 12)])
        P.fill_outline(ctx, rgb(0xF28A24))
        ctx.restore()
    for k in range(8):
        x = 30 + k * 60
        P.line(ctx, x, 150, x, 110, rgb(0x2E9A4A), 3)
        P.polygon(ctx, [(x - 10, 110), (x - 6, 92), (x, 102), (x + 6, 92), (x + 10, 110)])
        P.fill_outline(ctx, [rgb(0xE8413A), rgb(0xF2D22E), rgb(0xF28AD0)][k % 3])


@painter("IMAGE_STORY_CITYINTERIOR")
def story_city_interior(ctx, c):
    w, h = c.w, c.h
    p_scenes.wall(ctx, w, h, rgb(0x6A7A98), rgb(0x8A9AB8))
    # windows on the left, the top right left free for the robot's flight
    for k in range(3):
        ctx.rectangle(30 + k * 100, 40, 70, 80)
        P.fill_outline(ctx, rgb(0x2A3050), rgb(0x202838), 3, shade=False)
    ctx.rectangle(0, 220, w, h - 220)
    P.fill_flat(ctx, rgb(0x4A3A2A))
    customer_at(ctx, "BIZCHICK", 400, 160, 1.0)


@painter("IMAGE_STORY_DARTBOARD")
def story_darts(ctx, c):
    w, h = c.w, c.h
    p_scenes.wall(ctx, w, h, rgb(0x2E6A3A), rgb(0x3E7A4A))
    for k, col in enumerate((rgb(0x202020), rgb(0xF4E4C0), rgb(0xE8413A), rgb(0x2E9A4A), rgb(0xE8413A))):
        P.ellipse(ctx, w / 2, 130, 100 - k * 20, 100 - k * 20)
        P.fill_flat(ctx, col)
    for k in range(3):
        P.line(ctx, w / 2 + 10 + k * 12, 120 - k * 10, w / 2 + 60 + k * 12, 80 - k * 10, rgb(0xB9C2CC), 3)


@painter("IMAGE_STORY_CRUISE_WATER")
def story_cruise(ctx, c):
    w, h = c.w, c.h
    sky(ctx, w, h, SKY, rgb(0x3A98D0), 120)
    for y in range(140, h, 24):
        p_scenes.wave_path(0, w, y, 4, 30)(ctx)
        P.stroke(ctx, (1, 1, 1), 2, 0.5)
    P.ellipse(ctx, 440, 140, 80, 26)
    P.fill_outline(ctx, rgb(0xF0DCA0))
    icons.draw(ctx, "palm", 440, 100, 70, rgb(0x4CB85A))


@painter("IMAGE_STORY_CRUISE_BOAT")
def story_boat(ctx, c):
    w, h = c.w, c.h
    P.polygon(ctx, [(4, 56), (w - 4, 56), (w - 24, h - 4), (24, h - 4)])
    P.fill_outline(ctx, (1, 1, 1), rgb(0x2A3A5A), 2)
    P.rounded_rect(ctx, 30, 30, 80, 28, 5)
    P.fill_outline(ctx, rgb(0xE8413A))
    P.rounded_rect(ctx, 84, 8, 16, 24, 3)
    P.fill_outline(ctx, rgb(0xF2C21A))
    for k in range(4):
        P.ellipse(ctx, 38 + k * 18, 44, 4, 4)
        P.fill_flat(ctx, rgb(0xBFE6FF))


@painter("IMAGE_STORY_CRUISE_CLOUD")
def story_cloud(ctx, c):
    for x, y, r in ((60, 40, 30), (100, 30, 36), (140, 44, 28), (330, 60, 26), (370, 50, 34), (410, 62, 26)):
        P.ellipse(ctx, x, y, r * 1.3, r)
        P.fill_flat(ctx, (1, 1, 1), 0.9)


@painter("IMAGE_STORY_SUMOSHIP")
def story_sumoship(ctx, c):
    w, h = c.w, c.h
    sky(ctx, w, h, SKY, rgb(0x3A98D0), 190)
    P.polygon(ctx, [(60, 190), (w - 60, 190), (w - 100, 260), (100, 260)])
    P.fill_outline(ctx, rgb(0x8A4A2A))
    P.line(ctx, w / 2, 190, w / 2, 40, rgb(0x5A3218), 5)
    P.polygon(ctx, [(w / 2 + 4, 50), (w / 2 + 110, 110), (w / 2 + 4, 170)])
    P.fill_outline(ctx, rgb(0xF4E4C0))
    customer_at(ctx, "SUMO", 170, 104, 0.9)


@painter("IMAGE_STORY_COORDINATES")
def story_coordinates(ctx, c):
    w, h = c.w, c.h
    ctx.rectangle(0, 0, w, h)
    P.fill_flat(ctx, rgb(0x1A2430))
    P.rounded_rect(ctx, 40, 30, w - 80, h - 60, 16)
    P.fill_outline(ctx, rgb(0x0A3A2A), rgb(0x4CE05A), 3, shade=False)
    for k in range(1, 6):
        P.line(ctx, 40 + k * (w - 80) / 6.0, 30, 40 + k * (w - 80) / 6.0, h - 30, rgb(0x2A7A4A), 1)
        P.line(ctx, 40, 30 + k * (h - 60) / 6.0, w - 40, 30 + k * (h - 60) / 6.0, rgb(0x2A7A4A), 1)
    icons.draw(ctx, "saucer", 330, 90, 70, rgb(0x4CE05A), rgb(0x1A5A2A))
    icons.draw(ctx, "star", 150, 190, 40, rgb(0x4CE05A), rgb(0x1A5A2A))


@painter("IMAGE_STORY_CREDIT_ALIENS(_2)?")
def credit_aliens(ctx, c):
    second = c.match.group(1)
    sky(ctx, c.w, c.h, NIGHT, rgb(0x20204A), c.h)
    stars(ctx, c.w, c.h, 30, 9 if second else 8)
    for k in range(2 if not second else 3):
        customer_at(ctx, "ALIEN", 40 + k * (70 if not second else 36), 20 + (k % 2) * 10, 0.6, 3 if k == 0 else 8)


@painter("IMAGE_STORY_SPEECHBUBBLE")
def story_bubble(ctx, c):
    P.rounded_rect(ctx, 1, 1, c.w - 2, c.h - 2, 16)
    P.fill_outline(ctx, rgb(0xFFFDF4), rgb(0x572F0C), 2.5, shade=False)


@painter("IMAGE_STORY_SPEECHBUBBLE_POINTER_(DOWN|LEFT|RIGHT|UP)")
def story_pointer(ctx, c):
    side = c.match.group(1)
    w, h = c.w, c.h
    pts = {"DOWN": [(2, 0), (w - 2, 0), (w / 2, h - 1)], "UP": [(2, h), (w - 2, h), (w / 2, 1)],
           "LEFT": [(w, 2), (w, h - 2), (1, h / 2)], "RIGHT": [(0, 2), (0, h - 2), (w - 1, h / 2)]}[side]
    ctx.move_to(*pts[0])
    ctx.line_to(*pts[2])
    ctx.line_to(*pts[1])
    P.set_colour(ctx, rgb(0xFFFDF4))
    ctx.fill_preserve()
    P.stroke(ctx, rgb(0x572F0C), 2.5)
    # a plain edge over the bubble's rim where the tail joins it
    P.polygon(ctx, pts)
    P.fill_flat(ctx, rgb(0xFFFDF4))


# The ending ----------------------------------------------------------------------------------------------------------------

ALIEN_SKIN = rgb(0x7CD85A)
# eyes (picture position, size) and mouths of the three aliens in scene coordinates
ALIEN_EYES = {"LEFT": (70, 103, 40, 14), "CENTER": (207, 119, 44, 14), "RIGHT": (344, 109, 40, 14)}
ALIEN_MOUTHS = {"LEFT": (81, 126, 24, 12), "CENTER": (216, 140, 28, 12), "RIGHT": (355, 132, 24, 12)}


def alien_eye_centres(which):
    x, y, w, h = ALIEN_EYES[which]
    return [(x + w * 0.25, y + h / 2), (x + w * 0.75, y + h / 2)], h / 2


@painter("IMAGE_STORYEND_BACKGROUND")
def storyend_background(ctx, c):
    w, h = c.w, c.h
    # the saucer's inside; the window (38..442, 27..227) stays clear so that space shows through it
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.rectangle(0, 0, w, h)
    P.rounded_rect(ctx, 40, 29, 400, 196, 40)
    P.set_colour(ctx, rgb(0x6A7690))
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    P.rounded_rect(ctx, 40, 29, 400, 196, 40)
    P.stroke(ctx, rgb(0xB9C2CC), 6)
    for which, (hx, hy) in (("LEFT", (90, 110)), ("CENTER", (229, 126)), ("RIGHT", (364, 116))):
        P.rounded_rect(ctx, hx - 42, hy + 30, 84, h - hy, 30)
        P.fill_outline(ctx, rgb(0x6A6AD0))
        P.ellipse(ctx, hx, hy + 4, 36, 34)
        P.fill_outline(ctx, ALIEN_SKIN, P.darker(ALIEN_SKIN, 0.5), 2)
        for s in (-1, 1):
            P.line(ctx, hx + s * 12, hy - 26, hx + s * 22, hy - 48, P.darker(ALIEN_SKIN, 0.3), 3)
            P.ellipse(ctx, hx + s * 22, hy - 48, 5, 5)
            P.fill_outline(ctx, rgb(0xF2D22E))
        centres, r = alien_eye_centres(which)
        for ex, ey in centres:
            P.ellipse(ctx, ex, ey, r * 0.9, r)
            P.fill_flat(ctx, (1, 1, 1))
            P.ellipse(ctx, ex, ey + 1, r * 0.45, r * 0.55)
            P.fill_flat(ctx, rgb(0x101010))
        mx, my, mw, mh = ALIEN_MOUTHS[which]
        P.line(ctx, mx + 4, my + mh / 2, mx + mw - 4, my + mh / 2, rgb(0x1A3A10), 2.5)
    ctx.rectangle(0, h - 30, w, 30)
    P.fill_flat(ctx, rgb(0x4A5670))


@painter("IMAGE_STORYEND_ALIEN_(LEFT|CENTER|RIGHT)_EYES")
def storyend_eyes(ctx, c):
    which = c.match.group(1)
    x0, y0, w, h = ALIEN_EYES[which]
    centres, r = alien_eye_centres(which)
    closed = (c.i + 1) / float(c.n)
    for ex, ey in centres:
        ex, ey = ex - x0, ey - y0
        ctx.save()
        P.ellipse(ctx, ex, ey, r * 0.9 + 1, r + 1)
        ctx.clip()
        ctx.rectangle(ex - r - 2, ey - r - 2, 2 * r + 4, (2 * r + 4) * closed)
        P.fill_flat(ctx, ALIEN_SKIN)
        ctx.restore()
        P.line(ctx, ex - r * 0.9, ey - r + (2 * r) * closed, ex + r * 0.9, ey - r + (2 * r) * closed,
               P.darker(ALIEN_SKIN, 0.5), 1.4)


@painter("IMAGE_STORYEND_ALIEN_(LEFT|CENTER|RIGHT)_MOUTH")
def storyend_mouth(ctx, c):
    w, h = c.w, c.h
    ctx.rectangle(0, 0, w, h)
    P.fill_flat(ctx, ALIEN_SKIN)
    shape = [(0.5, 0.35), (0.8, 0.8), (0.35, 0.9)][c.i]
    P.ellipse(ctx, w / 2, h / 2, (w / 2 - 2) * shape[0], (h / 2 - 1) * shape[1])
    P.fill_outline(ctx, rgb(0x2A0A0A), rgb(0x1A3A10), 1.0, shade=False)


@painter("IMAGE_STORYEND_SPACE")
def storyend_space(ctx, c):
    P.vertical_gradient(ctx, 0, 0, c.w, c.h, rgb(0x05081E), rgb(0x1A1A4A))
    stars(ctx, c.w, c.h, 120, 21, wrap=True)


@painter("IMAGE_STORYEND_SAUCERWINDOW")
def storyend_window(ctx, c):
    P.ellipse(ctx, c.w / 2, c.h / 2, c.h / 2 - 2, c.h / 2 - 2)
    P.fill_outline(ctx, rgb(0x3A8AD0), rgb(0x1A3A6A), 2)
    for x, y, r in ((c.w / 2 - 12, c.h / 2 - 10, 14), (c.w / 2 + 14, c.h / 2 + 12, 12)):
        P.ellipse(ctx, x, y, r, r * 0.7)
        P.fill_flat(ctx, rgb(0x4CB85A))
    P.soft_ellipse(ctx, c.w / 2, c.h / 2, c.h / 2 + 4, c.h / 2 + 4, (1, 1, 1), 0.15)


# Help pages -----------------------------------------------------------------------------------------------------------------


def help_frame(ctx, w, h, colour):
    P.vertical_gradient(ctx, 0, 0, w, h, P.lighter(colour, 0.5), P.lighter(colour, 0.2))


def arrow(ctx, x0, y0, x1, y1, colour=rgb(0xE8413A)):
    P.line(ctx, x0, y0, x1, y1, colour, 4)
    a = math.atan2(y1 - y0, x1 - x0)
    P.polygon(ctx, [(x1, y1), (x1 - 12 * math.cos(a - 0.5), y1 - 12 * math.sin(a - 0.5)),
                    (x1 - 12 * math.cos(a + 0.5), y1 - 12 * math.sin(a + 0.5))])
    P.fill_flat(ctx, colour)


def item(ctx, name, x, y, scale=1.5):
    """An item picture whose bottom centre stands on (x, y)."""
    p = TABLE[name]
    draw_named(ctx, name, x - p.width * scale / 2.0, y - p.cel_height * scale, 0, scale)


# The words of the help pages, from the string table: (string number, box x, y, width, height, bold) in the
# picture's coordinates. Each box is a cream plate with the words centred on it in dark brown, 14 px: the names of
# things in bold, the sentences regular. The dialog draws its frame close around the picture: every plate keeps
# 10 px inside the picture's edges.
HELP_WORDS = {
    1: [(1174, 10, 186, 278, 84, False)],  # the robot and the belt
    2: [(1177, 10, 10, 480, 46, False)],  # order bubbles
    3: [(1184, 10, 10, 480, 46, False)],  # machines
    4: [(1190, 10, 10, 480, 46, False),  # power-ups on the belt, and each by name:
        (1197, 20, 240, 110, 28, True),  # cookies,
        (1193, 135, 240, 110, 28, True),  # happy faces,
        (1195, 250, 240, 110, 28, True),  # money,
        (1191, 365, 240, 110, 28, True)],  # speed
    5: [(1187, 10, 206, 256, 64, False),  # the tip meter's robot
        (1186, 280, 68, 210, 64, False)],  # the sample tray
    6: [(1207, 10, 170, 236, 100, False),  # a new menu item
        (1175, 256, 10, 234, 82, False)],  # serving, by hand or by the right button
    7: [(262, 12, 168, 116, 28, True),  # each mode by name: the story,
        (263, 132, 168, 116, 28, True),  # challenge,
        (264, 252, 168, 116, 28, True),  # relax,
        (266, 372, 168, 116, 28, True),  # the hall of fame
        (1219, 10, 226, 480, 44, False)],  # and when challenge and relax open
}
WORDS_PLATE = rgb(0xFFF8E8)
WORDS_EDGE = rgb(0xA8784A)
WORDS_INK = rgb(0x4A2208)


def help_words(ctx, c, page):
    for number, x, y, w, h, bold in HELP_WORDS[page]:
        P.rounded_rect(ctx, x + 0.75, y + 0.75, w - 1.5, h - 1.5, 8)
        P.fill_outline(ctx, WORDS_PLATE, WORDS_EDGE, 1.5, shade=False)
        words.write(ctx, c.name, number, x + 5, y + 4, w - 10, h - 8, WORDS_INK, words.BOLD if bold else words.REGULAR,
                    14)


@painter("IMAGE_HELP_PAGE([1-7])")
def help_page(ctx, c):
    page = int(c.match.group(1))
    w, h = c.w, c.h
    help_frame(ctx, w, h, [rgb(0xF6C45A), rgb(0xE87FB0), rgb(0x5AA6D6), rgb(0x8A5AD0), rgb(0x4CB85A), rgb(0xF28A24),
                           rgb(0x3A8AD0)][page - 1])
    if page == 1:
        # building a burger from the belt on the plate
        ctx.save()
        ctx.scale(0.7, 0.7)
        draw_named(ctx, "IMAGE_ASSEMBLYROBOT_LEFT", 0, 0)
        ctx.restore()
        for k, name in enumerate(("IMAGE_BOTTOMBUN", "IMAGE_BEEFPATTY", "IMAGE_CHEESE", "IMAGE_TOPBUN")):
            item(ctx, name, 200 + k * 70, 130)
            if k < 3:
                arrow(ctx, 230 + k * 70, 120, 250 + k * 70, 120)
        draw_named(ctx, "IMAGE_CONVEYOR_WORKTABLE", 310, 170, 0, 1.2)
        for k, name in enumerate(("IMAGE_BOTTOMBUN", "IMAGE_BEEFPATTY", "IMAGE_CHEESE", "IMAGE_TOPBUN")):
            item(ctx, name, 377, 246 - k * 10, 1.3)
    elif page == 2:
        # three customers 150 apart under their order bubbles, the last bubble well inside the picture's right edge
        ctx.translate(0, 20)
        for k, kind in enumerate(("RED", "COWGIRL", "ALIEN")):
            customer_at(ctx, kind, 60 + k * 150, 120, 1.0, 0)
            draw_named(ctx, "IMAGE_SPEECHBUBBLE", 70 + k * 150, 40, 0, 0.6)
            draw_named(ctx, "IMAGE_BUBBLE%d" % (k + 3), 40 + k * 150, 110, 0, 1.5)
        item(ctx, "IMAGE_FRIES_LG", 124, 90, 1.0)
        item(ctx, "IMAGE_SODA_COLA_LG", 274, 92, 0.9)
        item(ctx, "IMAGE_SUNDAE_STRAWBERRY_LG", 424, 92, 0.9)
        ctx.translate(0, -20)
    elif page == 3:
        for k, (icon, name, colour) in enumerate((("cup", "IMAGE_SODA_ORANGE_LG", rgb(0xF58A1C)),
                                                  ("fries", "IMAGE_FRIES_LG", rgb(0xF3C24C)),
                                                  ("cone", "IMAGE_SUNDAE_CHOCOLATE_LG", rgb(0x7A4124)),
                                                  ("shake", "IMAGE_SHAKE_STRAWBERRY_LG", rgb(0xF393B0)))):
            x = 70 + k * 120
            P.rounded_rect(ctx, x - 45, 64, 90, 96, 10)
            P.fill_outline(ctx, rgb(0xB9C2CC))
            icons.draw(ctx, icon, x, 112, 56, colour)
            arrow(ctx, x, 166, x, 186)
            item(ctx, name, x, 268, 1.2)
    elif page == 4:
        for k, kind in enumerate(("COOKIE", "ALLHAPPY", "MONEY", "SPEED")):
            draw_named(ctx, "IMAGE_POWERUP_" + kind, 50 + k * 115, 64, 0, 3.4)
            arrow(ctx, 80 + k * 115, 134, 80 + k * 115, 160)
        item(ctx, "IMAGE_TREAT", 80, 212, 2.0)
        icons.draw(ctx, "smiley", 195, 194, 44, rgb(0xF2D22E))
        icons.draw(ctx, "coin", 310, 194, 44, rgb(0xF2C21A))
        icons.draw(ctx, "bolt", 425, 194, 44, rgb(0xFFF27A))
    elif page == 5:
        draw_named(ctx, "IMAGE_ASSEMBLYBOT_METER", 40, 90, 10, 1.8)
        draw_named(ctx, "IMAGE_ASSEMBLYBOT_ROTATE", 170, 40, 3, 1.8)
        arrow(ctx, 150, 130, 190, 110)
        draw_named(ctx, "IMAGE_SNACKTRAY_BASE", 300, 180, 0, 1.8)
        draw_named(ctx, "IMAGE_SNACKTRAY_PLATE", 330, 170, 0, 1.6)
        for k in range(4):
            item(ctx, "IMAGE_TREAT", 360 + (k % 2) * 48, 188 + (k // 2) * 12, 1.4)
    elif page == 6:
        draw_named(ctx, "IMAGE_ITEM_BUTTON", 55, 14, 0, 1.35)
        item(ctx, "IMAGE_SODA_LEMONLIME_LG", 124, 120, 1.1)
        draw_named(ctx, "IMAGE_RIGHTMOUSE", 300, 110, 0, 3.0)
        draw_named(ctx, "IMAGE_RIGHTMOUSE_ON", 300, 110, 0, 3.0)
        arrow(ctx, 360, 170, 420, 200)
        customer_at(ctx, "SURFER", 440, 170, 0.7, 5)
    else:
        for k, icon in enumerate(("book", "stopwatch", "palm", "trophy")):
            icons.draw(ctx, icon, 70 + k * 120, 95, 90, [rgb(0x2E9A4A), rgb(0x3A8AD0), rgb(0xF2A640), rgb(0xF2C21A)][k])
    help_words(ctx, c, page)


@painter("IMAGE_HELP_ORDERBUBBLE")
def help_order(ctx, c):
    draw_named(ctx, "IMAGE_SPEECHBUBBLE", 2, 2, 0, 1.0)
    item(ctx, "IMAGE_FRIES_LG", 60, 80, 1.0)
    item(ctx, "IMAGE_SODA_COLA_LG", 115, 82, 0.9)


@painter("IMAGE_HELP_MENU")
def help_menu(ctx, c):
    P.rounded_rect(ctx, 1, 1, c.w - 2, c.h - 2, 12)
    P.fill_outline(ctx, rgb(0xB5773A), rgb(0x5A3218), 3)
    P.rounded_rect(ctx, 9, 9, c.w - 18, c.h - 18, 8)
    P.fill_flat(ctx, rgb(0x1F4A32))


@painter("IMAGE_WORKSTATION_EXAMPLE")
def workstation_example(ctx, c):
    draw_named(ctx, "IMAGE_CONVEYOR_WORKTABLE", (c.w - 112 * 0.8) / 2, 6, 0, 0.8)
    for k, name in enumerate(("IMAGE_BOTTOMBUN", "IMAGE_BEEFPATTY", "IMAGE_LETTUCE", "IMAGE_TOPBUN")):
        item(ctx, name, c.w / 2, 44 - k * 8, 1.0)


# The restaurant looks' belts --------------------------------------------------------------------------------------------

# The belt tracks of the looks: control points as the layouts' spline files give them.
# The belt tracks by letter (belt_a is "a"), from the same table that writes the game's track files.
BELTS = {name[len("belt_"):]: points for name, points in belts.read(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "art", "belts.txt"))}
BELT_OF_LOOK = {"diner": "a", "boardwalk": "a", "pagoda": "a", "city": "b", "beachhut": "b", "saloon": "c",
                "sportsbar": "c", "spaceship": "c"}


def natural_spline(values):
    """Second derivatives of a natural cubic spline through values at unit spacing."""
    n = len(values)
    if n < 3:
        return [0.0] * n
    a = [0.0] * n
    b = [0.0] * n
    c = [0.0] * n
    d = [0.0] * n
    for i in range(1, n - 1):
        a[i], b[i], c[i] = 1.0, 4.0, 1.0
        d[i] = 6.0 * (values[i + 1] - 2 * values[i] + values[i - 1])
    b[0] = b[n - 1] = 1.0
    for i in range(1, n):
        if b[i - 1] == 0:
            continue
        m = a[i] / b[i - 1]
        b[i] -= m * c[i - 1]
        d[i] -= m * d[i - 1]
    m2 = [0.0] * n
    for i in range(n - 1, -1, -1):
        m2[i] = (d[i] - (c[i] * m2[i + 1] if i + 1 < n else 0)) / b[i]
    return m2


def belt_points(ctrl, step=0.05):
    xs = [p[0] for p in ctrl]
    ys = [p[1] for p in ctrl]
    mx, my = natural_spline(xs), natural_spline(ys)
    pts = []
    for i in range(len(ctrl) - 1):
        t = 0.0
        while t < 1.0:
            def f(v, m):
                return (1 - t) * v[i] + t * v[i + 1] + ((1 - t) ** 3 - (1 - t)) * m[i] / 6.0 + (t ** 3 - t) * m[i + 1] / 6.0
            pts.append((f(xs, mx), f(ys, my)))
            t += step
    pts.append(ctrl[-1])
    return pts
