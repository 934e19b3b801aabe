#!/usr/bin/python3
"""Renders contact sheets of the data tree's pictures: every picture of the art table with its name.

Usage: contact_sheet.py <source folder> <data tree> <output folder> [--only REGEX]

Pictures are shown in id order, which keeps families side by side (machines, customers, items ...); each
picture sits on a checkerboard so that transparency shows; a strip of cels is laid out cel by cel. The sheets
are for looking at the art as a player would, not part of the build.
"""

import argparse
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art_table  # noqa: E402
import resource_ids  # noqa: E402

PAGE_W = 1800
CELL_W = 220
LABEL_H = 28
MAX_H = 200
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def checker(w, h):
    img = Image.new("RGB", (w, h), (200, 200, 200))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 8):
        for x in range(0, w, 8):
            if (x // 8 + y // 8) % 2:
                d.rectangle([x, y, x + 7, y + 7], fill=(235, 235, 235))
    return img


def tile(picture, path, max_w):
    img = Image.open(path).convert("RGBA")
    cw, ch = picture.width, picture.cel_height
    cels = [img.crop((0, i * ch, cw, (i + 1) * ch)) for i in range(picture.rows)]
    shown = cels if len(cels) <= 64 else cels[::max(1, len(cels) // 32)]
    scale = 1.0
    if cw <= 64 and ch <= 64:
        scale = 2.0
    per_row = max(1, int(max_w // (cw * scale + 2)))
    if len(shown) > 1 and per_row < len(shown):
        # shrink until the strip fits a reasonable height
        while scale > 0.1:
            per_row = max(1, int(max_w // (cw * scale + 2)))
            rows = (len(shown) + per_row - 1) // per_row
            if rows * (ch * scale + 2) <= MAX_H:
                break
            scale *= 0.85
    else:
        scale = min(scale, max_w / float(cw), MAX_H / float(ch))
    per_row = max(1, int(max_w // (cw * scale + 2)))
    rows = (len(shown) + per_row - 1) // per_row
    tw = int(min(len(shown), per_row) * (cw * scale + 2))
    th = int(rows * (ch * scale + 2))
    out = checker(max(tw, 1), max(th, 1)).convert("RGBA")
    for k, cel in enumerate(shown):
        w2, h2 = max(1, int(cw * scale)), max(1, int(ch * scale))
        cel = cel.resize((w2, h2), Image.NEAREST if scale >= 1 else Image.LANCZOS)
        x = (k % per_row) * (w2 + 2)
        y = (k // per_row) * (h2 + 2)
        out.alpha_composite(cel, (x, y))
    return out


# Where the standard layout puts the pictures of the counter (screen positions), in drawing order.
BOARD = [
    ("IMAGE_ICECREAM_TANK_SHADOW", 758, 52, "shadow"), ("IMAGE_ICECREAM_TANK", 674, 0, None),
    ("@counter", 0, 350, None),
    ("IMAGE_ONIONRING_MACHINE_SHADOW", 173, 0, "shadow"), ("IMAGE_ONIONRING_MACHINE", 221, 0, None),
    ("IMAGE_FRENCHFRY_MACHINE_SHADOW", 196, 0, "shadow"), ("IMAGE_FRENCHFRY_MACHINE", 247, 0, None),
    ("IMAGE_CURLYFRY_MACHINE_SHADOW", 212, 0, "shadow"), ("IMAGE_CURLYFRY_MACHINE", 289, 0, None),
    ("IMAGE_ORANGE_MACHINE_SHADOW", 484, 120, "shadow"), ("IMAGE_ORANGE_MACHINE", 461, 0, None),
    ("IMAGE_COLA_MACHINE_SHADOW", 443, 134, "shadow"), ("IMAGE_COLA_MACHINE", 504, 0, None),
    ("IMAGE_LEMONLIME_MACHINE_SHADOW", 566, 134, "shadow"), ("IMAGE_LEMONLIME_MACHINE", 533, 0, None),
    ("IMAGE_VANILLA_MACHINE_SHADOW", 677, 32, "shadow"), ("IMAGE_VANILLA_MACHINE", 638, 32, None),
    ("IMAGE_CHOCOLATE_MACHINE_SHADOW", 720, 22, "shadow"), ("IMAGE_CHOCOLATE_MACHINE", 677, 35, None),
    ("IMAGE_STRAWBERRY_MACHINE_SHADOW", 768, 165, "shadow"), ("IMAGE_STRAWBERRY_MACHINE", 729, 36, None),
    ("IMAGE_ASSEMBLYROBOT_LEFT", 0, 0, None), ("IMAGE_ASSEMBLYROBOT_RIGHT", 227, 149, None),
    ("IMAGE_RECYCLER_SHADOW", 168, 104, "shadow"), ("IMAGE_RECYCLER_LEFT", 191, 133, None),
    ("IMAGE_RECYCLER_RIGHT", 377, 44, None),
    ("IMAGE_ASSEMBLYBOT_METER", 0, 209, 3), ("IMAGE_ASSEMBLYBOT_DORMANT", 6, 167, None),
    ("IMAGE_SNACKTRAY_BASE", 508, 260, None), ("IMAGE_SNACKTRAY_PLATE", 511, 260, None),
    ("IMAGE_WORKSTATION_SHADOW", 504, 416, "shadow"), ("IMAGE_CONVEYOR_WORKTABLE", 517, 352, None),
    ("IMAGE_MUSTARD_MACHINE_SHADOW", 0, 364, "shadow"), ("IMAGE_MUSTARD_MACHINE", 0, 257, None),
    ("IMAGE_KETCHUP_MACHINE_SHADOW", 84, 334, "shadow"), ("IMAGE_KETCHUP_MACHINE", 59, 238, None),
    ("IMAGE_RANCH_MACHINE_SHADOW", 182, 320, "shadow"), ("IMAGE_RANCH_MACHINE", 174, 233, None),
    ("IMAGE_HOTFUDGEMACHINE", 666, 220, None), ("IMAGE_HOTFUDGE_PLAFORM_SHADOW", 652, 317, None),
    ("IMAGE_SHAKE_PLATFORM_SHADOW", 710, 333, None),
    ("IMAGE_TOPPINGSTATION_SHADOW", 624, 343, None), ("IMAGE_SHAKEANDHOTFUDGEBASE", 626, 208, None),
    ("IMAGE_PLATFORM_ONIONRING", 212, 97, 0), ("IMAGE_PLATFORM_FRIES", 267, 97, 0),
    ("IMAGE_PLATFORM_CURLYFRIES", 316, 93, 0), ("IMAGE_PLATFORM_ORANGE", 448, 96, 0),
    ("IMAGE_PLATFORM_COLA", 509, 99, 0), ("IMAGE_PLATFORM_LIME", 564, 96, 0),
    ("IMAGE_PLATFORM_VANILLA", 617, 136, 0), ("IMAGE_PLATFORM_CHOCOLATE", 675, 143, 0),
    ("IMAGE_PLATFORM_STRAWBERRY", 737, 143, 0), ("IMAGE_PLATFORM_KETCHUP", 118, 339, 0),
    ("IMAGE_PLATFORM_MUSTARD", 42, 360, 0), ("IMAGE_PLATFORM_RANCH", 191, 334, 0),
    ("IMAGE_PLATFORM_HOTFUDGE", 652, 317, 0), ("IMAGE_PLATFORM_SHAKE", 710, 333, 0),
    ("IMAGE_PLATFORMLIGHT_COLA", 512, 107, 1), ("IMAGE_PLATFORMLIGHT_KETCHUP", 124, 351, 3),
    ("IMAGE_STREAM_VANILLA", 628, 66, 30), ("IMAGE_STREAM_CHOCOLATE", 685, 73, 0),
    ("IMAGE_STREAM_STRAWBERRY", 750, 74, 0), ("IMAGE_KNOB_VANILLA", 625, 37, 20),
    ("IMAGE_KNOB_CHOCOLATE", 680, 44, 0), ("IMAGE_KNOB_STRAWBERRY", 743, 45, 0),
    ("IMAGE_SHAKEMIXERANIM", 722, 234, 0),
    ("item:IMAGE_FRIES_LG", 287, 101, None), ("item:IMAGE_SODA_COLA_LG", 530, 104, None),
    ("IMAGE_COLA_ANIM", 529, 42, 2),
    ("item:IMAGE_CONT_SUNDAE_LG", 643, 142, None), ("item:IMAGE_BOTTOMBUN", 142, 347, None),
    ("IMAGE_STREAM_KETCHUP", 130, 265, 30),
    ("item:IMAGE_SUNDAE_CHOCOLATE_LG", 685, 325, None), ("item:IMAGE_CONT_DRINK_LG", 739, 339, None),
    ("IMAGE_ORANGE_NOZZLE", 459, 0, None), ("IMAGE_COLA_NOZZLE", 506, 0, None), ("IMAGE_LEMONLIME_NOZZLE", 549, 0, None),
    ("IMAGE_CAGE_ONIONRINGS", 209, 0, None), ("IMAGE_CAGE_FRIES", 262, 0, None), ("IMAGE_CAGE_CURLYFRIES", 314, 0, None),
    ("IMAGE_RECYCLERTOP", 385, 47, None), ("IMAGE_ASSEMBLYROBOTEYES", 65, 32, 4),
    ("item:IMAGE_TOMATO_CONVEYOR", 240, 185, None), ("item:IMAGE_BEEFPATTY", 330, 222, None),
    ("item:IMAGE_SALAD_BOWL", 420, 232, None), ("item:IMAGE_TOPBUN", 505, 238, None),
    ("IMAGE_ASSEMBLYROBOT_MASK", 0, 59, None),
    ("item:IMAGE_BOTTOMBUN", 573, 397, None), ("item:IMAGE_BEEFPATTY", 573, 389, None),
    ("cust:IMAGE_CUSTOMER_RED", 180, 460, 0), ("cust:IMAGE_CUSTOMER_COWBOY", 430, 460, 7),
    ("cust:IMAGE_CUSTOMER_ALIEN", 680, 460, 5),
    ("IMAGE_INTERFACE_NORMAL_LEFT", 0, 0, None), ("IMAGE_INTERFACE_PROGRESS_BAR", 30, 25, None),
    ("IMAGE_INTERFACE_NORMAL_RIGHT", 620, 0, None), ("IMAGE_GAMEMENUBUTTON", 738, 0, 0),
]
ITEM_ORIGINS = {"IMAGE_FRIES_LG": (17, 40), "IMAGE_SODA_COLA_LG": (21, 58), "IMAGE_CONT_SUNDAE_LG": (19, 46),
                "IMAGE_SUNDAE_CHOCOLATE_LG": (19, 46), "IMAGE_CONT_DRINK_LG": (21, 58), "IMAGE_BOTTOMBUN": (22, 14),
                "IMAGE_TOMATO_CONVEYOR": (12, 22), "IMAGE_BEEFPATTY": (21, 12), "IMAGE_SALAD_BOWL": (28, 28),
                "IMAGE_TOPBUN": (22, 20)}


def board_preview(tree, table, look):
    by = {p.name: p for p in table}
    page = Image.open(os.path.join(tree, by["@room_" + look].file)).convert("RGBA")

    def cel_of(name, index):
        p = by[name]
        img = Image.open(os.path.join(tree, p.file)).convert("RGBA")
        ch = p.cel_height
        return img.crop((0, index * ch, p.width, (index + 1) * ch))

    for name, x, y, extra in BOARD:
        if name == "@counter":
            page.alpha_composite(cel_of("@counter_" + look, 0), (x, y))
        elif name.startswith("item:"):
            n = name[5:]
            ox, oy = ITEM_ORIGINS[n]
            page.alpha_composite(cel_of(n, 0), (x - ox, y - oy))
        elif name.startswith("cust:"):
            n = name[5:]
            page.alpha_composite(cel_of(n, extra), (x - 160 + 15, y + 8 + 3))
            page.alpha_composite(cel_of("IMAGE_SPEECHBUBBLE", 0), (x - 81, y - 45))
            page.alpha_composite(cel_of("IMAGE_BUBBLE3", 0), (x - 16, y + 43))
        elif extra == "shadow":
            img = cel_of(name, 0)
            alpha = img.split()[3].point(lambda a: a // 2)
            shade = Image.new("RGBA", img.size, (0, 0, 0, 255))
            shade.putalpha(alpha)
            page.alpha_composite(shade, (x, y))
        else:
            page.alpha_composite(cel_of(name, extra or 0), (x, y))
    return page


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("tree")
    parser.add_argument("out")
    parser.add_argument("--only", default=None)
    parser.add_argument("--board", default=None, help="also render the counter of this look as a player sees it")
    args = parser.parse_args(argv[1:])
    ids = resource_ids.read(os.path.join(args.source, "data", "resource-ids.txt"))
    table = art_table.read_images(os.path.join(args.source, "data", "art", "images.txt"), ids)
    if args.board:
        os.makedirs(args.out, exist_ok=True)
        board_preview(args.tree, table, args.board).save(os.path.join(args.out, "board_%s.png" % args.board))
    if args.only:
        table = [p for p in table if re.search(args.only, p.name)]
    os.makedirs(args.out, exist_ok=True)
    font = ImageFont.truetype(FONT, 11)
    page, x, y, row_h, number = None, 0, 0, 0, 0
    pages = []
    for picture in table:
        wide = picture.width > CELL_W * 2
        max_w = CELL_W * (4 if wide else 1) - 10
        t = tile(picture, os.path.join(args.tree, picture.file), max_w)
        cell_w = max(CELL_W, ((t.width + 10 + CELL_W - 1) // CELL_W) * CELL_W)
        cell_h = t.height + LABEL_H + 8
        if page is None or x + cell_w > PAGE_W:
            x = 0
            y += row_h
            row_h = 0
        if page is None or y + cell_h > 1400:
            if page is not None:
                pages.append(page)
            page = Image.new("RGB", (PAGE_W, 1400), (255, 255, 255))
            x, y, row_h = 0, 0, 0
        page.paste(t, (x + 4, y + 4), t)
        d = ImageDraw.Draw(page)
        label = picture.name.replace("IMAGE_", "")
        d.text((x + 4, y + t.height + 6), label[:34], fill=(0, 0, 0), font=font)
        d.text((x + 4, y + t.height + 18), "%dx%d /%d" % (picture.width, picture.height, picture.rows), fill=(90, 90, 90),
               font=font)
        x += cell_w
        row_h = max(row_h, cell_h)
    if page is not None:
        pages.append(page)
    for i, p in enumerate(pages):
        number = i + 1
        p.save(os.path.join(args.out, "sheet%02d.png" % number))
    sys.stdout.write("%d sheets in %s\n" % (len(pages), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
