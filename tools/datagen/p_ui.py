"""Painters of the interface: cursors, the maker's logo, the loading view, the dialog skin, buttons, the
head-up display, bubbles, ratings, medals, results, ribbons, trophies and the small signs of the menus.

Nothing here carries words: a button says what it does with a pictogram, and the "blank" twins that the
localised game writes its captions on are the same pictures without the pictograms. Pictures that the code
draws nine-sliced keep their middle thirds plain so that tiling shows no seams.
"""

import math

import cairo

import icons
import paint as P
from paint import rgb
from painters import painter
import p_board
import p_items

MAROON = rgb(0x7A1E2C)
CREAM = rgb(0xFFF3D6)
BROWN = rgb(0x8A4A1E)
GOLD = rgb(0xF2C21A)
SILVER = rgb(0xC8D0DA)
BRONZE = rgb(0xC8823E)
BUTTON = rgb(0xF6C45A)
TEAL = rgb(0x2EB8B0)


# Buttons -------------------------------------------------------------------------------------------------------------


def state_colour(colour, state):
    return [colour, P.lighter(colour, 0.3), P.darker(colour, 0.2), P.grey_of(colour)][min(state, 3)]


def pill(ctx, w, h, colour, state, radius=None, border=None):
    """A button face; the middle third is flat left to right so that it tiles."""
    r = radius if radius is not None else min(h / 2.0 - 1, w / 3.0 - 1)
    dy = 1 if state == 2 else 0
    P.rounded_rect(ctx, 1, 1 + dy, w - 2, h - 2 - dy, r)
    P.fill_outline(ctx, state_colour(colour, state), border or P.darker(colour, 0.55), 2.0)
    P.rounded_rect(ctx, 4, 3 + dy, w - 8, (h - 6) * 0.42, max(1, r - 3))
    P.fill_flat(ctx, (1, 1, 1), 0.25 if state != 2 else 0.1)


def icon_button(ctx, c, icon, colour=BUTTON, icon_colour=(1, 1, 1), icon_size=None):
    pill(ctx, c.w, c.h, colour, c.i)
    if icon:
        size = icon_size or (c.h - 10)
        dy = 1 if c.i == 2 else 0
        icons.draw(ctx, icon, c.w / 2, c.h / 2 + dy, size, state_colour(icon_colour, c.i if c.i == 3 else 0),
                   P.darker(colour, 0.6))


# Faces that carry a caption. The game writes the captions of its buttons in brown at rest, in pink under the
# pointer and in purple while held down, so these faces are light at rest and held down and dark under the pointer,
# where the pink lights up like the neon of the sign. A button held down with the pointer dragged off it shows the
# face of the pointer with the brown caption of rest, so that dark face is nearly black (a tint of the button's
# colour), the one ground on which both the pink and the brown read. (CaptionFace: rest, hover and border colours
# of one button.)


class CaptionFace:
    def __init__(self, rest, hover, border):
        self.rest, self.hover, self.border = rest, hover, border

    def colour(self, state):
        return [self.rest, self.hover, P.darker(self.rest, 0.06), P.grey_of(self.rest)][min(state, 3)]

    def mark(self, state):
        """The colour of a pictogram or arrow on the face: the border's dark tone, light on the dark hover face."""
        return CREAM if state == 1 and self.dark_hover() else self.border

    def dark_hover(self):
        return sum(self.hover) < 1.2


GOLD_FACE = CaptionFace(rgb(0xF8D070), rgb(0x0C0602), rgb(0x6E5828))
GREEN_FACE = CaptionFace(rgb(0xB6E6A8), rgb(0x030904), rgb(0x2E7A3A))
CORAL_FACE = CaptionFace(rgb(0xFDE0D2), rgb(0x120404), rgb(0xA84A30))


def caption_pill(ctx, w, h, face, state, radius=None):
    """A button face for a caption; like pill, its middle third is flat left to right so that it tiles."""
    r = radius if radius is not None else min(h / 2.0 - 1, w / 3.0 - 1)
    dy = 1 if state == 2 else 0
    dark = state == 1 and face.dark_hover()
    P.rounded_rect(ctx, 1, 1 + dy, w - 2, h - 2 - dy, r)
    # The light faces are shaded from paler at the top down to their colour, never darker; the dark face stays
    # flat, with a thin gleam along its top edge only: a shade or a gloss over it would pale it where the caption
    # stands.
    colour = face.colour(state)
    if dark:
        P.fill_outline(ctx, colour, face.border, 2.0, shade=False)
        ctx.move_to(r + 2, 3.5)
        ctx.line_to(w - r - 2, 3.5)
        P.stroke(ctx, P.lighter(face.border, 0.3), 1.0, 0.5)
        return
    grad = cairo.LinearGradient(0, 1 + dy, 0, h - 1)
    top = P.lighter(colour, 0.3)
    grad.add_color_stop_rgb(0, top[0], top[1], top[2])
    grad.add_color_stop_rgb(1, colour[0], colour[1], colour[2])
    ctx.set_source(grad)
    ctx.fill_preserve()
    P.stroke(ctx, face.border, 2.0)
    P.rounded_rect(ctx, 4, 3 + dy, w - 8, (h - 6) * 0.42, max(1, r - 3))
    P.fill_flat(ctx, (1, 1, 1), 0.25 if state != 2 else 0.1)


def caption_icon_button(ctx, c, icon, face, icon_size=None):
    caption_pill(ctx, c.w, c.h, face, c.i)
    if icon:
        size = icon_size or (c.h - 10)
        dy = 1 if c.i == 2 else 0
        colour = P.grey_of(face.border) if c.i == 3 else face.mark(c.i)
        icons.draw(ctx, icon, c.w / 2, c.h / 2 + dy, size, colour, P.darker(face.border, 0.4))


@painter("IMAGE_DIALOG_BUTTON(_BIG|_GIANT)?")
def dialog_button(ctx, c):
    caption_pill(ctx, c.w, c.h, GOLD_FACE, c.i, radius=min(c.h / 3.0, c.w / 3.0) - 1)


@painter("IMAGE_DIALOG_BUTTON_(LEFT|RIGHT)(_BLANK)?")
def page_button(ctx, c):
    side, blank = c.match.groups()
    caption_pill(ctx, c.w, c.h, GOLD_FACE, c.i, radius=c.h / 3.0)
    x = c.w / 6.0 if side == "LEFT" else c.w * 5 / 6.0
    arrow = GOLD if c.i == 1 else BROWN
    icons.draw(ctx, "arrow_left" if side == "LEFT" else "arrow_right", x, c.h / 2, c.h * 0.55, arrow, rgb(0x4A2A10))
    if not blank:
        # the worded button marks its page direction twice, where the blank one leaves room for a caption
        x2 = c.w / 2.0
        icons.draw(ctx, "book", x2, c.h / 2, c.h * 0.6, CREAM, BROWN)


@painter("IMAGE_BUTTON_ARROW_(LEFT|RIGHT)")
def arrow_button(ctx, c):
    icon_button(ctx, c, "arrow_left" if c.match.group(1) == "LEFT" else "arrow_right")


@painter("IMAGE_MAP_MENU_BUTTON(_BLANK)?")
def map_menu_button(ctx, c):
    caption_icon_button(ctx, c, None if c.match.group(1) else "back", CORAL_FACE)


