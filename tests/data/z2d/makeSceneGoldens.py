#!/usr/bin/env python3
"""Writes the scene-file golden files from the format tables alone, so the
engine's scene reader and writer are checked against bytes it did not make.
Everything little-endian; a bool is one byte; a stream string is one length
byte and the characters.

Scene block: "2DSG", U32 version; F32 bin size; U32 bin count; U8 layer
sorting; U8 last-in-front sorting; S32 draw-order counter; F32 scene time;
U8 paused; F32 constant force x, y; U8 gravitic; (version 2 only: U32 0, 0,
1); U32 object count N; N times: class name (stream string), then the
object's blocks.

Scene object block: U32 serialise id, "2DSO", U32 version, then in order:
U8 first tick done; U8 enabled; U8 paused (10 and up); U8 visible; F32 mount
rotation; U8 flip x; U8 flip y; F32 sort point x, y (11 only); U32 layer;
U32 graph group; F32 lifetime; U32 world limit mode; F32 limit min x, y,
max x, y; U8 limit callback; F32 auto mount rotation; U8 collision active
send, receive, physics send, receive; U32 collision layers, groups; U8
collision callback, suppress, blending; U32 source and destination blend
factors; U8 red, green, blue, alpha; U32 draw-order serial; U8 mouse events
(9 and up); the physics "2DPM" version 5 block; U8 mounted; when mounted:
U32 parent's serialise id, F32 offset x, y, F32 force, U8 track rotation,
F32 mount angle (9 and up), U8 owned, U8 inherit attributes.

Physics version 5 body: see makePhysicsGoldens.py.
Run from this folder: python3 makeSceneGoldens.py
"""
import struct

QUAD = [(-1.0, -1.0), (1.0, -1.0), (1.0, 1.0), (-1.0, 1.0)]


def string(text):
    data = text.encode("ascii")
    return struct.pack("<B", len(data)) + data


def physics(position, size):
    """A plain body at rest: quad polygon, fixed mass 2 and inertia 5."""
    return (b"2DPM" + struct.pack("<I", 5)
            + struct.pack("<I", len(QUAD))
            + struct.pack("<fff", 1.0, 1.0, 1.0)         # poly scale, circle scale
            + struct.pack("<fff", 0.0, 0.0, 1.0)         # constant force, force scale
            + struct.pack("<BB", 0, 0)                   # gravitic, suppressed
            + struct.pack("<ff", *position) + struct.pack("<ff", *size)
            + struct.pack("<ff", 0.0, 0.0)               # rotation, auto rotation
            + struct.pack("<BffBBBf", 0, 0.0, 0.0, 0, 0, 0, 0.0)
            + struct.pack("<BfBBBf", 0, 0.0, 0, 0, 0, 0.0)
            + struct.pack("<BB", 0, 0)                   # immovable, automatic mass
            + struct.pack("<fffff", 2.0, 5.0, 0.01, 0.3, 1.0)
            + struct.pack("<fff", 0.0, 0.0, 0.0)
            + struct.pack("<ffff", 0.0, 0.0, 10000.0, 10000.0)
            + struct.pack("<III", 3, 2, 2)               # iterations, CLAMP, POLYGON
            + struct.pack("<B", 1)                       # superscribed circle
            + b"".join(struct.pack("<ff", x, y) for x, y in QUAD)
            + string(""))


def scene_object(version, serial, o):
    body = struct.pack("<BB", o["firstTick"], o["enabled"])
    if version >= 10:
        body += struct.pack("<B", o["paused"])
    body += struct.pack("<BfBB", o["visible"], o["mountRotation"], o["flipX"], o["flipY"])
    if version >= 11:
        body += struct.pack("<ff", *o["sortPoint"])
    body += struct.pack("<IIf", o["layer"], o["group"], o["lifetime"])
    body += struct.pack("<Iffff", o["limitMode"], *o["limitMin"], *o["limitMax"])
    body += struct.pack("<Bf", o["limitCallback"], o["autoMountRotation"])
    body += struct.pack("<BBBB", *o["collisionFlags"])
    body += struct.pack("<II", o["collisionLayers"], o["collisionGroups"])
    body += struct.pack("<BBB", o["collisionCallback"], 0, o["blending"])
    body += struct.pack("<II", *o["blendFactors"]) + struct.pack("<BBBB", *o["colour"])
    body += struct.pack("<I", o["drawOrder"])
    if version >= 9:
        body += struct.pack("<B", o["mouseEvents"])
    body += physics(o["position"], o["size"])
    mount = o.get("mount")
    if mount is None:
        body += struct.pack("<B", 0)
    else:
        body += struct.pack("<BIfffB", 1, mount["parent"], *mount["offset"], 0.0, 1)
        if version >= 9:
            body += struct.pack("<f", 0.0)
        body += struct.pack("<BB", 0, 0)               # not owned, no inherited attributes
    return struct.pack("<I", serial) + b"2DSO" + struct.pack("<I", version) + body


