"""Painters of the screens: the level map with its places and animations, the main menu and its neon sign,
the challenge and relax screen, the hall of fame, and the touch-layout pictures.

Neon signs are drawn once in screen coordinates by a function that knows which parts are lit; the lit sign
and each dark part are that same drawing seen through their own rectangles, so a dark part covers its lit
part exactly.
"""

import math

import cairo

import icons
import paint as P
from paint import rgb
from painters import painter

SEA = rgb(0x4AA8D8)
LAND = rgb(0x8CCB6A)
SAND = rgb(0xF0DCA0)
WOOD = rgb(0xB5773A)
NEON_PINK = rgb(0xFF5FF4)
NEON_BLUE = rgb(0x5AE8FF)
NEON_YELLOW = rgb(0xFFE94A)
BOARD = rgb(0x1E2436)


def in_frame(ctx, c, ox, oy):
    """Moves drawing into screen coordinates for a picture drawn at (ox, oy)."""
    ctx.translate(-ox, -oy)


def neon(ctx, path, colour, lit, width=6):
    """Strokes path (a function drawing a path) as a neon tube."""
    if lit:
        for w, a in ((width * 3.2, 0.18), (width * 2, 0.3)):
            path(ctx)
            P.stroke(ctx, colour, w, a)
        path(ctx)
        P.stroke(ctx, colour, width)
        path(ctx)
        P.stroke(ctx, (1, 1, 1), width * 0.35, 0.9)
    else:
        path(ctx)
        P.stroke(ctx, P.mix(colour, (0.25, 0.25, 0.3), 0.75), width)
        path(ctx)
        P.stroke(ctx, (0.12, 0.12, 0.15), width * 0.35)


def icon_path(kind, cx, cy, size):
    """A neon path made of a pictogram's outline."""
    def draw(ctx):
        ctx.save()
        ctx.translate(cx, cy)
        s = size / 100.0
        ctx.scale(s, s)
        _OUTLINES[kind](ctx)
        ctx.restore()
    return draw


def _o_burger(ctx):
    ctx.move_to(-44, -6)
    ctx.curve_to(-44, -50, 44, -50, 44, -6)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.move_to(-48, 6)
    ctx.curve_to(-30, -2, -12, 14, 0, 4)
    ctx.curve_to(12, -4, 30, 14, 48, 6)
    P.rounded_rect(ctx, -44, 18, 88, 22, 10)


def _o_cup(ctx):
    ctx.move_to(-28, -30)
    ctx.line_to(28, -30)
    ctx.line_to(20, 44)
    ctx.line_to(-20, 44)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.move_to(6, -30)
    ctx.line_to(18, -54)
    ctx.new_sub_path()
    ctx.move_to(-24, -4)
    ctx.line_to(24, -4)


def _o_star(ctx):
    P.star(ctx, 0, 4, 46, 20)


def _o_stopwatch(ctx):
    ctx.arc(0, 6, 38, 0, 2 * math.pi)
    ctx.new_sub_path()
    ctx.move_to(0, 6)
    ctx.line_to(14, -16)
    ctx.new_sub_path()
    ctx.move_to(-8, -44)
    ctx.line_to(8, -44)


def _o_palm(ctx):
    ctx.move_to(-4, 46)
    ctx.curve_to(-4, 10, 4, -10, 0, -26)
    for a in (-150, -110, -70, -30, 10):
        r = math.radians(a)
        ctx.move_to(0, -26)
        ctx.curve_to(20 * math.cos(r), -26 + 30 * math.sin(r) - 10, 44 * math.cos(r), -26 + 40 * math.sin(r) + 10,
                     48 * math.cos(r), -26 + 44 * math.sin(r) + 22)


def _o_sun(ctx):
    ctx.arc(0, 0, 24, 0, 2 * math.pi)
    for k in range(8):
        a = k * math.pi / 4
        ctx.move_to(32 * math.cos(a), 32 * math.sin(a))
        ctx.line_to(46 * math.cos(a), 46 * math.sin(a))


def _o_trophy(ctx):
    ctx.move_to(-30, -40)
    ctx.line_to(30, -40)
    ctx.curve_to(30, 0, 10, 10, 0, 12)
    ctx.curve_to(-10, 10, -30, 0, -30, -40)
    ctx.close_path()
    ctx.new_sub_path()
    ctx.move_to(0, 12)
    ctx.line_to(0, 30)
    ctx.new_sub_path()
    ctx.move_to(-22, 36)
    ctx.line_to(22, 36)


def _o_crown(ctx):
    ctx.move_to(-40, 30)
    ctx.line_to(-44, -24)
    ctx.line_to(-20, 0)
    ctx.line_to(0, -36)
    ctx.line_to(20, 0)
    ctx.line_to(44, -24)
    ctx.line_to(40, 30)
    ctx.close_path()


def _o_heart(ctx):
    P.heart(ctx, 0, 4, 80)


_OUTLINES = {"burger": _o_burger, "cup": _o_cup, "star": _o_star, "stopwatch": _o_stopwatch, "palm": _o_palm,
             "sun": _o_sun, "trophy": _o_trophy, "crown": _o_crown, "heart": _o_heart}


def wave_path(x0, x1, y, amp=6, step=24):
    def draw(ctx):
        ctx.move_to(x0, y)
        x = x0
        k = 0
        while x < x1:
            ctx.curve_to(x + step / 3.0, y - amp * (1 if k % 2 == 0 else -1), x + 2 * step / 3.0,
                         y - amp * (1 if k % 2 == 0 else -1), x + step, y)
            x += step
            k += 1
    return draw