@painter("IMAGE_MAP_(PLAY|REPLAY)_BUTTON(2)?")
def map_play_button(ctx, c):
    icon_button(ctx, c, "play" if c.match.group(1) == "PLAY" else "replay", rgb(0x4CB85A) if c.match.group(1) == "PLAY"
                else rgb(0x3A8AD0))


@painter("IMAGE_MAP_PLAY_BUTTON_BLANK")
def map_play_blank(ctx, c):
    caption_icon_button(ctx, c, None, GREEN_FACE)


@painter("IMAGE_LD_(CONTINUE|REPLAY)_BUTTON")
def results_button(ctx, c):
    icon_button(ctx, c, "play" if c.match.group(1) == "CONTINUE" else "replay", rgb(0x5273B5))


@painter("IMAGE_LD_BUTTON")
def results_blank_button(ctx, c):
    # the results sheet writes its caption in one blue in every look: the face stays light in all of them
    pale = rgb(0xDCE6F8)
    caption_pill(ctx, c.w, c.h, CaptionFace(pale, P.lighter(pale, 0.3), rgb(0x5273B5)), c.i, radius=c.h / 3.0)


@painter("IMAGE_GAMEMENUBUTTON(_BLANK)?")
def board_menu_button(ctx, c):
    # The board puts the button in the window's top-right corner: the face keeps clear of both edges so that it
    # shows whole.
    ctx.translate(1, 4)
    caption_icon_button(ctx, Inset(c, c.w - 5, c.h - 6), None if c.match.group(1) else "menu", CORAL_FACE,
                        icon_size=c.h - 20)


class Inset:
    """A cel's state with a smaller size, for a face drawn inside the cel."""

    def __init__(self, cel, w, h):
        self.i, self.w, self.h = cel.i, w, h


@painter("IMAGE_MODE_PLAY_BUTTON")
def mode_play(ctx, c):
    icon_button(ctx, c, "play", rgb(0x4CB85A))


@painter("IMAGE_MODE_BIGMENUBUTTON_BACK")
def mode_back(ctx, c):
    icon_button(ctx, c, "back", rgb(0xE8704A))


@painter("IMAGE_FACEBOOK_(LOGIN|LOGOUT)")
def social_button(ctx, c):
    colour = rgb(0x34486E) if c.match.group(1) == "LOGIN" else rgb(0x4A4A4A)
    pill(ctx, c.w, c.h, colour, 2 if c.i == 1 else 0, radius=8)
    icons.draw(ctx, "share", 26, c.h / 2, c.h - 14, (1, 1, 1))


@painter("IMAGE_FACEBOOK_F")
def social_icon(ctx, c):
    P.rounded_rect(ctx, 1, 1, c.w - 2, c.h - 2, 4)
    P.fill_outline(ctx, rgb(0x34486E))
    icons.draw(ctx, "share", c.w / 2, c.h / 2, c.h - 6, (1, 1, 1))


MM_ICONS = {"STORY": "book", "CHALLENGE": "stopwatch", "RELAX": "palm", "EXPERT": "chefhat", "HALLOFFAME": "trophy",
            "OPTIONS": "gear", "QUIT": "door", "TELLFRIEND": "envelope", "CHANGEPLAYER": "people"}


@painter("IMAGE_MM_BUTTON_([A-Z]+)")
def menu_button(ctx, c):
    kind = c.match.group(1)
    wood = rgb(0xB5773A)
    pill(ctx, c.w, c.h, wood, c.i, radius=10)
    P.rounded_rect(ctx, 8, 6, c.w - 16, c.h - 12, 7)
    P.stroke(ctx, P.lighter(wood, 0.4) if c.i != 1 else rgb(0xFFE98A), 2.0)
    icon = MM_ICONS[kind]
    size = c.h - 14
    colour = CREAM if c.i != 1 else rgb(0xFFFFFF)
    icons.draw(ctx, icon, c.w / 2, c.h / 2 + (1 if c.i == 2 else 0), size, colour, rgb(0x4A2A10))
    for s in (-1, 1):
        P.star(ctx, c.w / 2 + s * (size * 0.9 + 10), c.h / 2, 5, 2)
        P.fill_flat(ctx, rgb(0xFFE98A) if c.i == 1 else P.lighter(wood, 0.3))


@painter("IMAGE_MM2_(CHALLENGE|EXPERT|RELAX|STORY)(_LOCK)?")
def menu2_button(ctx, c):
    kind, lock = c.match.groups()
    pill(ctx, c.w, c.h, rgb(0x3A8AD0), c.i if not lock else 3, radius=12)
    icons.draw(ctx, "lock" if lock else MM_ICONS[kind], c.w / 2, c.h / 2, c.h - 14, CREAM)


# The dialog skin -------------------------------------------------------------------------------------------------------


@painter("IMAGE_DIALOG_BACK")
def dialog_back(ctx, c):
    w, h = c.w, c.h
    third = w / 3.0
    # rim and body; the title band fills the top band down to y 58 (the header is drawn from y 36)
    P.rounded_rect(ctx, 1, 1, w - 2, h - 2, 24)
    P.set_colour(ctx, BROWN)
    ctx.fill()
    P.rounded_rect(ctx, 10, 10, w - 20, h - 20, 16)
    P.set_colour(ctx, CREAM)
    ctx.fill()
    ctx.save()
    P.rounded_rect(ctx, 10, 10, w - 20, h - 20, 16)
    ctx.clip()
    ctx.rectangle(0, 0, w, 58)
    P.set_colour(ctx, MAROON)
    ctx.fill()
    ctx.rectangle(0, 58, w, 4)
    P.set_colour(ctx, GOLD)
    ctx.fill()
    ctx.restore()
    # a faint pattern in the bottom corners only (the middle bands stay plain so that they tile)
    for x in (24, w - 24):
        P.star(ctx, x, h - 24, 6, 2.5)
        P.fill_flat(ctx, P.darker(CREAM, 0.1))
    assert third > 0


@painter("IMAGE_DIALOG_INNER_WINDOW")
def inner_window(ctx, c):
    w, h = c.w, c.h
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.rectangle(0, 0, w, h)
    ctx.rectangle(9, 9, w - 21, h - 21)
    P.set_colour(ctx, rgb(0x5A2E12))
    ctx.fill()
    ctx.rectangle(w - 12, 3, 3, h - 6)
    ctx.rectangle(3, h - 12, w - 6, 3)
    P.set_colour(ctx, rgb(0x2A1206), 0.7)
    ctx.fill()
    ctx.rectangle(2, 2, w - 4, 2)
    ctx.rectangle(2, 2, 2, h - 4)
    P.set_colour(ctx, rgb(0xC88A4A))
    ctx.fill()


@painter("IMAGE_EDITBORDER")
def edit_border(ctx, c):
    P.rounded_rect(ctx, 1, 1, c.w - 2, c.h - 2, 5)
    P.fill_outline(ctx, (1, 1, 1), BROWN, 2.0, shade=False)


@painter("IMAGE_INFO_BUBBLE")
def info_bubble(ctx, c):
    P.rounded_rect(ctx, 1, 1, c.w - 2, c.h - 2, 14)
    P.fill_outline(ctx, CREAM, BROWN, 3.0, shade=False)


