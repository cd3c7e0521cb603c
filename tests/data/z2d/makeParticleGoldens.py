#!/usr/bin/env python3
"""Writes the particle effect and emitter golden files from the block layout
alone, so the engine's writer and reader are checked against bytes it did not
produce. Everything little-endian, floats IEEE single, flags one byte, a
string one length byte and its characters.

  2DGF graph   v1: repeat+1, maxTime, min, max, default, U32 n, n x (time, value)
               v2: as v1 with the value scale after repeat+1
  2DPE emitter v3 (v2 without the collision flag, v1 also without the blend
               fields): graphs, selection, name, corners, emission state,
               settings, flags, blending, collisions, image map, particles
  2DPF effect  v2 (v1 without useEffectCollisions): graphs, selection,
               useEffectCollisions, emitters, play state

Files (in particles/):
  emitterDefault.bin  the block of a fresh emitter named "Emitter_1"
  effectDefault.bin   the block of a fresh effect with that one emitter
  effectV1.bin        a version-1 effect with one unnamed version-1 emitter
                      (blend fields absent) whose life graph has keys and a
                      time repeat, and a version-1 quantity_scale graph
Run from this folder: python3 makeParticleGoldens.py
"""
import struct

EFFECT_GRAPHS = [
    ("particlelife_scale", 0, 100, 1), ("quantity_scale", 0, 100, 1), ("sizex_scale", 0, 100, 1),
    ("sizey_scale", 0, 100, 1), ("speed_scale", 0, 100, 1), ("spin_scale", -100, 100, 1),
    ("fixedforce_scale", -100, 100, 1), ("randommotion_scale", 0, 100, 1), ("visibility_scale", 0, 100, 1),
    ("emissionforce_base", -1000, 1000, 5), ("emissionforce_var", 0, 2000, 0),
    ("emissionangle_base", -3600, 3600, 0), ("emissionangle_var", 0, 720, 0),
    ("emissionarc_base", 0, 360, 360), ("emissionarc_var", 0, 720, 0),
]

EMITTER_GRAPHS = [
    ("particlelife_base", 1000, 0, 1000, 2), ("particlelife_var", 1000, 0, 2000, 0),
    ("quantity_base", 1000, 0, 1000, 10), ("quantity_var", 1000, 0, 2000, 0),
    ("sizex_base", 1000, 0, 1000, 2), ("sizex_var", 1000, 0, 2000, 0), ("sizex_life", 1, -100, 100, 1),
    ("sizey_base", 1000, 0, 1000, 2), ("sizey_var", 1000, 0, 2000, 0), ("sizey_life", 1, -100, 100, 1),
    ("speed_base", 1000, 0, 1000, 10), ("speed_var", 1000, 0, 2000, 0), ("speed_life", 1, -100, 100, 1),
    ("spin_base", 1000, -3600, 3600, 0), ("spin_var", 1000, 0, 2000, 0), ("spin_life", 1, -100, 100, 1),
    ("fixedforce_base", 1000, -1000, 1000, 0), ("fixedforce_var", 1000, 0, 2000, 0),
    ("fixedforce_life", 1, -100, 100, 1),
    ("randommotion_base", 1000, 0, 1000, 0), ("randommotion_var", 1000, 0, 2000, 0),
    ("randommotion_life", 1, -100, 100, 1),
    ("emissionforce_base", 1000, -1000, 1000, 5), ("emissionforce_var", 1000, 0, 2000, 0),
    ("emissionangle_base", 1000, -3600, 3600, 0), ("emissionangle_var", 1000, 0, 720, 0),
    ("emissionarc_base", 1000, 0, 360, 360), ("emissionarc_var", 1000, 0, 720, 0),
    ("red_life", 1, 0, 1, 1), ("green_life", 1, 0, 1, 1), ("blue_life", 1, 0, 1, 1),
    ("visibility_life", 1, 0, 1, 1),
]


def header(text, version):
    return text.encode("ascii") + struct.pack("<I", version)


def string(text):
    data = text.encode("ascii")
    return struct.pack("<B", len(data)) + data


def f32(*values):
    return struct.pack("<%df" % len(values), *values)


def u32(*values):
    return struct.pack("<%dI" % len(values), *values)


def flags(*values):
    return bytes(1 if v else 0 for v in values)


def graph(max_time, low, high, default, keys=None, version=2, repeat=0.0, scale=1.0):
    keys = keys if keys is not None else [(0.0, default)]
    body = f32(repeat + 1.0)
    if version >= 2:
        body += f32(scale)
    body += f32(max_time, low, high, default) + u32(len(keys))
    for time, value in keys:
        body += f32(time, value)
    return header("2DGF", version) + body


def graph_list(entries):
    data = u32(len(entries))
    for name, block in entries:
        data += string(name) + block
    return data


def emitter(name, version=3, graphs=None):
    graphs = graphs or {}
    entries = [(g[0], graphs.get(g[0], graph(*g[1:]))) for g in EMITTER_GRAPHS]
    body = graph_list(entries) + flags(False) + string(name)
    body += f32(-0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, 0.5)   # quad corners for pivot (0.5, 0.5)
    body += f32(0.0) + flags(False, True)                        # time since last emission, stopped, fixedAspect
    body += f32(0.0, -1.0, 0.0)                                  # fixed-force direction and angle
    body += u32(1) + f32(0.0) + flags(False)                     # FIXED, align offset, keep aligned
    body += f32(0.0, 360.0, 0.0) + u32(0)                        # random offset and arc, fixed offset, POINT
    body += f32(0.5, 0.5)                                        # pivot
    body += flags(True, False, False, False, False, False, False)
    body += flags(False)                                         # emission stopped again
    if version >= 2:
        body += flags(True) + u32(0x0302, 0x0303)
    if version >= 3:
        body += flags(True)
    body += flags(False) + string("") + u32(0)                   # no animation, no image map, frame 0
    body += u32(0)                                               # no live particles
    return header("2DPE", version) + body


def effect(emitters, version=2, graphs=None):
    graphs = graphs or {}
    entries = [(g[0], graphs.get(g[0], graph(1000, *g[1:]))) for g in EFFECT_GRAPHS]
    body = graph_list(entries) + flags(False)
    if version >= 2:
        body += flags(True)
    body += u32(len(emitters)) + b"".join(emitters)
    body += flags(False) + f32(0.0) + flags(False, False) + u32(0) + f32(0.0)
    return header("2DPF", version) + body


def write(name, data):
    with open("particles/" + name, "wb") as out:
        out.write(data)


write("emitterDefault.bin", emitter("Emitter_1"))
write("effectDefault.bin", effect([emitter("Emitter_1")]))
life = graph(1000, 0, 1000, 2, keys=[(0.0, 3.0), (10.0, 6.0)], version=1, repeat=2.0)
quantity = graph(1000, 0, 100, 1, keys=[(0.0, 4.0)], version=1)
write("effectV1.bin", effect([emitter("", version=1, graphs={"particlelife_base": life})], version=1,
                             graphs={"quantity_scale": quantity}))
