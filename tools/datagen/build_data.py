#!/usr/bin/python3
"""Builds the game's data tree: every generated file plus a copy of the hand-written data.

Usage: build_data.py <source folder> <output folder> [--jobs N] [--only PART] [--sample] [--pictures PATTERN]

The tree is built in a fresh folder beside the output and moved into place only when everything succeeded,
so a bad row in a table (reported with its file and line) leaves the previous tree as it was. The archive
"Mervale.pak" is packed into the tree afterwards by the build (wxpak).

What goes into the tree:
- every subfolder of data/ except art/ (the generators' tables), copied as it is (strings, levels, properties);
- the conveyor belt tracks levels/<name>.spl, written from their control points in data/art/belts.txt;
- pictures drawn from data/art/images.txt (the words that some of them carry from the string table
  data/strings/strings.xml), sounds and music from data/art/sounds.txt, fonts rendered by the
  font generator from data/art/fonts.txt, and the resource manifest properties/resources.xml written from
  data/resource-ids.txt and the tables.
"""

import argparse
import multiprocessing
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import art_table  # noqa: E402
import belts  # noqa: E402
import fonts  # noqa: E402
import manifest  # noqa: E402
import resource_ids  # noqa: E402
from resource_ids import DataError  # noqa: E402

# Sources of the generators that are not copied into the tree.
SOURCE_ONLY = {"art"}


def copy_hand_written(data_dir, stage):
    for entry in sorted(os.listdir(data_dir)):
        src = os.path.join(data_dir, entry)
        if entry in SOURCE_ONLY or not os.path.isdir(src):
            continue
        shutil.copytree(src, os.path.join(stage, entry), copy_function=shutil.copyfile)


_TABLE = []
_STRINGS = []


def _init_worker(table, strings):
    _TABLE[:] = table
    _STRINGS[:] = [strings]


def _make_one(job):
    kind, item, path = job
    if kind == "picture":
        import pictures
        pictures.load_painters(_TABLE, _STRINGS[0])
        pictures.write(item, path)
    elif kind == "fonts":
        import fonts
        fonts.render_fonts(item, path)
        return ", ".join(row.name for row in item)
    elif kind == "effect":
        import sounds
        sounds.render_effect(item, path)
    else:
        import music
        music.render_track(item, path)
    return item.name


def _cost(job):
    kind, item, _ = job
    if kind == "track":
        return 10 ** 9
    if kind == "fonts":
        return 10 ** 7 * (4 if any(row.chars == "latin1" for row in item) else 1) + len(item)
    if kind == "effect":
        return 10 ** 6
    return item.width * item.height


def make_files(jobs_list, table, strings, jobs):
    """Runs every job, the slowest first so that the workers finish together; the first failure stops all.
    Painters that write words take them from the string table at strings."""
    for kind, _, path in jobs_list:
        os.makedirs(path if kind == "fonts" else os.path.dirname(path), exist_ok=True)
    jobs_list.sort(key=lambda job: -_cost(job))
    _init_worker(table, strings)
    if jobs <= 1:
        for job in jobs_list:
            _make_one(job)
        return
    with multiprocessing.Pool(jobs, initializer=_init_worker, initargs=(table, strings)) as pool:
        for _ in pool.imap_unordered(_make_one, jobs_list, chunksize=1):
            pass


# The sox generators whose mix makes an effect's kind of sound.
SOX_GENERATORS = {"sine", "square", "triangle", "sawtooth", "trapezium", "exp", "whitenoise", "pinknoise",
                  "brownnoise", "tpdfnoise", "pluck"}