# Main menu sign: left part at (103, 10) 372x140, right part at (481, 3) 216x150 (screen coordinates)


def main_menu_sign(ctx, lit_left, lit_right):
    P.rounded_rect(ctx, 112, 6, 580, 150, 20)
    P.fill_outline(ctx, BOARD, rgb(0x404860), 4, shade=False)
    neon(ctx, icon_path("burger", 190, 84, 110), NEON_YELLOW, lit_left)
    neon(ctx, icon_path("star", 300, 80, 70), NEON_PINK, lit_left)
    neon(ctx, wave_path(360, 456, 84, 10, 32), NEON_BLUE, lit_left)
    neon(ctx, icon_path("cup", 560, 84, 100), NEON_BLUE, lit_right)
    neon(ctx, icon_path("heart", 640, 72, 54), NEON_PINK, lit_right)


@painter("IMAGE_MM_MERVALE_ON")
def mm_sign(ctx, c):
    in_frame(ctx, c, 107, 0)
    main_menu_sign(ctx, True, True)


@painter("IMAGE_MM_DARK_B")
def mm_sign_dark_left(ctx, c):
    in_frame(ctx, c, 103, 10)
    main_menu_sign(ctx, False, True)


@painter("IMAGE_MM_DARK_S")
def mm_sign_dark_right(ctx, c):
    in_frame(ctx, c, 481, 3)
    main_menu_sign(ctx, True, False)


def wall(ctx, w, h, colour, stripe=None):
    P.vertical_gradient(ctx, 0, 0, w, h, P.lighter(colour, 0.1), P.darker(colour, 0.15))
    if stripe:
        for x in range(0, w, 40):
            ctx.rectangle(x, 0, 20, h)
            P.fill_flat(ctx, stripe, 0.25)