@painter("IMAGE_ITEM_WINDOW")
def item_window(ctx, c):
    # A nine-part box that the item choice stretches 15 px above and 15 px below each 100 px row, the rows 120 px
    # apart and the dialog's button 36 px above its bottom: transparent rows at the top (6) and the bottom (10) keep
    # the frames of neighbouring rows apart and the last frame clear of the button. The rounding stays within the
    # corner thirds.
    P.rounded_rect(ctx, 1, 7, c.w - 2, c.h - 18, 9)
    P.fill_outline(ctx, rgb(0xE9C48A), BROWN, 2.5, shade=False)


@painter("IMAGE_ITEM_BUTTON")
def item_button(ctx, c):
    colour = [CREAM, rgb(0xFFFBEA), rgb(0xF2DDB0)][c.i]
    P.rounded_rect(ctx, 1, 1, c.w - 2, c.h - 2, 14)
    P.fill_outline(ctx, colour, rgb(0xFF5FF4) if c.i == 1 else BROWN, 2.5, shade=False)


@painter("IMAGE_SLIDER_BAR")
def slider_bar(ctx, c):
    P.rounded_rect(ctx, 1, 2, c.w - 2, c.h - 4, 4)
    P.fill_outline(ctx, rgb(0x6A3A1A), rgb(0x3A1A0A), 1.5, shade=False)


@painter("IMAGE_SLIDER")
def slider_knob(ctx, c):
    P.rounded_rect(ctx, 2, 1, c.w - 4, c.h - 2, 6)
    P.fill_outline(ctx, BUTTON)
    for k in range(3):
        P.line(ctx, 8, 10 + k * 5, c.w - 8, 10 + k * 5, P.darker(BUTTON, 0.4), 1.2)


@painter("IMAGE_CHECKBOX")
def checkbox(ctx, c):
    half = c.h / 2
    for k in range(2):
        y = k * half
        P.rounded_rect(ctx, 2, y + 2, c.w - 4, half - 4, 5)
        P.fill_outline(ctx, (1, 1, 1), BROWN, 2.0, shade=False)
        if k == 0:
            icons.draw(ctx, "check", c.w / 2, y + half / 2, half - 6, rgb(0x4CB85A), rgb(0x1A5A2A))


@painter("IMAGE_SCROLLBAR_BAR")
def scroll_bar(ctx, c):
    P.rounded_rect(ctx, 6, 1, c.w - 12, c.h - 2, 6)
    P.fill_outline(ctx, rgb(0xE9D2A8), BROWN, 1.5, shade=False)


@painter("IMAGE_SCROLLBAR_THUMB")
def scroll_thumb(ctx, c):
    P.rounded_rect(ctx, 2, 1, c.w - 4, c.h - 2, 8)
    P.fill_outline(ctx, BUTTON, shade=False)


@painter("IMAGE_SCROLLBAR_(UP|DOWN)ARROW")
def scroll_arrow(ctx, c):
    colour = BROWN if c.i == 0 else rgb(0x90378A)
    icons.draw(ctx, "arrow_up" if c.match.group(1) == "UP" else "arrow_down", c.w / 2, c.h / 2, c.h, colour)


@painter("IMAGE_DIALOG_NEON_BARS(_OFF)?")
def neon_bar(ctx, c):
    off = c.match.group(1)
    w, h = c.w, c.h
    colour = rgb(0xFF5FF4)
    if not off:
        P.soft_ellipse(ctx, w / 2, h / 2, w / 2, h / 2, colour, 0.45, 0.7)
    P.rounded_rect(ctx, w / 2 - 3, 4, 6, h - 8, 3)
    P.fill_flat(ctx, rgb(0x6A3A6A) if off else rgb(0xFFE0FC))
    P.rounded_rect(ctx, w / 2 - 3, 4, 6, h - 8, 3)
    P.stroke(ctx, rgb(0x3A1A3A) if off else colour, 1.0)


@painter("IMAGE_DIALOG_STARS")
def dialog_stars(ctx, c):
    # The skin draws a cel 50 px below the dialog's top, 15 px beside the title, and the first line of the dialog's
    # text begins about 11 px lower: the star keeps to the cel's top 9 rows (its points reach 1.81 r below its top),
    # on the title band's gold rule, at the title's side of the cel (the left star at the cel's right edge, the
    # right one at its left edge), both gold like the rule.
    r = 4.4
    cx = c.w - r - 1.5 if c.i == 0 else r + 1.5
    P.star(ctx, cx, r + 0.3, r, r * 0.45)
    P.fill_outline(ctx, GOLD, width=0.9)


@painter("IMAGE_PAGEPIP")
def page_pip(ctx, c):
    P.ellipse(ctx, c.w / 2, c.h / 2, c.w / 2 - 2, c.h / 2 - 2)
    P.fill_outline(ctx, GOLD if c.i == 0 else rgb(0xC8B898))


@painter("IMAGE_STAR_(SMALL|MEDIUM|LARGE)")
def deco_star(ctx, c):
    P.star(ctx, c.w / 2, c.h / 2 + 1, c.w / 2 - 1, c.w / 5)
    P.fill_outline(ctx, GOLD)


@painter("IMAGE_(RED|YELLOW|GREEN)_STAR")
def rating_star(ctx, c):
    colour = {"RED": rgb(0xE8413A), "YELLOW": GOLD, "GREEN": rgb(0x2ED84A)}[c.match.group(1)]
    P.star(ctx, c.w / 2, c.h / 2 + 1, c.w / 2 - 0.5, c.w / 5)
    P.fill_outline(ctx, colour, width=1.0)


@painter("IMAGE_(MAP_STAR|LD_STAR)")
def small_star(ctx, c):
    P.star(ctx, c.w / 2, c.h / 2 + 0.5, c.w / 2 - 0.5, c.w / 5)
    P.fill_outline(ctx, GOLD, width=1.0)


@painter("IMAGE_HORZLINE")
def horz_line(ctx, c):
    ctx.rectangle(0, 0, c.w, c.h)
    P.fill_flat(ctx, (1, 1, 1))


# Cursors -------------------------------------------------------------------------------------------------------------


@painter("IMAGE_CURSOR_(POINTER|HAND|DRAGGING|TEXT)")
def cursor(ctx, c):
    kind = c.match.group(1)
    cx, cy = c.w / 2, c.h / 2
    if kind == "POINTER":
        # the tip at the picture's centre, the arrow in the lower-right quadrant
        P.polygon(ctx, [(cx, cy), (cx, cy + 14), (cx + 4, cy + 10), (cx + 7, cy + 15), (cx + 9, cy + 14), (cx + 6, cy + 9),
                        (cx + 11, cy + 9)])
        P.fill_outline(ctx, (1, 1, 1), (0, 0, 0), 1.2, shade=False)
    elif kind == "TEXT":
        for x0, x1, y in ((cx - 4, cx + 4, cy - 8), (cx - 4, cx + 4, cy + 8)):
            P.line(ctx, x0, y, x1, y, (1, 1, 1), 3.5)
        P.line(ctx, cx, cy - 8, cx, cy + 8, (1, 1, 1), 3.5)
        for x0, x1, y in ((cx - 4, cx + 4, cy - 8), (cx - 4, cx + 4, cy + 8)):
            P.line(ctx, x0, y, x1, y, (0, 0, 0), 1.5)
        P.line(ctx, cx, cy - 8, cx, cy + 8, (0, 0, 0), 1.5)
    else:
        ctx.save()
        ctx.translate(cx, cy + (4 if kind == "HAND" else 2))
        ctx.scale(0.22, 0.22)
        if kind == "HAND":
            # the index finger points up with its tip at the centre
            P.rounded_rect(ctx, -8, -20, 16, 50, 8)
            P.fill_outline(ctx, (1, 1, 1), (0, 0, 0), 5, shade=False)
            P.rounded_rect(ctx, -22, 14, 48, 40, 14)
            P.fill_outline(ctx, (1, 1, 1), (0, 0, 0), 5, shade=False)
        else:
            P.rounded_rect(ctx, -26, -14, 52, 46, 16)
            P.fill_outline(ctx, (1, 1, 1), (0, 0, 0), 5, shade=False)
            for x in (-18, -6, 6, 18):
                P.line(ctx, x, -14, x, 4, (0, 0, 0), 3)
        ctx.restore()


