"""Words in pictures: texts of the game's string table set in DejaVu and laid into a cairo picture.

The build loads the string table of the source folder once per process (load); a painter then asks for a string
by its number (text) and sets it word-wrapped and centred in a box (write). The glyphs are rendered by FreeType
through PIL from the face files themselves, as the font generator renders the game's fonts, and the picture takes
them as a mask: the same text, face and size give the same pixels on every run, whatever the fonts installed.
"""

import os

import cairo
from PIL import Image, ImageDraw, ImageFont

from gen_game_ids import read_strings
from resource_ids import DataError

FACES = "/usr/share/fonts/truetype/dejavu"
REGULAR = "DejaVuSans.ttf"
BOLD = "DejaVuSans-Bold.ttf"

_STRINGS = {}
_SOURCE = []
_FONTS = {}


def load(path):
    """Reads the string table at path (once per process and path)."""
    if _SOURCE == [path]:
        return
    _STRINGS.clear()
    _STRINGS.update((number, text) for number, (_, text) in read_strings(path).items())
    _SOURCE[:] = [path]


def text(number):
    """The string of the table with this number."""
    if not _SOURCE:
        raise DataError("string %d: no string table is loaded" % number)
    if number not in _STRINGS:
        raise DataError("%s: no string %d" % (_SOURCE[0], number))
    return _STRINGS[number]


def font(face, size):
    key = (face, size)
    if key not in _FONTS:
        _FONTS[key] = ImageFont.truetype(os.path.join(FACES, face), size, layout_engine=ImageFont.Layout.BASIC)
    return _FONTS[key]


def wrap(words, face_font, width):
    """The text broken into lines at spaces, each as wide as fits (a word wider than the width stands alone)."""
    lines = []
    for word in words.split():
        if lines and face_font.getlength(lines[-1] + " " + word) <= width:
            lines[-1] += " " + word
        else:
            lines.append(word)
    return lines


def line_height(face_font):
    ascent, descent = face_font.getmetrics()
    return ascent + descent


def write(ctx, what, number, x, y, w, h, colour, face=REGULAR, size=14):
    """Writes string number in the box (x, y, w, h) of the picture, word-wrapped and centred both ways, in colour.
    A text that needs more lines than the box holds, or a word wider than the box, stops the build: what (the
    picture's name) and the string's number say where."""
    face_font = font(face, size)
    lines = wrap(text(number), face_font, w)
    step = line_height(face_font)
    for line in lines:
        if face_font.getlength(line) > w:
            raise DataError("%s: the word %r of string %d is wider than its box (%d px)" % (what, line, number, w))
    if len(lines) * step > h:
        raise DataError("%s: string %d needs %d lines, its box (%d px high) holds %d" %
                        (what, number, len(lines), h, h // step))
    if not lines:
        return
    # The lines are set at whole pixels of the picture, so that every glyph stays as sharp as FreeType renders it.
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_A8, w)
    mask = Image.new("L", (stride, h), 0)
    draw = ImageDraw.Draw(mask)
    top = (h - len(lines) * step) // 2
    for k, line in enumerate(lines):
        draw.text(((w - int(round(face_font.getlength(line)))) // 2, top + k * step), line, font=face_font, fill=255)
    surface = cairo.ImageSurface.create_for_data(bytearray(mask.tobytes()), cairo.FORMAT_A8, w, h, stride)
    ctx.save()
    ctx.set_source_rgb(*colour)
    ctx.mask_surface(surface, x, y)
    ctx.restore()
