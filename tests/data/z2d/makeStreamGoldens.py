#!/usr/bin/env python3
"""Writes the object-stream golden files from the block layout alone, so the
engine's writer and reader are checked against bytes it did not produce.

Layout of one object: for the root class a U32 serialise id, then per class
(base first) a U32 header id whose bytes are the four characters in reading
order, a U32 version and the body. Everything little-endian; a stream string
is one length byte and the characters.

The probe classes of tests/z2d/base/z2dStreamTest.cpp:
  ZTPB (root)   v1: S32 number                v2: S32 number, F32 real, string name
  ZTPD          v1: U8 flag, a whole ZTPR block, U32 trailer
  ZTPR (record) v3: F32 x, F32 y
Run from this folder: python3 makeStreamGoldens.py
"""
import struct


def header(text, version):
    assert len(text) == 4
    return text.encode("ascii") + struct.pack("<I", version)


def string(text):
    data = text.encode("ascii")
    return struct.pack("<B", len(data)) + data


chain = (struct.pack("<I", 7)
         + header("ZTPB", 2) + struct.pack("<if", -5, 1.5) + string("probe")
         + header("ZTPD", 1) + struct.pack("<B", 1)
         + header("ZTPR", 3) + struct.pack("<ff", 2.0, -3.0)
         + struct.pack("<I", 0xDEADBEEF))
with open("probeChain.bin", "wb") as out:
    out.write(chain)

base_v1 = struct.pack("<I", 3) + header("ZTPB", 1) + struct.pack("<i", 42)
with open("probeBaseV1.bin", "wb") as out:
    out.write(base_v1)