# The maker's logo -------------------------------------------------------------------------------------------------------


# The logo ends with the word mark at (144, 186), the second picture at (394, Gh + 181) below its right half and the
# figure standing at (Gw + 134, Gh + 180 - Ph), so the word mark's height Gh moves the two others: the blocks sit in
# the word mark's bottom rows and the dots span the second picture so that the three together stand in the middle
# of the 800 x 600 window (ink from x 150 to 650 and from y 226 to 374).
MARK_TOP = 76


@painter("IMAGE_LOADING_WEXAL_WEXAL")
def maker_mark(ctx, c):
    colours = [rgb(0xE8413A), rgb(0xF28A24), rgb(0xF2C21A), rgb(0x4CB85A), rgb(0x3A8AD0)]
    for k, col in enumerate(colours):
        x = 6 + k * 48
        y = MARK_TOP + (k % 2) * 8
        P.rounded_rect(ctx, x, y, 42, 60, 10)
        P.fill_outline(ctx, col, rgb(0x202020), 2.5)
        P.polygon(ctx, [(x + 10, y + 16), (x + 32, y + 16), (x + 21, y + 44)] if k % 2 == 0 else
                  [(x + 10, y + 44), (x + 32, y + 44), (x + 21, y + 16)])
        P.fill_flat(ctx, (1, 1, 1), 0.9)


@painter("IMAGE_LOADING_WEXAL_GAMES")
def maker_second(ctx, c):
    # dots from x 14 to 256; the margin around them keeps the tilted picture whole
    for k in range(5):
        x = 30 + k * 52.5
        P.ellipse(ctx, x, c.h / 2, 16, 16)
        P.fill_outline(ctx, rgb(0x404850), rgb(0x101010), 2.0)
        P.ellipse(ctx, x, c.h / 2, 6, 6)
        P.fill_flat(ctx, [rgb(0xE8413A), rgb(0xF28A24), rgb(0xF2C21A), rgb(0x4CB85A), rgb(0x3A8AD0)][k])


@painter("IMAGE_LOADING_WEXAL_PERSON")
def maker_person(ctx, c):
    w, h = c.w, c.h
    P.ellipse(ctx, w / 2, 18, 14, 14)
    P.fill_outline(ctx, rgb(0xF2C21A), rgb(0x202020), 2.0)
    P.rounded_rect(ctx, w / 2 - 13, 34, 26, 40, 10)
    P.fill_outline(ctx, rgb(0x3A8AD0), rgb(0x202020), 2.0)
    for s in (-1, 1):
        P.line(ctx, w / 2 + s * 6, 72, w / 2 + s * 10, h - 4, rgb(0x202020), 5)
        P.line(ctx, w / 2 + s * 12, 42, w / 2 + s * 24, 26, rgb(0x202020), 4)
    P.rounded_rect(ctx, w / 2 - 18, h - 5, 36, 5, 2)
    P.fill_flat(ctx, rgb(0x202020))


# The loading view ---------------------------------------------------------------------------------------------------------


def burger_side(ctx, w, h):
    parts = [(p_items.BUN, 0.0, 0.38, True), (p_items.LETTUCE, 0.36, 0.48, False), (p_items.CHEESE, 0.46, 0.56, False),
             (p_items.BEEF, 0.54, 0.78, False), (p_items.BUN, 0.76, 1.0, False)]
    for colour, a, b, dome in parts:
        y0, y1 = 2 + (h - 4) * a, 2 + (h - 4) * b
        if dome:
            ctx.move_to(4, y1)
            ctx.curve_to(4, y0 - 6, w - 4, y0 - 6, w - 4, y1)
            ctx.close_path()
        else:
            P.rounded_rect(ctx, 3, y0, w - 6, y1 - y0, (y1 - y0) / 2)
        P.fill_outline(ctx, colour, width=1.5)


@painter("IMAGE_LOADING_BURGER")
def loading_burger(ctx, c):
    burger_side(ctx, c.w, c.h)


@painter("IMAGE_LOADING_FRIES")
def loading_fries(ctx, c):
    ctx.scale(c.w / 34.0, c.h / 40.0)
    p_items.box_back(ctx, "LG")
    p_items.side_pieces(ctx, "LG", "FRIES", 1.0)
    p_items.box_front(ctx, "LG")


@painter("IMAGE_LOADING_ORINGS")
def loading_rings(ctx, c):
    for x, y in ((22, 24), (58, 24), (40, 14)):
        P.ellipse(ctx, x, y, 18, 11)
        P.stroke(ctx, P.darker(p_items.RINGS, 0.35), 8)
        P.ellipse(ctx, x, y, 18, 11)
        P.stroke(ctx, p_items.RINGS, 5)


@painter("IMAGE_LOADING_(BURGER|FRIES|ORINGS)_LIGHTTOP")
def loading_light_top(ctx, c):
    P.soft_ellipse(ctx, c.w / 2, c.h / 2, c.w / 2, c.h / 2, (1, 1, 1), 0.9, 0.3)


@painter("IMAGE_LOADING_LIGHT")
def loading_light(ctx, c):
    w, h = c.w, c.h
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgba(0, 1, 0.95, 0.7, 0.55)
    grad.add_color_stop_rgba(1, 1, 0.95, 0.7, 0.0)
    ctx.set_source(grad)
    P.polygon(ctx, [(w / 2 - 16, 12), (w / 2 + 16, 12), (w - 4, h), (4, h)])
    ctx.fill()
    P.rounded_rect(ctx, w / 2 - 26, 0, 52, 16, 6)
    P.fill_outline(ctx, rgb(0x404850))


@painter("IMAGE_LOADING_CONVEYOR_BACKGROUND")
def loading_conveyor(ctx, c):
    w, h = c.w, c.h
    P.vertical_gradient(ctx, 0, 0, w, 151, rgb(0x2A3A5A), rgb(0x4A5A7A))
    for x in range(0, w, 40):
        ctx.rectangle(x, 0, 2, 151)
        P.fill_flat(ctx, rgb(0x22324A))
    ctx.rectangle(0, 151, w, h - 151)
    P.fill_flat(ctx, rgb(0x303030))
    for x in range(0, w, 16):
        ctx.rectangle(x, 153, 8, 10)
        P.fill_flat(ctx, rgb(0x505050))
    ctx.rectangle(0, 151, w, 3)
    P.fill_flat(ctx, rgb(0x808080))


