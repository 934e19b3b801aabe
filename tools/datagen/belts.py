"""Writes the conveyor belt tracks levels/<name>.spl from their control points in data/art/belts.txt.

A track file is the curve as the game stores it: a count and the x values, then a count and the y values, each
value a little-endian float32, and the marker "TCEV" after a count above 50.
"""

import os
import struct

from resource_ids import DataError


def read(path):
    """The tracks in file order as (name, [(x, y), ...]); a bad row stops with its file and line."""
    tracks = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            try:
                points = [tuple(float(v) for v in word.split(",")) for word in words[1:]]
            except ValueError:
                raise DataError("%s:%d: a point is not two numbers" % (path, number))
            if len(points) < 2 or any(len(p) != 2 for p in points):
                raise DataError("%s:%d: a track needs at least two points x,y" % (path, number))
            tracks.append((words[0], points))
    return tracks


def _values(values):
    data = struct.pack("<i", len(values))
    if len(values) > 50:
        data += b"TCEV"
    return data + struct.pack("<%df" % len(values), *values)


def write(tracks, folder):
    os.makedirs(folder, exist_ok=True)
    for name, points in tracks:
        with open(os.path.join(folder, name + ".spl"), "wb") as f:
            f.write(_values([p[0] for p in points]) + _values([p[1] for p in points]))
