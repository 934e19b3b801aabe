#!/usr/bin/python3
"""Bitmap font generator: renders a TrueType face (DejaVu) into a font descriptor (".txt", the descriptor command
language the bitmap font reads) and its layer images: white glyphs that vary only in alpha, packed into rows, one
image per layer. An optional "Outline" layer holds the glyphs stroked by a given width; it is drawn under the fill
layer (base order -1) in black, or in a colour of its own added to it, and shares the fill layer's advances and
kerning.

The output is deterministic: the same arguments and font file give the same bytes (fixed packing, no time stamps,
PNG written without optional chunks).

Example:
    fontgen.py --face /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --size 16 --outline 1 \
        --name TestFont --out tests/fixtures/fonts
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

# Width of the layer images; glyphs are packed left to right in rows.
IMAGE_WIDTH = 256
# Empty pixels between packed glyphs, so that filtered draws never pick up a neighbour.
GAP = 1


def parse_ranges(text):
    """ "32-126,160-255" -> sorted list of codes."""
    codes = set()
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        if "-" in part:
            first, last = part.split("-", 1)
            codes.update(range(int(first, 0), int(last, 0) + 1))
        else:
            codes.add(int(part, 0))
    for code in codes:
        if code < 1 or code > 255:
            raise SystemExit("fontgen: character codes must lie in 1-255, got %d" % code)
    return sorted(codes)


def quote(text):
    """A descriptor word holding exactly the text, or None when it holds both quote characters."""
    if '"' in text and "'" in text:
        return None
    mark = "'" if '"' in text else '"'
    return mark + text.replace("\\", "\\\\") + mark


def render_glyphs(font, codes, stroke):
    """Renders each code; returns {code: (image or None, offset x, offset y)} with offsets from the pen position
    and the ascent line (the layer's ascent turns them into baseline-relative positions)."""
    glyphs = {}
    for code in codes:
        ch = chr(code)
        left, top, right, bottom = font.getbbox(ch, stroke_width=stroke)
        if right <= left or bottom <= top:
            glyphs[code] = (None, 0, 0)
            continue
        pad = stroke + 2
        canvas = Image.new("L", (right - left + 2 * pad, bottom - top + 2 * pad), 0)
        draw = ImageDraw.Draw(canvas)
        draw.text((pad - left, pad - top), ch, font=font, fill=255, stroke_width=stroke, stroke_fill=255)
        box = canvas.getbbox()
        if box is None:
            glyphs[code] = (None, 0, 0)
            continue
        cropped = canvas.crop(box)
        glyphs[code] = (cropped, box[0] - pad + left, box[1] - pad + top)
    return glyphs


def pack(glyphs, codes):
    """Places the glyph images in rows; returns ({code: (x, y, w, h)}, layer image RGBA)."""
    places = {}
    x = y = GAP
    row_height = 0
    for code in codes:
        image = glyphs[code][0]
        if image is None:
            continue
        w, h = image.size
        if x + w + GAP > IMAGE_WIDTH:
            x = GAP
            y += row_height + GAP
            row_height = 0
        places[code] = (x, y, w, h)
        x += w + GAP
        row_height = max(row_height, h)
    height = y + row_height + GAP
    alpha = Image.new("L", (IMAGE_WIDTH, max(height, 1)), 0)
    for code, (px, py, _, _) in places.items():
        alpha.paste(glyphs[code][0], (px, py))
    white = Image.new("L", alpha.size, 255)
    return places, Image.merge("RGBA", (white, white, white, alpha))


def kerning_pairs(face, size, codes, widths):
    """Pairs whose shaped advance differs from the sum of the rounded advances by at least half a pixel."""
    shaper = ImageFont.truetype(face, size, layout_engine=ImageFont.Layout.RAQM)
    single = {code: shaper.getlength(chr(code)) for code in codes}
    pairs = []
    for a in codes:
        for b in codes:
            if a == 32 or b == 32:
                continue
            delta = shaper.getlength(chr(a) + chr(b)) - single[a] - single[b]
            offset = int(round(delta))
            if offset != 0 and -128 <= offset <= 127:
                pairs.append((a, b, offset))
    return pairs


def list_of(items, per_line=12):
    lines = []
    for i in range(0, len(items), per_line):
        lines.append("    " + " ".join(items[i:i + per_line]))
    return "(\n" + "\n".join(lines) + "\n  )"


def layer_commands(layer, image_file, places, glyphs, codes, ascent):
    chars = [code for code in codes if code in places]
    out = []
    out.append("LayerSetImage %s \"%s\";" % (layer, image_file))
    out.append("LayerSetImageMap %s\n  %s\n  %s;" % (
        layer, list_of([quote(chr(c)) for c in chars]),
        list_of(["(%d %d %d %d)" % places[c] for c in chars], 6)))
    out.append("LayerSetCharOffsets %s\n  %s\n  %s;" % (
        layer, list_of([quote(chr(c)) for c in chars]),
        list_of(["(%d %d)" % (glyphs[c][1], glyphs[c][2]) for c in chars], 8)))
    return out


def generate(args):
    codes = parse_ranges(args.chars)
    font = ImageFont.truetype(args.face, args.size, layout_engine=ImageFont.Layout.BASIC)
    ascent, descent = font.getmetrics()
    widths = {code: int(round(font.getlength(chr(code)))) for code in codes}
    os.makedirs(args.out, exist_ok=True)

    fill_glyphs = render_glyphs(font, codes, 0)
    fill_places, fill_image = pack(fill_glyphs, codes)
    fill_file = args.name + ".png"
    fill_image.save(os.path.join(args.out, fill_file), format="PNG", optimize=False, compress_level=9)

    lines = []
    lines.append("# %s: %s at %d pixels, generated by tools/fontgen/fontgen.py" % (
        args.name, os.path.basename(args.face), args.size))
    lines.append("SetDefaultPointSize %d;" % (args.point_size or args.size))
    lines.append("CreateLayer Main;")
    lines.append("LayerSetAscent Main %d;" % ascent)
    lines.append("LayerSetHeight Main %d;" % (ascent + descent))
    lines.append("LayerSetLineSpacingOffset Main %d;" % args.line_spacing_offset)
    lines.append("LayerSetCharWidths Main\n  %s\n  %s;" % (
        list_of([quote(chr(c)) for c in codes]), list_of([str(widths[c]) for c in codes], 16)))
    if args.kerning:
        measured = getattr(args, "kerning_table", None)
        if measured is None:
            pairs = kerning_pairs(args.face, args.size, codes, widths)
        else:
            # Pairs measured in the same face and size over these characters and others, in ascending order:
            # keeping those of these characters gives the list kerning_pairs gives for them alone.
            wanted = set(codes)
            pairs = [(a, b, offset) for a, b, offset in measured if a in wanted and b in wanted]
        pairs = [(quote(chr(a) + chr(b)), offset) for a, b, offset in pairs]
        pairs = [(word, offset) for word, offset in pairs if word is not None]
        if pairs:
            lines.append("LayerSetKerningPairs Main\n  %s\n  %s;" % (
                list_of([word for word, _ in pairs], 10), list_of([str(o) for _, o in pairs], 16)))
    if args.outline > 0:
        # The outline copies the fill layer's advances and kerning, so that measuring takes the same widths.
        lines.append("CreateLayerFrom Outline Main;")
        lines.append("LayerSetBaseOrder Outline -1;")
        lines.append("LayerSetColorMult Outline 0xFF000000;")
        if getattr(args, "outline_color_add", None):
            # A font whose outline the code never colours carries its outline colour itself; the alpha of the
            # added colour is 0, so the outline still follows the text's alpha.
            lines.append("LayerSetColorAdd Outline %s;" % args.outline_color_add)
    lines.extend(layer_commands("Main", fill_file, fill_places, fill_glyphs, codes, ascent))
    if args.outline > 0:
        outline_glyphs = render_glyphs(font, codes, args.outline)
        outline_places, outline_image = pack(outline_glyphs, codes)
        outline_file = args.name + "_outline.png"
        outline_image.save(os.path.join(args.out, outline_file), format="PNG", optimize=False, compress_level=9)
        lines.extend(layer_commands("Outline", outline_file, outline_places, outline_glyphs, codes, ascent))
    with open(os.path.join(args.out, args.name + ".txt"), "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description="Render a TrueType face into a bitmap font descriptor and images.")
    parser.add_argument("--face", required=True, help="TrueType file, e.g. DejaVuSans.ttf")
    parser.add_argument("--size", type=int, required=True, help="pixel size")
    parser.add_argument("--name", required=True, help="base name of the descriptor and images")
    parser.add_argument("--out", required=True, help="output folder")
    parser.add_argument("--chars", default="32-126", help="character codes, e.g. 32-126,160-255")
    parser.add_argument("--outline", type=int, default=0, help="outline width in pixels (0: no Outline layer)")
    parser.add_argument("--point-size", type=int, default=0, help="default point size (the pixel size when 0)")
    parser.add_argument("--line-spacing-offset", type=int, default=0, help="added to the height between lines")
    parser.add_argument("--no-kerning", dest="kerning", action="store_false", help="write no kerning pairs")
    parser.add_argument("--outline-color-add", default=None,
                        help="colour 0xRRGGBB added to the outline layer (for fonts whose outline the code never colours)")
    args = parser.parse_args(argv)
    if args.size < 1 or args.size > 256:
        raise SystemExit("fontgen: --size must lie in 1-256")
    if os.sep in args.name or "/" in args.name or args.name in ("", ".", ".."):
        raise SystemExit("fontgen: --name must be a plain file name")
    generate(args)


if __name__ == "__main__":
    main(sys.argv[1:])