@painter("IMAGE_LOADING_VIEWCIRCLE")
def view_circle(ctx, c):
    w, h = c.w, c.h
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.rectangle(0, 0, w, h)
    P.ellipse(ctx, w / 2, h / 2, w / 2 - 24, h / 2 - 10)
    # black like the loading view around it, so that only the round window shows
    P.set_colour(ctx, rgb(0x000000))
    ctx.fill()
    P.ellipse(ctx, w / 2, h / 2, w / 2 - 24, h / 2 - 10)
    P.stroke(ctx, rgb(0x8A8A9A), 6)
    for k in range(12):
        a = k * math.pi / 6
        P.ellipse(ctx, w / 2 + (w / 2 - 14) * math.cos(a), h / 2 + (h / 2 - 5) * math.sin(a), 3, 3)
        P.fill_flat(ctx, rgb(0x8A8A9A))


CUP_W = 62


def loading_cup_path(ctx, x0=0, y0=0, w=62, h=110):
    P.polygon(ctx, [(x0 + 3, y0 + 4), (x0 + w - 3, y0 + 4), (x0 + w - 9, y0 + h - 3), (x0 + 9, y0 + h - 3)])


@painter("IMAGE_LOADING_LOADINGBACK_1")
def loading_back(ctx, c):
    loading_cup_path(ctx)
    P.fill_flat(ctx, rgb(0x9FB8CC), 0.8)


@painter("IMAGE_LOADING_LOADING_ORANGESODA_2")
def loading_soda(ctx, c):
    # drawn at (271, 84); the cup's inside is offset by (2, 2) from the back picture at (269, 82)
    ctx.save()
    loading_cup_path(ctx, -2, -2)
    ctx.clip()
    P.vertical_gradient(ctx, 0, 0, c.w, c.h, rgb(0xFFA83A), rgb(0xE0701A))
    ctx.restore()


@painter("IMAGE_LOADING_LOADING_MASK_3")
def loading_mask(ctx, c):
    ctx.rectangle(4, 6, 6, c.h - 16)
    P.fill_flat(ctx, (1, 1, 1), 0.45)
    ctx.rectangle(c.w - 14, 10, 3, c.h - 30)
    P.fill_flat(ctx, (1, 1, 1), 0.3)


@painter("IMAGE_LOADING_LOADINGFRONT_4")
def loading_front(ctx, c):
    # the cup's rim, outline and straw; then a row of food pictograms and three dots that the clip reveals
    loading_cup_path(ctx)
    P.stroke(ctx, rgb(0xDDEEF8), 3)
    P.rounded_rect(ctx, 0, 0, 62, 8, 4)
    P.fill_outline(ctx, rgb(0xF4F4F4), rgb(0x8898A8), 1.5)
    P.line(ctx, 38, 2, 50, -20, rgb(0xE8413A), 5)
    for k, icon in enumerate(("burger", "fries", "cup", "cone")):
        icons.draw(ctx, icon, 92 + k * 40, 70, 34, rgb(0xF28A24) if icon != "cone" else rgb(0xF7EBC8))
    for x in (240, 257, 276):
        P.ellipse(ctx, x + 5, 80, 5, 5)
        P.fill_outline(ctx, rgb(0xFFE98A))


# Bubbles, meters, ratings ----------------------------------------------------------------------------------------------------


@painter("IMAGE_SPEECHBUBBLE(_YELLOW|_RED)?")
def order_bubble(ctx, c):
    colour = {None: rgb(0xFFFFFF), "_YELLOW": rgb(0xFFF07A), "_RED": rgb(0xFF8A7A)}[c.match.group(1)]
    w, h = c.w, c.h
    ctx.move_to(14, h - 22)
    ctx.line_to(1, h - 6)
    ctx.line_to(22, h - 14)
    P.rounded_rect(ctx, 8, 2, w - 10, h - 8, 18)
    P.fill_outline(ctx, colour, rgb(0x404040), 2.0, shade=False)


@painter("IMAGE_BUBBLE([1-6])")
def patience_frame(ctx, c):
    n = int(c.match.group(1))
    w, h = c.w, c.h
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    P.rounded_rect(ctx, 0, 0, w, h, 4)
    ctx.rectangle(3, 3, w - 6, h - 6)
    P.set_colour(ctx, rgb(0x303040))
    ctx.fill()
    for k in range(n):
        x = 3 + (w - 6) * (k + 0.5) / n
        ctx.rectangle(x - 1, 0, 2, 3)
        P.fill_flat(ctx, rgb(0xFFE98A))


@painter("IMAGE_SERVICE_([1-5])")
def service_rating(ctx, c):
    n = int(c.match.group(1))
    w, h = c.w, c.h
    colour = [rgb(0xE8413A), rgb(0xE8413A), GOLD, rgb(0x2ED84A), rgb(0x2ED84A)][n - 1]
    size = min(h - 4, (w - 4) / float(n) * 1.15)
    for k in range(n):
        x = w / 2 + (k - (n - 1) / 2.0) * (w - size) / max(1, n - 1) if n > 1 else w / 2
        y = h / 2 + (abs(k - (n - 1) / 2.0) * 3 if n > 2 else 0)
        P.star(ctx, x, y, size / 2, size / 5)
        P.fill_outline(ctx, colour, width=1.2)


@painter("IMAGE_CHECKMARK")
def checkmark(ctx, c):
    icons.draw(ctx, "check", c.w / 2, c.h / 2, min(c.w, c.h) - 2, rgb(0x2ED84A), rgb(0x0A5A1A))


@painter("IMAGE_RIGHTMOUSE(_ON)?")
def right_mouse(ctx, c):
    on = c.match.group(1)
    w, h = c.w, c.h
    if not on:
        icons.draw(ctx, "mouse", w / 2, h / 2, h - 2, (1, 1, 1), rgb(0x404040))
        return
    # only the right button lights up, over the same place
    s = (h - 2) / 100.0
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(s, s)
    ctx.move_to(2, -42)
    ctx.arc(0, -16, 26, -math.pi / 2, 0)
    ctx.line_to(26, -10)
    ctx.line_to(2, -10)
    ctx.close_path()
    P.set_colour(ctx, rgb(0xFF5A3A))
    ctx.fill()
    ctx.restore()


@painter("IMAGE_FLICKFINGER")
def flick_finger(ctx, c):
    icons.draw(ctx, "hand", c.w / 2, c.h / 2, c.h - 4, rgb(0xF6D2B0), rgb(0x5A3A2A))


# Board overlays -------------------------------------------------------------------------------------------------------


def sign(ctx, w, h, colour, border=GOLD):
    P.rounded_rect(ctx, 2, 2, w - 4, h - 4, min(18, h / 3))
    P.fill_outline(ctx, colour, border, 3.0)


@painter("IMAGE_PAUSED")
def paused(ctx, c):
    sign(ctx, c.w, c.h, MAROON)
    icons.draw(ctx, "pause", c.w / 2, c.h / 2, c.h - 24, CREAM)
    for x in (40, c.w - 40):
        icons.draw(ctx, "clock", x, c.h / 2, c.h - 34, GOLD)


@painter("IMAGE_PERFECT")
def perfect(ctx, c):
    w, h = c.w, c.h
    for k in range(16):
        a = k * math.pi / 8
        ctx.move_to(w / 2, h / 2)
        ctx.line_to(w / 2 + 170 * math.cos(a - 0.08), h / 2 + 75 * math.sin(a - 0.08))
        ctx.line_to(w / 2 + 170 * math.cos(a + 0.08), h / 2 + 75 * math.sin(a + 0.08))
        ctx.close_path()
        P.fill_flat(ctx, rgb(0xFFE98A), 0.6)
    P.star(ctx, w / 2, h / 2 + 6, 70, 30)
    P.fill_outline(ctx, GOLD, rgb(0x8A5A0A), 3.0)
    for k in range(5):
        x = w / 2 + (k - 2) * 52
        P.star(ctx, x, 24 + abs(k - 2) * 8, 14, 6)
        P.fill_outline(ctx, rgb(0xFFF27A))