@painter("IMAGE_MM2?_BACKGROUND")
def mm_background(ctx, c):
    w, h = c.w, c.h
    wall(ctx, w, h, rgb(0xB8362E), rgb(0xF4E0C0))
    # checkered dado, the menu board in the middle and a hook for the ribbons on the right
    for x in range(0, w, 20):
        for y in range(540, h, 20):
            if (x // 20 + y // 20) % 2 == 0:
                ctx.rectangle(x, y, 20, 20)
                P.fill_flat(ctx, rgb(0x202020))
            else:
                ctx.rectangle(x, y, 20, 20)
                P.fill_flat(ctx, rgb(0xF4F4F4))
    P.rounded_rect(ctx, 240, 126, 320, 480, 18)
    P.fill_outline(ctx, WOOD, rgb(0x5A3218), 4)
    P.rounded_rect(ctx, 256, 142, 288, 460, 10)
    P.fill_flat(ctx, rgb(0x1F4A32))
    # the name plate: the player's name and the change-player line are written in brown, which the green board
    # would swallow
    P.rounded_rect(ctx, 284, 185, 232, 52, 10)
    P.fill_outline(ctx, rgb(0xFFF3D6), rgb(0x8A4A1E), 2.5, shade=False)
    for x in (600, 680):
        P.ellipse(ctx, x, 282, 6, 6)
        P.fill_outline(ctx, rgb(0xC0C0C8))
    P.rounded_rect(ctx, 100, 0, 600, 166, 24)
    P.fill_flat(ctx, rgb(0x000000), 0.2)


@painter("IMAGE_MM_LOCK")
def mm_lock(ctx, c):
    icons.draw(ctx, "lock", c.w / 2, c.h / 2, c.h - 2, rgb(0xF2C21A))


@painter("IMAGE_MM_WELCOME(BACK)?")
def mm_welcome(ctx, c):
    back = c.match.group(1)
    w, h = c.w, c.h
    P.rounded_rect(ctx, 4, 4, w - 8, h - 8, 14)
    P.fill_outline(ctx, rgb(0xF6C45A), rgb(0x8A4A1E), 2.5)
    icons.draw(ctx, "hand", w / 2 - (24 if back else 0), h / 2, h - 14, rgb(0xF6D2B0), rgb(0x5A3A2A))
    if back:
        icons.draw(ctx, "heart", w / 2 + 26, h / 2, h - 18, rgb(0xE8413A))
    for s in (-1, 1):
        P.star(ctx, w / 2 + s * 76, h / 2, 8, 3)
        P.fill_flat(ctx, rgb(0xFFFFFF))


@painter("IMAGE_MM_BB_(LEFT|RIGHT)")
def mm_board_foot(ctx, c):
    w, h = c.w, c.h
    P.rounded_rect(ctx, 6, 0, w - 12, h - 10, 4)
    P.fill_outline(ctx, WOOD, rgb(0x5A3218), 2)
    P.rounded_rect(ctx, 0, h - 14, w, 12, 4)
    P.fill_outline(ctx, P.darker(WOOD, 0.2), rgb(0x5A3218), 2)
    icons.draw(ctx, "burger" if c.match.group(1) == "LEFT" else "cup", w / 2, (h - 10) / 2, w - 14)


@painter("IMAGE_MM_LINE")
def mm_line(ctx, c):
    P.rounded_rect(ctx, 0, 0.5, c.w, c.h - 1, 1.5)
    P.fill_flat(ctx, rgb(0xF6C45A))


@painter("IMAGE_MM2_(MERVALE_ON|VESK_ON|SIGN|SIGNBUTTONOVERLAY)")
def mm2_sign(ctx, c):
    kind = c.match.group(1)
    w, h = c.w, c.h
    if kind == "SIGNBUTTONOVERLAY":
        P.rounded_rect(ctx, 4, 4, w - 8, h - 8, 20)
        P.stroke(ctx, NEON_PINK, 4, 0.6)
        return
    P.rounded_rect(ctx, 2, 2, w - 4, h - 4, 16)
    P.fill_outline(ctx, BOARD, rgb(0x404860), 3, shade=False)
    if kind != "SIGN":
        neon(ctx, icon_path("burger" if kind == "MERVALE_ON" else "cup", w / 2, h / 2, h * 0.7), NEON_YELLOW, True)


@painter("IMAGE_MM2_HD_(ON|OFF)")
def mm2_hd(ctx, c):
    on = c.match.group(1) == "ON"
    P.rounded_rect(ctx, 2, 2, c.w - 4, c.h - 4, c.h / 2 - 2)
    P.fill_outline(ctx, rgb(0x4CB85A) if on else rgb(0x909090))
    P.ellipse(ctx, c.w - 16 if on else 16, c.h / 2, c.h / 2 - 5, c.h / 2 - 5)
    P.fill_outline(ctx, (1, 1, 1))


# The level map ---------------------------------------------------------------------------------------------------------

MARKERS = [
    [(540, 490), (562, 471), (548, 446), (534, 424), (540, 401), (576, 405), (609, 412), (647, 413), (679, 399), (690, 374)],
    [(581, 284), (581, 261), (618, 254), (659, 249), (696, 242), (727, 230), (731, 203), (703, 187), (677, 178), (639, 174)],
    [(486, 121), (456, 116), (422, 114), (389, 113), (357, 117), (326, 123), (299, 131), (277, 143), (260, 159), (248, 178)],
    [(287, 300), (317, 311), (354, 312), (383, 298), (387, 273), (377, 249), (366, 224), (360, 202), (381, 185), (416, 180)],
    [(477, 301), (466, 324), (447, 347), (423, 369), (398, 388), (369, 405), (337, 422), (307, 439), (275, 452), (244, 465)],
    [(138, 500), (105, 504), (69, 501), (39, 486), (23, 466), (17, 444), (15, 421), (19, 398), (32, 379), (54, 363)],
    [(51, 276), (50, 254), (54, 230), (83, 223), (115, 231), (150, 229), (145, 204), (105, 201), (71, 193), (55, 174)],
    [(73, 53), (102, 42), (133, 34), (165, 29), (197, 25), (229, 23), (261, 22), (294, 23), (328, 25), (362, 27)],
]


def map_sign(ctx, lit_left, lit_right):
    """The diner's neon sign on the map: two halves at (436, 408) and (471, 417), 40x18 each."""
    neon(ctx, icon_path("burger", 456, 417, 16), NEON_YELLOW, lit_left, 2.2)
    neon(ctx, icon_path("star", 491, 426, 15), NEON_PINK, lit_right, 2.2)


def land(ctx, pts, colour=LAND):
    ctx.move_to(*pts[0])
    n = len(pts)
    for i in range(n):
        p0, p1 = pts[i], pts[(i + 1) % n]
        mx, my = (p0[0] + p1[0]) / 2.0, (p0[1] + p1[1]) / 2.0
        ctx.curve_to(p0[0], p0[1], p0[0], p0[1], mx, my)
    ctx.close_path()
    P.fill_outline(ctx, colour, P.darker(colour, 0.35), 2.5)


LAND_SHAPES = [
    [(215, 180), (310, 105), (515, 88), (745, 135), (775, 300), (750, 500), (610, 540), (455, 500), (345, 455),
     (240, 390), (205, 285)],
    [(0, 360), (50, 366), (110, 430), (140, 475), (130, 515), (50, 528), (0, 515)],
    [(20, 172), (115, 180), (160, 225), (150, 270), (80, 288), (30, 270)],
]


def on_land(x, y):
    """Whether a point lies on one of the map's green areas (their outlines taken as polygons)."""
    for pts in LAND_SHAPES:
        inside = False
        n = len(pts)
        for i in range(n):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / float(y1 - y0):
                inside = not inside
        if inside:
            return True
    return False


@painter("IMAGE_MAP_BACKGROUND")
def map_background(ctx, c):
    w, h = c.w, c.h
    P.vertical_gradient(ctx, 0, 0, w, h, rgb(0x3A98D0), rgb(0x5AB8E0))
    # the space band along the top where stage 8 leads
    P.vertical_gradient(ctx, 0, 0, w, 70, rgb(0x10143A), rgb(0x2A3A7A))
    rng = P.Rng(7)
    for k in range(60):
        P.ellipse(ctx, rng.uniform(0, w), rng.uniform(2, 64), 1.2, 1.2)
        P.fill_flat(ctx, (1, 1, 1), rng.uniform(0.4, 1.0))
    # the mainland and the islands
    land(ctx, [(190, 170), (300, 90), (520, 70), (760, 120), (795, 300), (770, 520), (600, 560), (440, 520),
               (330, 470), (220, 400), (180, 280)], SAND)
    land(ctx, LAND_SHAPES[0])
    land(ctx, [(0, 340), (60, 350), (120, 420), (160, 470), (150, 530), (60, 545), (0, 530)], SAND)
    land(ctx, LAND_SHAPES[1])
    land(ctx, [(10, 160), (120, 170), (175, 220), (165, 280), (80, 300), (20, 280)], SAND)
    land(ctx, LAND_SHAPES[2])
    # the trail joining the markers in level order
    ctx.set_dash([2, 6])
    first = True
    for stage in MARKERS:
        for x, y in stage:
            if first:
                ctx.move_to(x + 12, y + 7)
                first = False
            else:
                ctx.line_to(x + 12, y + 7)
    P.stroke(ctx, rgb(0x8A5A2A), 3)
    ctx.set_dash([])
    # empty lots where the places of later stages will stand
    for x, y, wd, ht in ((600, 300, 160, 100), (520, 110, 120, 80), (220, 220, 150, 100), (410, 205, 90, 70)):
        P.ellipse(ctx, x + wd / 2, y + ht / 2, wd / 2, ht / 2)
        P.fill_flat(ctx, rgb(0xC8A878), 0.5)
    # trees on the land, clear of the trail, the places and the panels
    keep_clear = [(x + 12, y + 7, 22) for stage in MARKERS for x, y in stage]
    keep_clear += [(680, 350, 90), (580, 150, 70), (295, 270, 85), (455, 240, 55), (470, 430, 75), (715, 515, 90),
                   (136, 317, 80), (233, 495, 80), (488, 45, 100)]
    rng = P.Rng(23)
    placed = 0
    while placed < 70:
        x, y = rng.uniform(10, w - 10), rng.uniform(80, h - 40)
        if any((x - cx) ** 2 + (y - cy) ** 2 < r * r for cx, cy, r in keep_clear):
            continue
        if not on_land(x, y):
            continue
        P.ellipse(ctx, x, y + 6, 6, 2.5)
        P.fill_flat(ctx, rgb(0x3A6A2A), 0.4)
        P.ellipse(ctx, x, y, 6, 7)
        P.fill_outline(ctx, rgb(0x3E9A4A), rgb(0x1A4A1A), 1.2)
        placed += 1
    for k in range(30):
        x, y = rng.uniform(10, w - 10), rng.uniform(90, h - 10)
        if on_land(x, y) or (x > 630 and y > 460):
            continue
        wave_path(x, x + 24, y, 2, 12)(ctx)
        P.stroke(ctx, (1, 1, 1), 1.5, 0.6)
    # the home diner with its lit sign
    P.rounded_rect(ctx, 420, 398, 112, 66, 8)
    P.fill_outline(ctx, rgb(0xE8413A), rgb(0x6A1A14), 2.5)
    P.rounded_rect(ctx, 430, 404, 92, 34, 6)
    P.fill_flat(ctx, BOARD)
    for k in range(5):
        ctx.rectangle(428 + k * 20, 444, 14, 14)
        P.fill_flat(ctx, rgb(0xFFE98A))
    map_sign(ctx, True, True)
    # the info panel at the lower right
    P.rounded_rect(ctx, 640, 474, 154, 84, 12)
    P.fill_outline(ctx, rgb(0xFFF3D6), rgb(0x8A4A1E), 3, shade=False)
    icons.draw(ctx, "coin", 656, 490, 20, rgb(0xF2C21A))
    icons.draw(ctx, "flag", 778, 540, 18, rgb(0xE8413A))


@painter("IMAGE_MAP_DINER_(MERVALE|VESK)_OFF")
def map_sign_dark(ctx, c):
    left = c.match.group(1) == "MERVALE"
    in_frame(ctx, c, 436 if left else 471, 408 if left else 417)
    P.rounded_rect(ctx, 430, 404, 92, 34, 6)
    P.fill_flat(ctx, BOARD)
    map_sign(ctx, not left, left)


def building(ctx, x, y, w, h, wall_colour, roof_colour, roof="flat"):
    P.rounded_rect(ctx, x, y, w, h, 3)
    P.fill_outline(ctx, wall_colour, P.darker(wall_colour, 0.5), 2)
    if roof == "gable":
        P.polygon(ctx, [(x - 6, y + 2), (x + w / 2, y - h * 0.45), (x + w + 6, y + 2)])
        P.fill_outline(ctx, roof_colour, P.darker(roof_colour, 0.5), 2)
    elif roof == "flat":
        P.rounded_rect(ctx, x - 3, y - 6, w + 6, 8, 3)
        P.fill_outline(ctx, roof_colour, P.darker(roof_colour, 0.5), 2)


def windows(ctx, x, y, cols, rows, dx, dy, colour=rgb(0x2A3050)):
    for i in range(cols):
        for j in range(rows):
            ctx.rectangle(x + i * dx, y + j * dy, dx * 0.5, dy * 0.55)
            P.fill_flat(ctx, colour)


@painter("IMAGE_MAP_(BW_)?(SALOON|CITY|BOARDWALK|SPORTSBAR|BEACH|JAPAN)")
def map_region(ctx, c):
    bw, kind = c.match.groups()
    w, h = c.w, c.h
    if kind == "SALOON":
        P.ellipse(ctx, w / 2, h - 34, w / 2 - 4, 30)
        P.fill_flat(ctx, rgb(0xE8C888))
        building(ctx, 50, 40, 100, 70, rgb(0xB5773A), rgb(0x7A4A1E), "flat")
        P.rounded_rect(ctx, 40, 28, 120, 18, 3)
        P.fill_outline(ctx, rgb(0x9A5A2A))
        for x in (86, 106):
            P.rounded_rect(ctx, x, 78, 16, 26, 2)
            P.fill_outline(ctx, rgb(0xE8C888))
        for x in (20, 178):
            P.rounded_rect(ctx, x - 5, 60, 10, 50, 5)
            P.fill_outline(ctx, rgb(0x4CB85A))
            P.rounded_rect(ctx, x - 14, 72, 10, 5, 2.5)
            P.fill_outline(ctx, rgb(0x4CB85A))
    elif kind == "CITY":
        # buildings whose windows sit where the 32 city lights are drawn
        for x, top, wd in ((2, 40, 22), (30, 14, 28), (60, 26, 26), (88, 8, 22), (104, 18, 24), (126, 36, 22)):
            building(ctx, x, top, wd, h - top - 4, rgb(0x8A9AB8), rgb(0x5A6A88), "flat")
        for pts in ((63, 39), (73, 41), (53, 36), (73, 70), (64, 81), (55, 68), (64, 54), (52, 23), (72, 25), (85, 52),
                    (93, 31), (99, 49), (92, 72), (93, 19), (101, 16), (9, 59), (41, 61), (47, 53), (39, 46), (41, 34),
                    (45, 29), (110, 31), (122, 33), (116, 39), (110, 44), (119, 52), (107, 55), (119, 65), (114, 64),
                    (114, 70), (119, 77), (107, 73)):
            ctx.rectangle(pts[0], pts[1], 4, 5)
            P.fill_flat(ctx, rgb(0x2A3050))
    elif kind == "BOARDWALK":
        P.rounded_rect(ctx, 4, h - 40, w - 8, 14, 3)
        P.fill_outline(ctx, WOOD)
        for x in range(14, w - 8, 24):
            ctx.rectangle(x, h - 26, 5, 24)
            P.fill_flat(ctx, P.darker(WOOD, 0.3))
        P.ellipse(ctx, 140, 60, 46, 46)
        P.stroke(ctx, rgb(0xE8413A), 4)
        for k in range(8):
            a = k * math.pi / 4
            P.line(ctx, 140, 60, 140 + 46 * math.cos(a), 60 + 46 * math.sin(a), rgb(0xE8413A), 2)
            P.ellipse(ctx, 140 + 46 * math.cos(a), 60 + 46 * math.sin(a), 5, 4)
            P.fill_outline(ctx, rgb(0xF2D22E), width=1)
        P.polygon(ctx, [(130, 62), (150, 62), (164, h - 40), (116, h - 40)])
        P.fill_outline(ctx, rgb(0xC0C0C8))
        building(ctx, 20, 70, 70, 48, rgb(0xF4E4C0), rgb(0x3A8AD0), "gable")
    elif kind == "SPORTSBAR":
        P.ellipse(ctx, w / 2, h - 36, w / 2 - 4, 30)
        P.fill_outline(ctx, rgb(0x3E9A4A))
        P.ellipse(ctx, w / 2, h - 36, w / 2 - 22, 16)
        P.fill_flat(ctx, rgb(0x6ACB6A))
        building(ctx, 28, 16, 64, 44, rgb(0x2E6AD0), rgb(0xF28A24), "flat")
        P.line(ctx, 20, 0, 20, 30, rgb(0x606060), 2)
    elif kind == "BEACH":
        P.ellipse(ctx, w / 2, h - 30, w / 2 - 4, 26)
        P.fill_flat(ctx, SAND)
        building(ctx, 50, 48, 66, 44, rgb(0xC8A060), rgb(0xE8D090), "gable")
        for x in (22, 140):
            icons.draw(ctx, "palm", x, 56, 60, rgb(0x4CB85A))
    elif kind == "JAPAN":
        P.ellipse(ctx, w / 2, h - 22, w / 2 - 4, 20)
        P.fill_outline(ctx, LAND)
        icons.draw(ctx, "pagoda", w / 2 + 6, 48, 84, rgb(0xC0302A), rgb(0x4A0A0A))
    if bw:
        # the grey picture of a place not yet reached
        P.desaturate(ctx, c.w, c.h)


@painter("IMAGE_MAP_UFO")
def map_ufo(ctx, c):
    icons.draw(ctx, "saucer", c.w / 2, c.h / 2 + 4, c.w * 0.95, rgb(0x9AA6B8), rgb(0x3A4658))


@painter("IMAGE_MAP_UFO_LIGHT")
def map_ufo_light(ctx, c):
    for k in range(7):
        x = 6 + k * (c.w - 12) / 6.0
        lit = k == c.i
        P.ellipse(ctx, x, c.h / 2, 3.5, 3)
        P.fill_flat(ctx, rgb(0xFFF27A) if lit else rgb(0xFF8A3A), 1.0 if lit else 0.5)


@painter("IMAGE_MAP_MOTHERSHIP_ANIM")
def mothership(ctx, c):
    w, h = c.w, c.h
    bob = math.sin(c.i * math.pi / 3) * 3
    ctx.move_to(30, 30 + bob)
    ctx.curve_to(40, -6 + bob, w - 40, -6 + bob, w - 30, 30 + bob)
    ctx.close_path()
    P.fill_outline(ctx, rgb(0x9FE6F0))
    P.ellipse(ctx, w / 2, 34 + bob, w / 2 - 4, 14)
    P.fill_outline(ctx, rgb(0x7A86A0))
    for k in range(8):
        x = 22 + k * (w - 44) / 7.0
        P.ellipse(ctx, x, 36 + bob, 4, 3)
        P.fill_flat(ctx, rgb(0xFFE14A) if (k + c.i) % 2 else rgb(0xFF6A3A))


@painter("IMAGE_MAP_MOTHERSHIP_SHADOW")
def mothership_shadow(ctx, c):
    P.soft_ellipse(ctx, c.w / 2, c.h / 2, c.w / 2 - 2, c.h / 2 - 2, (0.05, 0.08, 0.2), 0.45)


@painter("IMAGE_MAP_SPACEPATH")
def space_path(ctx, c):
    rng = P.Rng(3)
    for k in range(26):
        x = 8 + k * (c.w - 16) / 25.0
        y = 40 - 24 * math.sin(k / 25.0 * math.pi * 0.9)
        P.star(ctx, x, y, 4 + rng.uniform(0, 2), 1.8)
        P.fill_flat(ctx, rgb(0xFFF27A), 0.9)


@painter("IMAGE_MAP_PIPS")
def map_pip(ctx, c):
    colour = [rgb(0xFFFFFF), rgb(0xFFE94A), rgb(0xF28A24)][c.i]
    P.ellipse(ctx, c.w / 2, c.h / 2, c.w / 2 - 2, c.h / 2 - 1.5)
    P.fill_outline(ctx, colour, rgb(0x3A2A10), 1.5)


@painter("IMAGE_MAP_STAR_PIPS_(RED|GOLD)")
def map_star_pip(ctx, c):
    base = rgb(0xE8413A) if c.match.group(1) == "RED" else rgb(0xF2C21A)
    colour = [base, P.lighter(base, 0.45), P.darker(base, 0.2)][c.i]
    P.star(ctx, c.w / 2, c.h / 2 + 1, c.w / 2 - 1, c.w / 5)
    P.fill_outline(ctx, colour)


@painter("IMAGE_MAP_DIALOG")
def map_dialog(ctx, c):
    w, h = c.w, c.h
    P.rounded_rect(ctx, 2, 2, w - 4, h - 4, 28)
    P.fill_outline(ctx, rgb(0xFFF3D6), rgb(0x8A4A1E), 4, shade=False)
    # The title stands on the paper below the band: its baseline is 41 under a best score and 51 without one.
    P.rounded_rect(ctx, 10, 10, w - 20, 17, 8)
    P.fill_flat(ctx, rgb(0xF6C45A))


@painter("IMAGE_MAP_(DINER|PAGODA|TIKI)_WAVES")
def map_waves(ctx, c):
    t = c.i / float(c.n)
    for k in range(2):
        wave_path(-10 + t * 20 + k * 6, c.w + 10, 6 + k * 8, 3, 14)(ctx)
        P.stroke(ctx, (1, 1, 1), 2, 0.8 - 0.3 * k)


@painter("IMAGE_MAP_BOARDWALK_FISH")
def map_fish(ctx, c):
    a = -1.2 + 2.4 * c.t
    x = c.w / 2 + 8 * math.sin(a)
    y = c.h - 6 - 16 * math.cos(a * 0.8)
    ctx.translate(x, y)
    ctx.rotate(a)
    P.ellipse(ctx, 0, 0, 8, 4)
    P.fill_outline(ctx, rgb(0xF28A24))
    P.polygon(ctx, [(-7, 0), (-12, -4), (-12, 4)])
    P.fill_outline(ctx, rgb(0xF28A24))


@painter("IMAGE_MAP_PAGODA_LANTERNS")
def map_lanterns(ctx, c):
    for k in range(3):
        x = 7 + k * 13
        sway = math.sin(c.i * 0.8 + k) * 1.5
        P.line(ctx, x, 0, x + sway, 5, rgb(0x3A2A10), 1)
        P.ellipse(ctx, x + sway, 11, 5, 6)
        P.fill_outline(ctx, rgb(0xE8413A) if (c.i + k) % 2 else rgb(0xFF7A5A), width=1)


@painter("IMAGE_MAP_SPORTS_FLAG")
def map_flag(ctx, c):
    P.line(ctx, 2, 2, 2, c.h, rgb(0x505050), 1.5)
    ctx.move_to(3, 2)
    for x in range(3, c.w, 3):
        ctx.line_to(x, 4 + math.sin(x * 0.4 + c.i * 1.2) * 2)
    for x in range(c.w - 1, 2, -3):
        ctx.line_to(x, 12 + math.sin(x * 0.4 + c.i * 1.2) * 2)
    ctx.close_path()
    P.fill_outline(ctx, rgb(0xF28A24), width=1)


@painter("IMAGE_MAP_TIKI_TORCH")
def map_torch(ctx, c):
    P.line(ctx, c.w / 2, 12, c.w / 2, c.h, rgb(0x8A5A2A), 2.5)
    flick = 1 + 0.2 * math.sin(c.i * 2.1)
    ctx.move_to(c.w / 2 - 4, 12)
    ctx.curve_to(c.w / 2 - 5, 5, c.w / 2, 2 / flick, c.w / 2 + (c.i % 2), 0)
    ctx.curve_to(c.w / 2 + 1, 4, c.w / 2 + 5, 6, c.w / 2 + 4, 12)
    ctx.close_path()
    P.fill_outline(ctx, rgb(0xFFB43A), rgb(0xE8413A), 1)


@painter("IMAGE_MAP_TUMBLEWEED")
def map_tumbleweed(ctx, c):
    x = 10 + (c.w - 20) * c.t
    y = c.h - 11 - abs(math.sin(c.i * 0.9)) * 6
    ctx.translate(x, y)
    ctx.rotate(c.i * 0.8)
    for k in range(6):
        P.ellipse(ctx, 0, 0, 9, 4)
        P.stroke(ctx, rgb(0xA88A4A), 1.2)
        ctx.rotate(math.pi / 6)


@painter("IMAGE_MAP_CITYLIGHT([1-5])")
def map_city_light(ctx, c):
    colour = [rgb(0xFFE98A), rgb(0xFFD05A), rgb(0xFFF4C0), rgb(0xA8E0FF), rgb(0xFFB46A)][int(c.match.group(1)) - 1]
    ctx.rectangle(0, 0, c.w, c.h)
    P.fill_flat(ctx, colour)


@painter("IMAGE_MAP_(MENUBUTTON|INFOAREA)_OVERLAY")
def map_overlay(ctx, c):
    P.rounded_rect(ctx, 2, 2, c.w - 4, c.h - 4, 8)
    P.fill_flat(ctx, (1, 1, 1), 0.35)


# Challenge and relax screen --------------------------------------------------------------------------------------------------

PANELS = [(49, 158), (226, 158), (403, 158), (580, 158), (49, 347), (226, 347), (403, 347), (580, 347)]
PLACES = ["burger", "hat", "buildings", "wheel", "ball", "palm", "pagoda", "saucer"]


@painter("IMAGE_MODE_BACKGROUND")
def mode_background(ctx, c):
    wall(ctx, c.w, c.h, rgb(0x2E4A7A), rgb(0x5A7AB0))
    ctx.rectangle(0, 540, c.w, 60)
    P.fill_flat(ctx, rgb(0x3A2A1A))
    # closed frames where the panels of levels not yet open would stand
    for x, y in PANELS:
        P.rounded_rect(ctx, x + 4, y + 4, 160, 176, 14)
        P.fill_outline(ctx, rgb(0x1E2E4A), rgb(0x101828), 3, shade=False)
        icons.draw(ctx, "lock", x + 84, y + 92, 56, rgb(0x5A6A88), rgb(0x101828))
    P.rounded_rect(ctx, 120, 0, 560, 118, 20)
    P.fill_flat(ctx, (0, 0, 0), 0.25)


@painter("IMAGE_MODE_(DINER|SALOON|CITY|BOARDWALK|SPORTSBAR|BEACHHUT|PAGODA|SPACESHIP)")
def mode_place(ctx, c):
    order = ["DINER", "SALOON", "CITY", "BOARDWALK", "SPORTSBAR", "BEACHHUT", "PAGODA", "SPACESHIP"]
    k = order.index(c.match.group(1))
    colours = [rgb(0xE8413A), rgb(0xB5773A), rgb(0x5A6A88), rgb(0x3A8AD0), rgb(0x2E9A4A), rgb(0xF2A640), rgb(0xC0302A),
               rgb(0x7A5AD0)]
    P.rounded_rect(ctx, 1, 1, c.w - 2, c.h - 2, c.h / 2 - 1)
    P.fill_outline(ctx, colours[k])
    icons.draw(ctx, PLACES[k], c.w / 2, c.h / 2, c.h - 8, (1, 1, 1))
    for s in (-1, 1):
        P.star(ctx, c.w / 2 + s * (c.w / 2 - 12), c.h / 2, 5, 2)
        P.fill_flat(ctx, rgb(0xFFE98A))


@painter("IMAGE_MODE_SERVED_ICON(_BIG)?")
def served_icon(ctx, c):
    icons.draw(ctx, "person", c.w / 2, c.h / 2, min(c.w, c.h), rgb(0xAB4D0F))


@painter("IMAGE_MODE_MENU_UNLOCKED(_BLANK)?")
def mode_panel(ctx, c):
    blank = c.match.group(1)
    w, h = c.w, c.h
    P.rounded_rect(ctx, 2, 2, w - 4, h - 4, 16)
    P.fill_outline(ctx, rgb(0xFFF3D6), rgb(0x8A4A1E), 3, shade=False)
    P.rounded_rect(ctx, 10, 6, w - 20, 44, 10)
    P.fill_flat(ctx, rgb(0xF6E0B0))
    if not blank:
        icons.draw(ctx, "coin", 18, 60, 14, rgb(0xF2C21A))


@painter("IMAGE_MODE_LOCK")
def mode_lock(ctx, c):
    P.rounded_rect(ctx, 2, 2, c.w - 4, c.h - 4, 16)
    P.fill_outline(ctx, rgb(0x5A6A88), rgb(0x202838), 3, shade=False)
    icons.draw(ctx, "lock", c.w / 2, c.h / 2, 70, rgb(0xF2C21A))


@painter("IMAGE_MODE_BESTSCORE")
def mode_best(ctx, c):
    icons.draw(ctx, "trophy", c.w / 2, c.h / 2, c.h - 1, rgb(0xF2C21A))
    for s in (-1, 1):
        P.line(ctx, c.w / 2 + s * 14, c.h / 2, c.w / 2 + s * 50, c.h / 2, rgb(0xAB4D0F), 2)


def mode_sign(ctx, which, lit_left, lit_right):
    """The neon signs of the challenge (left part at (146, 0), right at (455, 4)) and relax screens (left at
    (204, 2), right at (400, 2))."""
    if which == "CHALLENGE":
        P.rounded_rect(ctx, 150, 4, 500, 100, 18)
        P.fill_outline(ctx, BOARD, rgb(0x404860), 3, shade=False)
        neon(ctx, icon_path("stopwatch", 250, 56, 80), NEON_BLUE, lit_left)
        neon(ctx, wave_path(310, 430, 56, 8, 30), NEON_PINK, lit_left)
        neon(ctx, icon_path("star", 555, 54, 72), NEON_YELLOW, lit_right)
    else:
        P.rounded_rect(ctx, 206, 4, 390, 96, 18)
        P.fill_outline(ctx, BOARD, rgb(0x404860), 3, shade=False)
        neon(ctx, icon_path("palm", 300, 52, 76), rgb(0x7AF07A), lit_left)
        neon(ctx, icon_path("sun", 500, 52, 70), NEON_YELLOW, lit_right)


@painter("IMAGE_MODE_(CHALLENGE|RELAX)")
def mode_sign_lit(ctx, c):
    which = c.match.group(1)
    in_frame(ctx, c, 140 if which == "CHALLENGE" else 195, 0)
    mode_sign(ctx, which, True, True)


@painter("IMAGE_MODE_(CHALLENGE|CHALLENGEMODE|RELAX|RELAXMODE)_OFF")
def mode_sign_dark(ctx, c):
    part = c.match.group(1)
    origin = {"CHALLENGE": (146, 0), "CHALLENGEMODE": (455, 4), "RELAX": (204, 2), "RELAXMODE": (400, 2)}[part]
    in_frame(ctx, c, *origin)
    left = part in ("CHALLENGE", "RELAX")
    mode_sign(ctx, "CHALLENGE" if part.startswith("CHALLENGE") else "RELAX", not left, left)


# Hall of fame ---------------------------------------------------------------------------------------------------------------


@painter("IMAGE_FAME_BACKGROUND")
def fame_background(ctx, c):
    wall(ctx, c.w, c.h, rgb(0x5A2A4A), rgb(0x7A3A6A))
    ctx.rectangle(0, 560, c.w, 40)
    P.fill_flat(ctx, rgb(0x2A1A22))
    for x in (20, 770):
        P.rounded_rect(ctx, x, 100, 14, 460, 6)
        P.fill_outline(ctx, rgb(0xD8B04A))


def fame_sign(ctx, lit):
    """Hall-of-fame sign in screen coordinates: parts at (184, 1), (356, 1) and (423, 3)."""
    P.rounded_rect(ctx, 186, 4, 444, 108, 18)
    P.fill_outline(ctx, BOARD, rgb(0x404860), 3, shade=False)
    neon(ctx, icon_path("trophy", 266, 58, 80), NEON_YELLOW, lit[0])
    neon(ctx, icon_path("star", 387, 58, 44), NEON_PINK, lit[1])
    neon(ctx, icon_path("crown", 527, 58, 84), NEON_BLUE, lit[2])


@painter("IMAGE_FAME_HOF_BRIGHT")
def fame_sign_lit(ctx, c):
    in_frame(ctx, c, 183, 0)
    fame_sign(ctx, (True, True, True))


@painter("IMAGE_FAME_(HALL|OF|FAME)_DARK")
def fame_sign_dark(ctx, c):
    part = c.match.group(1)
    origin = {"HALL": (184, 1), "OF": (356, 1), "FAME": (423, 3)}[part]
    in_frame(ctx, c, *origin)
    fame_sign(ctx, (part != "HALL", part != "OF", part != "FAME"))


FAME_TABS = [("TROPHY", "trophy", 4, 190), ("STORY", "book", 200, 342), ("CHALLENGE", "stopwatch", 351, 542),
             ("RELAX", "palm", 552, 712)]


@painter("IMAGE_FAME_TAB_(TROPHY|STORY|CHALLENGE|RELAX)")
def fame_tabs(ctx, c):
    front = c.match.group(1)
    w, h = c.w, c.h
    paper = rgb(0xFFF3D6)
    for name, icon, x0, x1 in FAME_TABS:
        if name != front:
            P.rounded_rect(ctx, x0 + 4, 6, x1 - x0 - 8, 40, 12)
            P.fill_outline(ctx, rgb(0xD8C8A8), rgb(0x8A4A1E), 2.5)
            icons.draw(ctx, icon, (x0 + x1) / 2, 24, 26, rgb(0xA89878), rgb(0x5A4A3A))
    P.rounded_rect(ctx, 2, 38, w - 4, h - 40, 16)
    P.fill_outline(ctx, paper, rgb(0x8A4A1E), 3, shade=False)
    for name, icon, x0, x1 in FAME_TABS:
        if name == front:
            P.rounded_rect(ctx, x0, 0, x1 - x0, 52, 12)
            P.fill_outline(ctx, paper, rgb(0x8A4A1E), 3, shade=False)
            ctx.rectangle(x0 + 2, 38, x1 - x0 - 4, 16)
            P.fill_flat(ctx, paper)
            icons.draw(ctx, icon, (x0 + x1) / 2, 22, 30, rgb(0xF2A640), rgb(0x8A4A1E))


@painter("IMAGE_FAME_OVER_(STORY|CHALLENGE|RELAX|TROPHY)")
def fame_over(ctx, c):
    P.soft_ellipse(ctx, c.w / 2, c.h / 2, c.w / 2, c.h / 2, rgb(0xFFF27A), 0.6, 0.4)


@painter("IMAGE_FAME_SS_([A-Z0-9]+)")
def fame_frame_piece(ctx, c):
    P.rounded_rect(ctx, 2, 2, c.w - 4, c.h - 4, 10)
    P.fill_outline(ctx, rgb(0xD8B04A))


# Touch layout ----------------------------------------------------------------------------------------------------------------


@painter("IMAGE_SW_GIANTBUN_(TOP|BOTTOM)")
def giant_bun(ctx, c):
    w, h = c.w, c.h
    bun = rgb(0xE3A24E)
    if c.match.group(1) == "TOP":
        ctx.move_to(0, 0)
        ctx.line_to(w, 0)
        ctx.line_to(w, h - 30)
        ctx.curve_to(w * 0.66, h + 10, w * 0.33, h + 10, 0, h - 30)
        ctx.close_path()
        P.fill_outline(ctx, bun, P.darker(bun, 0.5), 4)
        rng = P.Rng(11)
        for k in range(60):
            P.ellipse(ctx, rng.uniform(20, w - 20), rng.uniform(20, h - 50), 6, 3.5)
            P.fill_flat(ctx, rgb(0xFFF6DC))
    else:
        P.rounded_rect(ctx, -10, 10, w + 20, 40, 20)
        P.fill_outline(ctx, rgb(0x7A4326))
        P.rounded_rect(ctx, -10, 40, w + 20, h, 20)
        P.fill_outline(ctx, bun, P.darker(bun, 0.5), 4)