PLAIN = dict(firstTick=1, enabled=1, paused=0, visible=1, mountRotation=0.0, flipX=0, flipY=0,
             sortPoint=(0.0, 0.0), layer=0, group=0, lifetime=0.0, limitMode=0,
             limitMin=(0.0, 0.0), limitMax=(0.0, 0.0), limitCallback=0, autoMountRotation=0.0,
             collisionFlags=(0, 0, 1, 1), collisionLayers=0xFFFFFFFF, collisionGroups=0xFFFFFFFF,
             collisionCallback=0, blending=1, blendFactors=(770, 771), colour=(255, 255, 255, 255),
             drawOrder=0, mouseEvents=0, position=(0.0, 0.0), size=(1.0, 1.0))

# A parent with every field away from its default, and a child mounted on it
# half way to its right edge (the point where the child already stands).
PARENT = dict(PLAIN, paused=1, visible=0, flipY=1, sortPoint=(0.25, -0.5), layer=5, group=3,
              lifetime=2.5, limitMode=2, limitMin=(-100.0, -80.0), limitMax=(100.0, 80.0),
              limitCallback=1, autoMountRotation=45.0, collisionFlags=(1, 0, 1, 0),
              collisionLayers=0x0000FFFF, collisionGroups=0x5, collisionCallback=1,
              blendFactors=(770, 1), colour=(255, 128, 0, 191), drawOrder=4, mouseEvents=1,
              position=(10.0, -4.0), size=(8.0, 6.0))
CHILD = dict(PLAIN, layer=1, drawOrder=6, position=(12.0, -4.0), size=(2.0, 2.0),
             mount=dict(parent=1, offset=(0.5, 0.0)))


def tile_map(serial, values, layers):
    """A tile map's blocks: its scene-object block, "2DTM" version 2, the
    layer count, then each layer's blocks (given as serialise id and values):
    "2DTL" version 3, one column and one row of 1 x 1 tiles, not wrapped, not
    panned, the one position empty."""
    data = scene_object(11, serial, values) + b"2DTM" + struct.pack("<II", 2, len(layers))
    for layer_serial, layer_values in layers:
        data += scene_object(11, layer_serial, layer_values) + b"2DTL" + struct.pack("<I", 3)
        data += struct.pack("<IIffBBffff", 1, 1, 1.0, 1.0, 0, 0, 0.0, 0.0, 0.0, 0.0)
        data += struct.pack("<B", 0)
    return data


def scene(version, objects):
    """Objects are (block version, values) for a plain scene object, or
    ("z2dTileMap", values, layers) for a tile map (see tile_map)."""
    data = b"2DSG" + struct.pack("<I", version)
    data += struct.pack("<fIBBif", 50.0, 32, 1, 0, 7, 12.5)
    data += struct.pack("<BffB", 0, 0.0, 10.0, 1)
    if version == 2:
        data += struct.pack("<III", 0, 0, 1)
    data += struct.pack("<I", len(objects))
    for serial, entry in enumerate(objects, start=1):
        if entry[0] == "z2dTileMap":
            data += string("z2dTileMap") + tile_map(serial, entry[1], entry[2])
        else:
            data += string("z2dSceneObject") + scene_object(entry[0], serial, entry[1])
    return data


with open("sceneV3.bin", "wb") as out:
    out.write(scene(3, [(11, PARENT), (11, CHILD)]))
with open("sceneV2.bin", "wb") as out:
    out.write(scene(2, [(9, PARENT), (11, CHILD)]))
# The child written before its parent, and another whose parent's id names
# no object of the file.
AHEAD = dict(CHILD, mount=dict(parent=3, offset=(0.5, 0.0)))
ORPHAN = dict(CHILD, layer=2, mount=dict(parent=9, offset=(0.5, 0.0)))
with open("sceneMountAhead.bin", "wb") as out:
    out.write(scene(3, [(11, AHEAD), (11, ORPHAN), (11, PARENT)]))
# One block of each older version, for the fields they lack.
for version in (8, 9, 10):
    with open("sceneObjectV%d.bin" % version, "wb") as out:
        out.write(scene_object(version, 1, PARENT))
# Mounts on a tile map's layers: each layer carries an id of its own, after
# the ids of the file's objects (A 1, the map 2, B 3; the layers 4 and 5). A,
# written before the map, is mounted on the first layer; B on the second.
MAP = dict(PLAIN, layer=3, collisionFlags=(0, 0, 1, 1), position=(20.0, 0.0), size=(4.0, 4.0))
LAYER = dict(PLAIN, layer=4, collisionFlags=(0, 1, 0, 1), position=(20.0, 0.0), size=(4.0, 4.0))
ON_FIRST = dict(CHILD, mount=dict(parent=4, offset=(0.5, 0.0)))
ON_SECOND = dict(CHILD, layer=2, mount=dict(parent=5, offset=(0.0, 0.5)))
with open("sceneLayerMounts.bin", "wb") as out:
    out.write(scene(3, [(11, ON_FIRST), ("z2dTileMap", MAP, [(4, LAYER), (5, dict(LAYER, layer=5))]),
                        (11, ON_SECOND)]))
# As files were written before layers had ids of their own: each layer
# carries its map's id, so a record naming that id means the map.
ON_MAP = dict(CHILD, mount=dict(parent=2, offset=(0.5, 0.0)))
with open("sceneMapMountsOld.bin", "wb") as out:
    out.write(scene(3, [(11, ON_MAP), ("z2dTileMap", MAP, [(2, LAYER)]), (11, dict(ON_MAP, layer=2))]))