@painter("IMAGE_GOAL")
def goal(ctx, c):
    sign(ctx, c.w, c.h, rgb(0x2E9A4A))
    icons.draw(ctx, "flag", c.w * 0.3, c.h / 2, c.h - 24, GOLD)
    icons.draw(ctx, "check", c.w * 0.68, c.h / 2, c.h - 24, CREAM)


# HUD ------------------------------------------------------------------------------------------------------------------

# Pale, so that the captions and numbers written on the panels in the board's brown read clearly.
HUD = rgb(0xFFF7E6)


def hud_panel(ctx, w, h, left):
    if left:
        P.rounded_rect(ctx, -20, -20, w + 18, h + 18, 16)
    else:
        P.rounded_rect(ctx, 2, -20, w + 18, h + 18, 16)
    P.fill_outline(ctx, HUD, BROWN, 3.0)


HUD_MARKS = {  # (icon, x, y) of the marks the worded panels carry where the localised game writes its words
    "NORMAL_LEFT": [("coin", 10, 12), ("person", 86, 12), ("flag", 14, 31)],
    "NORMAL_RIGHT": [("flag", 62, 13)],
    "CHALLENGE_LEFT": [("coin", 10, 12), ("clock", 12, 32)],
    "CHALLENGE_RIGHT": [("stopwatch", 70, 13)],
    "RELAX_LEFT": [("coin", 10, 12), ("people", 12, 32)],
    "RELAX_RIGHT": [("palm", 48, 13)],
}


@painter("IMAGE_INTERFACE_(NORMAL|CHALLENGE|RELAX)_(LEFT|RIGHT)(_BLANK)?")
def hud(ctx, c):
    mode, side, blank = c.match.groups()
    hud_panel(ctx, c.w, c.h, side == "LEFT")
    if mode == "NORMAL" and side == "LEFT":
        # the track of the goal bar at (30, 25): pale, so that the goal written across it in the board's brown
        # reads as well on the empty track as on the filled bar
        P.rounded_rect(ctx, 29, 24, 102, 16, 5)
        P.fill_outline(ctx, rgb(0xFBEFD6), BROWN, 1.2, shade=False)
    for icon, x, y in HUD_MARKS[mode + "_" + side]:
        # The localised panels write words beside their numbers; the customers still to come have no word in
        # the string table, so their mark stays on the blank panel too.
        if blank and icon != "person":
            continue
        icons.draw(ctx, icon, x, y, 16, BROWN if icon != "coin" else GOLD, rgb(0x4A2A10))


@painter("IMAGE_INTERFACE_PROGRESS_BAR")
def progress_bar(ctx, c):
    P.rounded_rect(ctx, 0, 0, c.w, c.h, 5)
    grad = cairo.LinearGradient(0, 0, c.w, 0)
    grad.add_color_stop_rgb(0, 0.75, 0.95, 0.55)
    grad.add_color_stop_rgb(1, 1.0, 0.9, 0.45)
    ctx.set_source(grad)
    ctx.fill()


@painter("IMAGE_SS_UI_([A-Z]+)_([A-Z]+)")
def touch_hud(ctx, c):
    if c.match.group(2) == "PROGRESS":
        progress_bar(ctx, c)
    else:
        hud_panel(ctx, c.w, c.h, c.match.group(2) == "LEFT")


@painter("IMAGE_SS_BOARD_MENUBUTTON_FRAME")
def touch_menu_frame(ctx, c):
    P.rounded_rect(ctx, 2, 2, c.w - 4, c.h - 4, 10)
    P.stroke(ctx, BROWN, 4)


# Medals, results, ribbons -------------------------------------------------------------------------------------------------


def medal_star(ctx, w, h, colour):
    P.star(ctx, w / 2, h / 2 + 2, w / 2 - 2, w / 4.5)
    P.fill_outline(ctx, colour, P.darker(colour, 0.55), 2.0)
    P.star(ctx, w / 2, h / 2 + 2, w / 4, w / 9)
    P.fill_flat(ctx, P.lighter(colour, 0.35))


@painter("IMAGE_MODE_(BRONZE|SILVER|GOLD)STAR")
def mode_medal(ctx, c):
    medal_star(ctx, c.w, c.h, {"BRONZE": BRONZE, "SILVER": SILVER, "GOLD": GOLD}[c.match.group(1)])


@painter("IMAGE_FAME_(BRONZE|SILVER|GOLD)")
def fame_medal(ctx, c):
    colour = {"BRONZE": BRONZE, "SILVER": SILVER, "GOLD": GOLD}[c.match.group(1)]
    P.ellipse(ctx, c.w / 2, c.h / 2, c.w / 2 - 1, c.h / 2 - 1)
    P.fill_outline(ctx, colour, width=1.2)
    P.star(ctx, c.w / 2, c.h / 2 + 0.5, c.w / 3.5, c.w / 8)
    P.fill_flat(ctx, P.lighter(colour, 0.45))


# The header boxes (name, date, check number) as x0, x1, y0, y1: around the name centred at 128, the date from 265
# and the number centred at 263 on the worded sheets; the blank sheet's captioned layout writes the name centred
# at 149, the date from 301 (at most 50 wide) and the number centred at 299.
WORDED_BOXES = ((20, 236, 74, 96), (246, 346, 76, 96), (226, 300, 112, 138))
BLANK_BOXES = ((41, 257, 74, 96), (290, 358, 76, 96), (259, 339, 112, 138))


def check_paper(ctx, w, h, worded_lines, boxes=WORDED_BOXES):
    """The restaurant check: paper, header boxes, ruled lines; the worded ones add pictograms by the amounts."""
    ctx.rectangle(0, 0, w, h)
    P.fill_flat(ctx, rgb(0xFDFBF2))
    for y in range(0, h, 4):
        ctx.rectangle(0, y, w, 1)
        P.fill_flat(ctx, rgb(0xEFEBDD))
    ctx.rectangle(0, 0, w, 12)
    P.fill_flat(ctx, rgb(0x5273B5))
    for x in range(6, w, 12):
        P.ellipse(ctx, x, h - 2, 5, 5)
        P.fill_flat(ctx, rgb(0xD8D2C0))
    # header: name box, date box, check-number box
    for x0, x1, y0, y1 in boxes:
        P.rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, 4)
        P.stroke(ctx, rgb(0x96A9CE), 1.2)
    for y in worded_lines:
        ctx.rectangle(24, y, w - 48, 1.2)
        P.fill_flat(ctx, rgb(0x96A9CE))


@painter("IMAGE_LD_(CHALLENGE|STORY|BLANK)_BACKGROUND")
def results_background(ctx, c):
    kind = c.match.group(1)
    w, h = c.w, c.h
    if kind == "STORY":
        check_paper(ctx, w, h, [170, 194, 218, 263, 286, 345, 386])
        P.line(ctx, 200, 222, 300, 222, rgb(0x5273B5), 1.5)
        for icon, y in (("burger", 160), ("heart", 184), ("plus", 208), ("coin", 253), ("flag", 276), ("star", 324),
                        ("people", 376)):
            icons.draw(ctx, icon, 40, y, 18, rgb(0x5273B5), rgb(0x2A3A6A))
    elif kind == "CHALLENGE":
        check_paper(ctx, w, h, [194, 216, 240, 286, 308, 330])
        for icon, y in (("people", 190), ("people", 212), ("plus", 236), ("coin", 282), ("coin", 304), ("plus", 326)):
            icons.draw(ctx, icon, 40, y - 6, 18, rgb(0x5273B5), rgb(0x2A3A6A))
        P.line(ctx, 200, 224, 300, 224, rgb(0x5273B5), 1.5)
    else:
        check_paper(ctx, w, h, [], BLANK_BOXES)