def sample(images, sound_rows, font_rows):
    """A small part of the work that still runs every generator path once, for checking that the generators
    repeat themselves: the first picture of each painter, the smallest font of each kind (character set, with
    or without an outline, with or without an edge colour), the first effect of each mix of sox generators and
    the first music track."""
    import pictures
    import sounds

    pictures.load_painters(images)
    painted = set()
    chosen_images = []
    for p in images:
        fn, _ = pictures.find_painter(p.name)
        if fn not in painted:
            painted.add(fn)
            chosen_images.append(p)

    smallest = {}
    for row in font_rows:
        kind = (row.chars, row.outline > 0, row.edge is not None)
        if kind not in smallest or row.size < smallest[kind].size:
            smallest[kind] = row
    chosen_fonts = [row for row in font_rows if row in smallest.values()]

    mixes = set()
    chosen_sounds = []
    track = None
    for s in sound_rows:
        if not s.in_manifest:
            if track is None:
                track = s
                chosen_sounds.append(s)
            continue
        recipe = sounds.RECIPES.get(s.name[len("SOUND_"):])
        mix = frozenset(word for word in recipe() if word in SOX_GENERATORS) if recipe else s.name
        if mix not in mixes:
            mixes.add(mix)
            chosen_sounds.append(s)
    return chosen_images, chosen_sounds, chosen_fonts


def replace_tree(stage, out):
    old = out + ".old"
    if os.path.exists(old):
        shutil.rmtree(old)
    if os.path.exists(out):
        os.rename(out, old)
    os.rename(stage, out)
    if os.path.exists(old):
        shutil.rmtree(old)


def main(argv):
    parser = argparse.ArgumentParser(description="Builds the game's data tree.")
    parser.add_argument("source", help="the repository folder")
    parser.add_argument("out", help="the data tree to write")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--only", choices=["pictures", "sounds", "fonts", "manifest"], action="append",
                        help="build only these parts (for working on one generator; the tree is still replaced)")
    parser.add_argument("--sample", action="store_true",
                        help="build a representative part of the tree: every painter, kind of font and of sound once")
    parser.add_argument("--pictures", metavar="PATTERN",
                        help="build only the pictures whose names match this regular expression (for working on a "
                             "painter)")
    args = parser.parse_args(argv[1:])

    data_dir = os.path.join(args.source, "data")
    started = time.time()
    try:
        ids = resource_ids.read(os.path.join(data_dir, "resource-ids.txt"))
        images = art_table.read_images(os.path.join(data_dir, "art", "images.txt"), ids)
        sounds = art_table.read_sounds(os.path.join(data_dir, "art", "sounds.txt"), ids)
        font_rows = fonts.read(os.path.join(data_dir, "art", "fonts.txt"), ids)
        tracks = belts.read(os.path.join(data_dir, "art", "belts.txt"))
    except DataError as e:
        sys.stderr.write("error: %s\n" % e)
        return 1
    made_images, made_sounds, made_fonts = (sample if args.sample else lambda *rows: rows)(images, sounds, font_rows)
    if args.pictures:
        try:
            pattern = re.compile(args.pictures)
        except re.error as e:
            sys.stderr.write("error: --pictures %s: %s\n" % (args.pictures, e))
            return 1
        made_images = [p for p in made_images if pattern.fullmatch(p.name)]

    out = os.path.abspath(args.out)
    stage = out + ".new"
    if os.path.exists(stage):
        shutil.rmtree(stage)
    os.makedirs(stage)
    parts = set(args.only or ["pictures", "sounds", "fonts", "manifest"])
    try:
        copy_hand_written(data_dir, stage)
        belts.write(tracks, os.path.join(stage, "levels"))
        work = []
        if "pictures" in parts:
            work += [("picture", p, os.path.join(stage, p.file)) for p in made_images]
        if "fonts" in parts:
            work += [("fonts", rows, os.path.join(stage, "fonts")) for rows in fonts.same_face_groups(made_fonts)]
        if "sounds" in parts:
            work += [("effect" if s.in_manifest else "track", s, os.path.join(stage, s.file)) for s in made_sounds]
        make_files(work, images, os.path.join(data_dir, "strings", "strings.xml"), args.jobs)
        if "manifest" in parts:
            manifest.write(ids, images, sounds, os.path.join(stage, "properties", "resources.xml"))
    except Exception as e:
        shutil.rmtree(stage, ignore_errors=True)
        sys.stderr.write("error: %s\n" % e)
        return 1
    replace_tree(stage, out)
    sys.stdout.write("data tree written to %s in %.1f s\n" % (out, time.time() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
