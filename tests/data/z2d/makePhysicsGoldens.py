#!/usr/bin/env python3
"""Writes the physics record's stream-block golden files from the block layout
alone, so the engine's reader and writer are checked against bytes it did not
produce. Each file holds one "2DPM" block: the four header characters, a U32
version, then the body. Everything little-endian; a stream string is one
length byte and the characters.

Body of version 5, in order: U32 point count N; F32 poly scale x, y; F32
circle scale; F32 constant force x, y; F32 force scale; U8 gravitic; U8
physics suppressed; F32 position x, y; F32 size x, y; F32 rotation; F32 auto
rotation; position target (U8 active, F32 x, F32 y, U8 stop, U8 callback, U8
snap, F32 margin); rotation target (U8 active, F32 angle, U8 stop, U8
callback, U8 snap, F32 margin); U8 immovable; U8 automatic mass; F32 mass,
inertia, density, friction, restitution; F32 linear velocity x, y; F32
angular velocity; F32 minimum linear, minimum angular, maximum linear,
maximum angular velocity; U32 max iterations, response mode, detection mode;
U8 circle superscribed; N points (F32 x, F32 y); the name.

Version 2: N; poly scale x, y; constant force x, y; force scale; U8
gravitic; U8 suppressed; position x, y; size x, y; rotation; auto rotation;
density; friction; restitution; one unused F32; linear velocity x, y;
angular velocity; the four velocity limits; N points; the name.
Run from this folder: python3 makePhysicsGoldens.py
"""
import struct


def header(version):
    return b"2DPM" + struct.pack("<I", version)


def string(text):
    data = text.encode("ascii")
    return struct.pack("<B", len(data)) + data


def points(pairs):
    return b"".join(struct.pack("<ff", x, y) for x, y in pairs)


triangle = [(-1.0, 0.0), (0.5, -0.5), (0.5, 0.5)]
v5 = (header(5)
      + struct.pack("<I", len(triangle))
      + struct.pack("<fff", 1.0, 0.5, 0.75)          # poly scale, circle scale
      + struct.pack("<fff", 0.0, 20.0, 2.0)          # constant force, force scale
      + struct.pack("<BB", 1, 0)                     # gravitic, suppressed
      + struct.pack("<ffff", 10.0, -4.0, 8.0, 6.0)   # position, size
      + struct.pack("<ff", 30.0, 0.0)                # rotation, auto rotation
      + struct.pack("<BffBBBf", 1, 40.0, 50.0, 1, 0, 1, 0.5)
      + struct.pack("<BfBBBf", 0, 0.0, 0, 0, 0, 0.0)
      + struct.pack("<BB", 0, 0)                     # immovable, automatic mass
      + struct.pack("<fffff", 3.0, 7.0, 0.02, 0.4, 0.5)
      + struct.pack("<fff", 3.0, 4.0, 15.0)          # linear, angular velocity
      + struct.pack("<ffff", 0.0, 0.0, 500.0, 720.0)
      + struct.pack("<III", 4, 1, 0)                 # iterations, RIGID, FULL
      + struct.pack("<B", 0)                         # inscribed circle
      + points(triangle)
      + string("hull"))
with open("physicsV5.bin", "wb") as out:
    out.write(v5)

quad = [(-1.0, -1.0), (1.0, -1.0), (1.0, 1.0), (-1.0, 1.0)]
v2 = (header(2)
      + struct.pack("<I", len(quad))
      + struct.pack("<ff", 1.0, 1.0)
      + struct.pack("<fff", 0.0, 0.0, 1.0)
      + struct.pack("<BB", 0, 0)
      + struct.pack("<ffff", 1.0, 2.0, 4.0, 4.0)
      + struct.pack("<ff", 0.0, 0.0)
      + struct.pack("<ffff", 0.5, 0.1, 0.2, 0.5)     # density, friction, restitution, unused
      + struct.pack("<fff", 0.0, 0.0, 0.0)
      + struct.pack("<ffff", 0.0, 0.0, 100.0, 100.0)
      + points(quad)
      + string("old"))
with open("physicsV2.bin", "wb") as out:
    out.write(v2)