@painter("IMAGE_LD_(ROUND_COMPLETE|CHALLENGE_OVER|COMPLETE|FAILED)")
def results_title(ctx, c):
    kind = c.match.group(1)
    good = kind in ("ROUND_COMPLETE", "COMPLETE")
    colour = rgb(0x2E9A4A) if good else rgb(0xD2514E)
    P.rounded_rect(ctx, 10, 4, c.w - 20, c.h - 8, 12)
    P.fill_outline(ctx, colour, P.darker(colour, 0.5), 2.0)
    icon = {"ROUND_COMPLETE": "stopwatch", "CHALLENGE_OVER": "stopwatch", "COMPLETE": "flag", "FAILED": "flag"}[kind]
    icons.draw(ctx, icon, c.w / 2 - 30, c.h / 2, c.h - 12, CREAM)
    icons.draw(ctx, "check" if good else "cross", c.w / 2 + 30, c.h / 2, c.h - 14, CREAM)
    for s in (-1, 1):
        P.star(ctx, c.w / 2 + s * 110, c.h / 2, 8, 3)
        P.fill_flat(ctx, rgb(0xFFE98A))


@painter("IMAGE_LD_(AVERAGE_SERVICE|TOTAL_TIME)")
def results_caption(ctx, c):
    icon = "star" if c.match.group(1) == "AVERAGE_SERVICE" else "clock"
    icons.draw(ctx, icon, 14, c.h / 2, c.h - 4, rgb(0x5273B5), rgb(0x2A3A6A))
    P.line(ctx, 30, c.h - 5, c.w - 6, c.h - 5, rgb(0x5273B5), 1.5)


@painter("IMAGE_LD_(SMILEY|FROWNY)")
def results_face(ctx, c):
    good = c.match.group(1) == "SMILEY"
    icons.draw(ctx, "smiley" if good else "frowny", c.w / 2, c.h / 2, c.w - 2, GOLD if good else rgb(0x8AB0E8))


@painter("IMAGE_LD_LINE_(SHORT|LONG)")
def results_rule(ctx, c):
    ctx.rectangle(0, 0.5, c.w, 2)
    P.fill_flat(ctx, rgb(0x5273B5))


@painter("IMAGE_LD_LINE_PLUS")
def results_sum_rule(ctx, c):
    ctx.rectangle(14, c.h / 2 - 1, c.w - 14, 2)
    P.fill_flat(ctx, rgb(0x5273B5))
    icons.draw(ctx, "plus", 6, c.h / 2, 11, rgb(0x5273B5), rgb(0x5273B5))


RIBBONS = {"GREEN": (rgb(0x2E9A4A), "book"), "RED": (rgb(0xD23B2E), "chefhat"), "BLUE": (rgb(0x2E6AD0), "trophy")}


@painter("IMAGE_(GREEN|RED|BLUE)_RIBBON(_NOTEXT)?")
def ribbon(ctx, c):
    colour, icon = RIBBONS[c.match.group(1)]
    blank = c.match.group(2)
    w, h = c.w, c.h
    for s in (-1, 1):
        x = w / 2 + s * 22
        P.polygon(ctx, [(x - 16, 90), (x + 16, 90), (x + 16 + s * 8, h - 2), (x + s * 8, h - 18), (x - 16 + s * 8, h - 2)])
        P.fill_outline(ctx, P.darker(colour, 0.1))
    for k in range(20):
        a = k * math.pi / 10
        P.ellipse(ctx, w / 2 + 56 * math.cos(a), 70 + 56 * math.sin(a), 16, 16)
        P.fill_outline(ctx, colour, width=1.2)
    P.ellipse(ctx, w / 2, 70, 54, 54)
    P.fill_outline(ctx, P.lighter(colour, 0.15))
    P.ellipse(ctx, w / 2, 70, 40, 40)
    P.fill_outline(ctx, CREAM, P.darker(colour, 0.4), 2.0)
    if not blank:
        icons.draw(ctx, icon, w / 2, 70, 50, colour, P.darker(colour, 0.5))
    else:
        # The words of the localised ribbon (strings 269-271, moved down by their "ty") are written across the
        # rosette's middle: a cream banner with notched ends carries them.
        top, bottom, notch = 59, 81, 6
        P.polygon(ctx, [(2, top), (w - 2, top), (w - 2 - notch, 70), (w - 2, bottom), (2, bottom), (2 + notch, 70)])
        P.fill_outline(ctx, CREAM, P.darker(colour, 0.4), 1.6)


@painter("IMAGE_RIBBON_STAR")
def ribbon_star(ctx, c):
    medal_star(ctx, c.w, c.h, GOLD)


# Trophies ------------------------------------------------------------------------------------------------------------------

TROPHY_GOLD = rgb(0xF5C842)


def cup_shape(ctx, style, w, h):
    """The five cup styles, drawn into their own picture sizes (tints keep the gold bright)."""
    if style == 1:
        ctx.move_to(10, 4)
        ctx.line_to(w - 10, 4)
        ctx.curve_to(w - 10, 44, w / 2 + 6, 52, w / 2 + 4, 58)
        ctx.line_to(w / 2 + 8, h - 2)
        ctx.line_to(w / 2 - 8, h - 2)
        ctx.line_to(w / 2 - 4, 58)
        ctx.curve_to(w / 2 - 6, 52, 10, 44, 10, 4)
    elif style == 2:
        ctx.move_to(4, 6)
        ctx.line_to(w - 4, 6)
        ctx.curve_to(w - 8, 56, w / 2 + 10, 62, w / 2 + 5, 70)
        ctx.line_to(w / 2 + 12, h - 2)
        ctx.line_to(w / 2 - 12, h - 2)
        ctx.line_to(w / 2 - 5, 70)
        ctx.curve_to(w / 2 - 10, 62, 8, 56, 4, 6)
    elif style == 3:
        ctx.move_to(12, 4)
        ctx.line_to(w - 12, 4)
        ctx.curve_to(w - 14, 50, w / 2 + 5, 56, w / 2 + 4, 66)
        ctx.line_to(w / 2 + 6, h - 16)
        ctx.line_to(w - 10, h - 10)
        ctx.line_to(w - 10, h - 2)
        ctx.line_to(10, h - 2)
        ctx.line_to(10, h - 10)
        ctx.line_to(w / 2 - 6, h - 16)
        ctx.line_to(w / 2 - 4, 66)
        ctx.curve_to(w / 2 - 5, 56, 14, 50, 12, 4)
    elif style == 4:
        ctx.move_to(8, 4)
        ctx.curve_to(8, 40, w - 8, 40, w - 8, 4)
        ctx.close_path()
        ctx.move_to(w / 2 - 4, 34)
        ctx.line_to(w / 2 + 4, 34)
        ctx.line_to(w / 2 + 6, h - 12)
        ctx.line_to(w / 2 + 18, h - 2)
        ctx.line_to(w / 2 - 18, h - 2)
        ctx.line_to(w / 2 - 6, h - 12)
    else:
        P.star(ctx, w / 2, 24, 22, 10)
        ctx.move_to(w / 2 - 5, 42)
        ctx.line_to(w / 2 + 5, 42)
        ctx.line_to(w / 2 + 8, h - 14)
        ctx.line_to(w - 14, h - 2)
        ctx.line_to(14, h - 2)
        ctx.line_to(w / 2 - 8, h - 14)
    ctx.close_path()


