#!/usr/bin/python3
# Draws the demo program's picture: a cartoon burger on a transparent background, 160 x 128 pixels.
# Deterministic: the same bytes on every run. Usage: make_demo_image.py OUT.png
import math
import sys

import cairo

W, H = 160, 128


def rounded(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def fill_stroke(cr, rgb):
    cr.set_source_rgb(*rgb)
    cr.fill_preserve()
    cr.set_source_rgb(0.25, 0.13, 0.05)
    cr.set_line_width(3)
    cr.stroke()


def main(out):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    cr = cairo.Context(surface)
    # Drawn from the bottom up, so that each layer overlaps the one below.
    # Bottom bun.
    rounded(cr, 16, 98, 128, 22, 10)
    fill_stroke(cr, (0.93, 0.62, 0.24))
    # Patty.
    rounded(cr, 12, 78, 136, 18, 9)
    fill_stroke(cr, (0.45, 0.24, 0.12))
    # Cheese: a slab with a drip.
    cr.move_to(16, 64)
    cr.line_to(144, 64)
    cr.line_to(144, 78)
    cr.line_to(92, 78)
    cr.line_to(84, 92)
    cr.line_to(76, 78)
    cr.line_to(16, 78)
    cr.close_path()
    fill_stroke(cr, (0.99, 0.82, 0.2))
    # Lettuce: a band with a wavy lower edge.
    cr.move_to(10, 56)
    cr.line_to(150, 56)
    cr.line_to(150, 66)
    for i in range(14):
        x = 150 - i * 10
        cr.curve_to(x - 3, 74, x - 7, 74, x - 10, 66)
    cr.close_path()
    fill_stroke(cr, (0.36, 0.75, 0.25))
    # Top bun: a dome.
    cr.move_to(14, 58)
    cr.curve_to(14, 8, 146, 8, 146, 58)
    cr.close_path()
    fill_stroke(cr, (0.93, 0.62, 0.24))
    cr.set_source_rgb(1.0, 0.95, 0.8)
    for sx, sy in ((50, 30), (72, 22), (96, 28), (118, 38), (40, 44), (84, 40), (106, 48)):
        cr.save()
        cr.translate(sx, sy)
        cr.rotate(0.5)
        cr.scale(4, 2)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        cr.fill()
    surface.write_to_png(out)


if __name__ == "__main__":
    main(sys.argv[1])
