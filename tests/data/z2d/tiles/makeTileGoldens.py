#!/usr/bin/env python3
"""Writes the tile-layer stream golden files from the block layout alone, so
the engine's reader and writer are checked against bytes it did not produce.
Each file holds one "2DTL" block: the four header characters, a U32 version,
then the body. Everything little-endian; a bool is one byte; a stream string
is one length byte and the characters.

Body: U32 count x, count y; F32 tile size x, y; bool wrap x, wrap y; F32 pan
x, y; F32 auto-pan x, y; then one record per position, column outer and row
inner. A record is a bool "present"; when true: U32 node type (0 static:
string image map, U32 frame; 1 animation: string animation, bool unique; 2
active: string class, string datablock, the tile's own blocks), the cell's
whole "2DPM" physics block, [version 3: string custom data], string script,
bool script actioned, bool collision active, bool flip x, bool flip y.

The physics blocks here are version 2 (layout in ../makePhysicsGoldens.py).
Run from this folder: python3 makeTileGoldens.py
"""
import struct


def header(text, version):
    return text.encode("ascii") + struct.pack("<I", version)


def string(text):
    data = text.encode("ascii")
    return struct.pack("<B", len(data)) + data


def flag(value):
    return struct.pack("<B", 1 if value else 0)


def physics_v2(x, y, size):
    quad = [(-1.0, -1.0), (1.0, -1.0), (1.0, 1.0), (-1.0, 1.0)]
    return (header("2DPM", 2)
            + struct.pack("<I", len(quad))
            + struct.pack("<ff", 1.0, 1.0)
            + struct.pack("<fff", 0.0, 0.0, 1.0)
            + struct.pack("<BB", 0, 0)
            + struct.pack("<ffff", x, y, size, size)
            + struct.pack("<ff", 0.0, 0.0)
            + struct.pack("<ffff", 0.01, 0.3, 0.0, 0.0)
            + struct.pack("<fff", 0.0, 0.0, 0.0)
            + struct.pack("<ffff", 0.0, 0.0, 100.0, 100.0)
            + b"".join(struct.pack("<ff", px, py) for px, py in quad)
            + string("cell"))


def head(count_x, count_y, size=16.0, wrap=(1, 0), pan=(8.0, 0.0), auto=(0.0, -2.0)):
    return (struct.pack("<II", count_x, count_y) + struct.pack("<ff", size, size)
            + flag(wrap[0]) + flag(wrap[1]) + struct.pack("<ff", *pan) + struct.pack("<ff", *auto))


def cell(version, node, custom, script, actioned, collision, flip_x, flip_y):
    body = flag(True) + node + physics_v2(0.0, 0.0, 16.0)
    if version >= 3:
        body += string(custom)
    return body + string(script) + flag(actioned) + flag(collision) + flag(flip_x) + flag(flip_y)


def layer(version):
    # Three columns, one row: (0, 0) empty, (1, 0) frame 4 of TileCells,
    # (2, 0) the TileSpin animation on a node of its own.
    static = struct.pack("<I", 0) + string("TileCells") + struct.pack("<I", 4)
    animated = struct.pack("<I", 1) + string("TileSpin") + flag(True)
    return (header("2DTL", version) + head(3, 1)
            + flag(False)
            + cell(version, static, "gem", "go", 1, 1, 1, 0)
            + cell(version, animated, "", "", 0, 0, 0, 1))


for version, name in ((3, "tileLayerV3.bin"), (2, "tileLayerV2.bin")):
    with open(name, "wb") as out:
        out.write(layer(version))

# A version no table row has.
with open("tileLayerV4.bin", "wb") as out:
    out.write(header("2DTL", 4) + head(1, 1) + flag(False))

# Counts whose product does not fit in 32 bits, and counts the stream
# cannot hold: both are refused before a grid is made.
with open("tileLayerHuge.bin", "wb") as out:
    out.write(header("2DTL", 3) + head(65536, 65537) + flag(False))
with open("tileLayerShort.bin", "wb") as out:
    out.write(header("2DTL", 3) + head(1000, 1000) + flag(False) * 10)

# An active cell naming a class that is not an active tile.
with open("tileLayerForeign.bin", "wb") as out:
    node = struct.pack("<I", 2) + string("z2dSceneGraph") + string("")
    out.write(header("2DTL", 3) + head(1, 1) + flag(True) + node)

# A test tile with its two "2DAT" blocks and its pulse.
with open("testTile.bin", "wb") as out:
    out.write(header("2DAT", 1) + header("2DAT", 1) + struct.pack("<f", 0.25))