@painter("IMAGE_TROPHY_TROPHY([1-5])")
def trophy_cup(ctx, c):
    style = int(c.match.group(1))
    cup_shape(ctx, style, c.w, c.h)
    P.fill_outline(ctx, TROPHY_GOLD, rgb(0x8A5A0A), 2.0)
    if style in (1, 2):
        for s in (-1, 1):
            x = 6 if s < 0 else c.w - 6
            ctx.arc(x, 20, 9, 0, 2 * math.pi)
            P.stroke(ctx, rgb(0x8A5A0A), 6)
            ctx.arc(x, 20, 9, 0, 2 * math.pi)
            P.stroke(ctx, TROPHY_GOLD, 3)
    P.highlight(ctx, c.w * 0.35, 18, 6, 10, 0.6)


@painter("IMAGE_TROPHY_TROPHY([124])_BASE")
def trophy_base(ctx, c):
    P.rounded_rect(ctx, 0.5, 0.5, c.w - 1, c.h - 1, min(3, c.h / 2.0))
    P.fill_outline(ctx, rgb(0x5A3218), rgb(0x2A1208), 1.0)


@painter("IMAGE_FAME_TROPHY([1-5])_CUTOUT")
def trophy_cutout(ctx, c):
    # The hall of fame stands the picture's bottom on 95 px below its cell's top: the cup fills the picture's lowest
    # 85 rows, so that it stays 10 px inside the cell's frame whatever the picture's height.
    s = min(1.0, 85.0 / c.h)
    ctx.translate(c.w * (1 - s) / 2, c.h * (1 - s))
    ctx.scale(s, s)
    cup_shape(ctx, int(c.match.group(1)), c.w, c.h)
    P.fill_flat(ctx, rgb(0x6A5A4A), 0.35)
    cup_shape(ctx, int(c.match.group(1)), c.w, c.h)
    ctx.set_dash([4, 3])
    P.stroke(ctx, rgb(0x6A5A4A), 1.5 / s)
    ctx.set_dash([])


@painter("IMAGE_TROPHY_FLAIR_([A-Z]+)")
def trophy_flair(ctx, c):
    kind = c.match.group(1)
    w, h = c.w, c.h
    leaf = rgb(0x4CB85A)
    if kind in ("BIGLAUREL", "SMALLLAUREL"):
        for s in (-1, 1):
            for k in range(7 if kind == "BIGLAUREL" else 5):
                t = k / 6.0
                x = w / 2 + s * (w / 2 - 10) * math.sin(0.3 + t * 1.2)
                y = h - 8 - (h - 16) * t
                ctx.save()
                ctx.translate(x, y)
                ctx.rotate(s * (0.6 - t))
                P.ellipse(ctx, 0, 0, 9, 4)
                P.fill_outline(ctx, leaf, width=1.0)
                ctx.restore()
    elif kind == "BIGSTAR":
        P.star(ctx, w / 2, h / 2 + 1, w / 2 - 1, w / 5)
        P.fill_outline(ctx, rgb(0xE8413A))
    elif kind in ("RIBBONDOWN", "RIBBONUP"):
        colour = rgb(0xD23B2E) if kind == "RIBBONDOWN" else rgb(0x2E6AD0)
        ctx.move_to(4, h / 2)
        if kind == "RIBBONDOWN":
            ctx.curve_to(w / 3, h - 4, 2 * w / 3, h - 4, w - 4, h / 2)
        else:
            ctx.curve_to(w / 3, 4, 2 * w / 3, 4, w - 4, h / 2)
        P.stroke(ctx, P.darker(colour, 0.4), 12)
        ctx.move_to(4, h / 2)
        if kind == "RIBBONDOWN":
            ctx.curve_to(w / 3, h - 4, 2 * w / 3, h - 4, w - 4, h / 2)
        else:
            ctx.curve_to(w / 3, 4, 2 * w / 3, 4, w - 4, h / 2)
        P.stroke(ctx, colour, 8)
    elif kind == "RING":
        P.ellipse(ctx, w / 2, h / 2, w / 2 - 5, h / 2 - 5)
        P.stroke(ctx, rgb(0x8A5A0A), 8)
        P.ellipse(ctx, w / 2, h / 2, w / 2 - 5, h / 2 - 5)
        P.stroke(ctx, rgb(0xF5E08A), 4)
    elif kind == "RINGOSTARS":
        for k in range(7):
            a = math.pi * (0.1 + 0.8 * k / 6.0)
            P.star(ctx, w / 2 - (w / 2 - 8) * math.cos(a), h - 8 - (h - 16) * math.sin(a), 7, 3)
            P.fill_outline(ctx, rgb(0xFFE98A), width=1.0)
    elif kind == "WINGS":
        for s in (-1, 1):
            for k in range(4):
                ctx.save()
                ctx.translate(w / 2 + s * 16, h / 2 + 6)
                ctx.rotate(s * (0.2 + k * 0.25))
                P.ellipse(ctx, s * (22 + k * 3), -6 - k * 2, 24 - k * 3, 6)
                P.fill_outline(ctx, rgb(0xFFFFFF), rgb(0x8A9AB0), 1.2)
                ctx.restore()


@painter("IMAGE_FAME_TROPHY_STARBURST")
def starburst(ctx, c):
    w, h = c.w, c.h
    for k in range(24):
        a = k * math.pi / 12
        ctx.move_to(w / 2, h / 2)
        ctx.line_to(w / 2 + w * math.cos(a - 0.07), h / 2 + h * math.sin(a - 0.07))
        ctx.line_to(w / 2 + w * math.cos(a + 0.07), h / 2 + h * math.sin(a + 0.07))
        ctx.close_path()
        P.fill_flat(ctx, rgb(0xFFD86A), 0.55)


@painter("IMAGE_FAME_(TROPHIES_BORDER_INCOMPLETE|TROPHY_BORDER_COMPLETE)")
def trophy_cell(ctx, c):
    done = c.match.group(1) == "TROPHY_BORDER_COMPLETE"
    w, h = c.w, c.h
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    P.rounded_rect(ctx, 0, 0, w, h, 10)
    P.rounded_rect(ctx, 4, 4, w - 8, h - 8, 7)
    P.set_colour(ctx, GOLD if done else rgb(0xA89878))
    ctx.fill()
    if not done:
        P.rounded_rect(ctx, 4, 4, w - 8, h - 8, 7)
        P.fill_flat(ctx, rgb(0xE8DCC4), 0.9)


@painter("IMAGE_SIMPLEBUBBLES")
def simple_bubbles(ctx, c):
    # the 3-D path takes the pixel (1, 1) for a small bubble and (1, 3) 2x2 for a large one: opaque white
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    ctx.rectangle(1, 1, 1, 1)
    ctx.rectangle(1, 3, 2, 2)
    P.fill_flat(ctx, (1, 1, 1))
