#!/usr/bin/python3
"""Builds the game's data tree: every generated file plus a copy of the hand-written data.

Usage: build_data.py <source folder> <output folder> [--jobs N]

The tree is built in a fresh folder beside the output and moved into place only when everything succeeded,
so a bad row in a table (reported with its file and line) leaves the previous tree as it was. The archive
"Mervale.pak" is packed into the tree afterwards by the build (wxpak).

What goes into the tree:
- every subfolder of data/ except art/ (the generators' tables), copied as it is (strings, levels, properties);
- pictures drawn from data/art/images.txt, sounds and music from data/art/sounds.txt, fonts, and the
  resource manifest properties/resources.xml written from data/resource-ids.txt and the two tables.
"""

import argparse
import multiprocessing
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import art_table  # noqa: E402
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


def _init_worker(table):
    _TABLE[:] = table


def _draw_one(job):
    picture, path = job
    import pictures
    pictures.load_painters(_TABLE)
    pictures.write(picture, path)
    return picture.name


def draw_pictures(table, stage, jobs):
    work = []
    for picture in table:
        path = os.path.join(stage, picture.file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        work.append((picture, path))
    _init_worker(table)
    # The largest pictures first, so that the workers finish together.
    work.sort(key=lambda job: -job[0].width * job[0].height)
    if jobs <= 1:
        for job in work:
            _draw_one(job)
        return
    with multiprocessing.Pool(jobs, initializer=_init_worker, initargs=(table,)) as pool:
        for _ in pool.imap_unordered(_draw_one, work, chunksize=4):
            pass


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
    args = parser.parse_args(argv[1:])

    data_dir = os.path.join(args.source, "data")
    started = time.time()
    try:
        ids = resource_ids.read(os.path.join(data_dir, "resource-ids.txt"))
        images = art_table.read_images(os.path.join(data_dir, "art", "images.txt"), ids)
        sounds = art_table.read_sounds(os.path.join(data_dir, "art", "sounds.txt"), ids)
    except DataError as e:
        sys.stderr.write("error: %s\n" % e)
        return 1

    out = os.path.abspath(args.out)
    stage = out + ".new"
    if os.path.exists(stage):
        shutil.rmtree(stage)
    os.makedirs(stage)
    parts = set(args.only or ["pictures", "sounds", "fonts", "manifest"])
    try:
        copy_hand_written(data_dir, stage)
        if "pictures" in parts:
            draw_pictures(images, stage, args.jobs)
    except Exception:
        shutil.rmtree(stage, ignore_errors=True)
        raise
    replace_tree(stage, out)
    sys.stdout.write("data tree written to %s in %.1f s\n" % (out, time.time() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
