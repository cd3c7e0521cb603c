#!/usr/bin/env python3
"""Writes the shape fixtures of tests/shapes with shapewriter.py:
    python3 makeShapes.py
cube.dts       one node, one object with two details (the second mesh shares
               the first mesh's vertex data as its parent), one material
cube_v21.dts   the same cube in the version-21 container (its twin)
cube_v18.dts   the same cube in the old single-stream form
animated.dts   two nodes and a cyclic four-key sequence turning the child,
               two triggers, two ground frames and an IFL material
animated_v21.dts  the same in version 21, ground frames kept with the node keys
skinned.dts    a two-bone skinned mesh of four vertices
sorted.dts     a translucent sorted mesh of two clusters
keys.dts       three nodes and a two-key sequence turning all three
keys_v15.dts   the same in version 15, whose key data lie key frame by key frame
anim.ifl       the IFL file of animated.dts and threads.dts
detailed.dts   the cube in white with a mid-grey detail map and a billboard
               detail of four images around and the two poles
Textures, made with ImageMagick:
    convert -size 8x8 xc:red xc:lime +append \( -size 8x8 xc:blue xc:white +append \) \
        -append +repage -define png:color-type=2 quadrants.png
    convert -size 8x8 xc:white -define png:color-type=2 plainWhite.png
    convert -size 8x8 'xc:rgb(128,128,128)' -define png:color-type=2 midGrey.png

The instance fixtures (instance_shapes() below):
threads.dts    a three-node chain with two objects and sequences for thread
               tests: "swing" (cyclic, priority 5), "raise" (two nodes,
               priority 1), "nod" (blend), "grow" (uniform scale), "stretch"
               (aligned scale), "blink" (visibility, frames, IFL) and "ring"
               (cyclic, ten keys, five triggers)
collision.dts  collision detail levels "Collision-1" and "Collision-3" with
               well and badly named objects, and a visible mesh whose
               material has a detail map
"""
import math
import os
import struct

import shapewriter as sw

HERE = os.path.dirname(os.path.abspath(__file__))
TRI_LIST = 1 << 29          # indexed triangle list, material 0
STRIP = (1 << 30) | (1 << 29)

CUBE_VERTS = [(x, y, z) for z in (-1, 1) for y in (-1, 1) for x in (-1, 1)]
CUBE_NORMS = [(x / math.sqrt(3), y / math.sqrt(3), z / math.sqrt(3)) for x, y, z in CUBE_VERTS]
CUBE_TVERTS = [((i & 1) * 1.0, ((i >> 1) & 1) * 1.0) for i in range(8)]
CUBE_TRIS = [0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5]


def cube_shape():
    return {
        'names': ['root', 'cube', 'detail32', 'detail8'],
        'nodes': [(0, -1)],
        'objects': [(1, 2, 0, 0)],
        'subshapes': [(0, 0, 0, 1, 1, 0)],
        'defaults': [((0, 0, 0, 1), (0, 0, 0))],
        'objectStates': [(1.0, 0, 0)],
        'details': [(2, 0, 0, 32.0), (3, 0, 1, 8.0)],
        'meshes': [
            {'verts': CUBE_VERTS, 'tverts': CUBE_TVERTS, 'norms': CUBE_NORMS,
             'bounds': [-1, -1, -1, 1, 1, 1], 'radius': 2,
             'prims': [(0, 36, TRI_LIST)], 'indices': CUBE_TRIS},
            # the coarse detail: the same vertices through the parent, one strip
            {'parent': 0, 'verts': CUBE_VERTS, 'tverts': CUBE_TVERTS, 'norms': CUBE_NORMS,
             'bounds': [-1, -1, -1, 1, 1, 1], 'radius': 2,
             'prims': [(0, 4, STRIP)], 'indices': [0, 1, 2, 3]},
        ],
        'materials': [{'name': 'cubeTex', 'flags': 0x3}],
        'radius': 1.7320508, 'tubeRadius': 1.4142135,
    }


def quat_z(angle):
    return (0.0, 0.0, math.sin(angle / 2), math.cos(angle / 2))


def animated_shape(version):
    shape = cube_shape()
    shape['names'] += ['spinner', 'spin', 'anim.ifl']
    shape['nodes'] = [(0, -1), (4, 0)]
    shape['objects'] = [(1, 2, 0, 1)]
    shape['subshapes'] = [(0, 0, 0, 2, 1, 0)]
    shape['defaults'] = [((0, 0, 0, 1), (0, 0, 0)), ((0, 0, 0, 1), (0, 0, 2))]
    keys = [quat_z(i * math.pi / 2) for i in range(4)]
    moves = [(0.0, 0.0, 2.0 + i) for i in range(4)]
    ground = [(quat_z(math.pi / 4), (1.0, 0.0, 0.0)), (quat_z(math.pi / 2), (2.0, 0.0, 0.0))]
    seq = {'name': 5, 'flags': 0x10, 'keyframes': 4, 'duration': 2.0, 'priority': 3,
           'rotation': [1], 'translation': [1], 'vis': [0],
           'baseObjectState': 1, 'firstTrigger': 0, 'numTriggers': 2, 'numGround': 2, 'toolBegin': 0.5}
    if version >= 22:
        shape['nodeRotations'] = keys
        shape['nodeTranslations'] = moves
        shape['ground'] = ground
        seq['firstGround'] = 0
        seq['baseRotation'] = seq['baseTranslation'] = 0
    else:
        # before 22 the ground frames and the key frames are node transforms,
        # numbered after the nodes' default transforms
        shape['nodeRotations'] = keys + [g[0] for g in ground]
        shape['nodeTranslations'] = moves + [g[1] for g in ground]
        seq['firstGround'] = 2 + 4
        seq['baseRotation'] = 2
    shape['objectStates'] = [(1.0, 0, 0)] + [(1.0 - i * 0.25, 0, 0) for i in range(4)]
    shape['triggers'] = [(1 | 0x80000000, 0.25), (2 | 0x40000000, 0.75)]
    shape['sequences'] = [seq]
    shape['ifl'] = [(6, 1)]
    shape['materials'] = [{'name': 'cubeTex', 'flags': 0x3}, {'name': 'anim.ifl', 'flags': 0x8000000}]
    return shape


def skinned_shape():
    ident = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
    bind1 = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1]  # inverse of the bone at z = 1
    verts = [(0, 0, 0), (0, 0, 1), (0, 0, 2), (1, 0, 2)]
    norms = [(0, 1, 0)] * 4
    return {
        'names': ['bone0', 'bone1', 'skin', 'detail64'],
        'nodes': [(0, -1), (1, 0)],
        'objects': [(2, 1, 0, 0)],
        'subshapes': [(0, 0, 0, 2, 1, 0)],
        'defaults': [((0, 0, 0, 1), (0, 0, 0)), ((0, 0, 0, 1), (0, 0, 1))],
        'objectStates': [(1.0, 0, 0)],
        'details': [(3, 0, 0, 64.0)],
        'meshes': [{
            'kind': 1, 'verts': verts, 'tverts': [(0, 0)] * 4, 'norms': norms,
            'bounds': [0, 0, 0, 1, 0, 2], 'center': [0.5, 0, 1], 'radius': 1,
            'prims': [(0, 4, STRIP)], 'indices': [0, 1, 2, 3],
            'initialVerts': verts, 'initialNorms': norms,
            'bones': [ident, bind1],
            'influences': [(0, 0, 1.0), (1, 0, 0.5), (1, 1, 0.5), (2, 1, 1.0), (3, 1, 1.0)],
            'nodeIndex': [0, 1]}],
        'materials': [{'name': 'skinTex', 'flags': 0x3}],
    }


def sorted_shape():
    verts = [(x, 0.0, z) for z in (0, 1) for x in (0, 1)] + [(x, 1.0, z) for z in (0, 1) for x in (0, 1)]
    return {
        'names': ['root', 'glass', 'detail16'],
        'nodes': [(0, -1)],
        'objects': [(1, 1, 0, 0)],
        'subshapes': [(0, 0, 0, 1, 1, 0)],
        'defaults': [((0, 0, 0, 1), (0, 0, 0))],
        'objectStates': [(1.0, 0, 0)],
        'details': [(2, 0, 0, 16.0)],
        'meshes': [{
            'kind': 3, 'verts': verts, 'tverts': [(0, 0)] * 8, 'norms': [(0, -1, 0)] * 8,
            'bounds': [0, 0, 0, 1, 1, 1], 'radius': 1,
            'prims': [(0, 4, STRIP), (4, 4, STRIP)], 'indices': [0, 1, 2, 3, 4, 5, 6, 7],
            # cluster 0 splits on the plane y = 0.5: camera in front sees cluster 1 last
            'clusters': [(0, 1, 0.0, 1.0, 0.0, 0.5, 1, -1), (1, 2, 0.0, 0.0, 0.0, 0.0, -1, -1)],
            'startCluster': [0], 'firstVerts': [0], 'numVerts': [8], 'firstTVerts': [0],
            'alwaysWriteDepth': True}],
        'materials': [{'name': 'glassTex', 'flags': 0x3 | 0x4}],
    }


def keys_shape(version):
    # key frame f of node n turns by (n + 1) * (f + 1) * 10 degrees about z
    key = lambda n, f: quat_z(math.radians((n + 1) * (f + 1) * 10))
    move = lambda n, f: (float(n), float(f), 0.0)
    shape = {
        'names': ['a', 'b', 'c', 'turn'],
        'nodes': [(0, -1), (1, 0), (2, 1)],
        'objects': [],
        'subshapes': [(0, 0, 0, 3, 0, 0)],
        'defaults': [((0, 0, 0, 1), (0, 0, 0))] * 3,
        'details': [],
        'meshes': [],
        'materials': [],
    }
    seq = {'name': 3, 'keyframes': 2, 'duration': 1.0, 'rotation': [0, 1, 2], 'translation': [0, 1, 2]}
    if version >= 17:
        shape['nodeRotations'] = [key(n, f) for n in range(3) for f in range(2)]
        shape['nodeTranslations'] = [move(n, f) for n in range(3) for f in range(2)]
    else:
        shape['nodeRotations'] = [key(n, f) for f in range(2) for n in range(3)]
        shape['nodeTranslations'] = [move(n, f) for f in range(2) for n in range(3)]
        # key frame bases count the nodes' own transforms first
        shape['keyframeTable'] = [(3, 0, 0), (6, 0, 0)]
        seq['firstKeyframe'] = 0
    shape['sequences'] = [seq]
    return shape


def detailed_shape():
    shape = cube_shape()
    shape['names'] += ['billboard']
    # four equator steps, no polar steps, polar angle pi/4, images of detail 0,
    # 16 pixels square, with the poles
    packed = 4 | (32 << 13) | (0 << 19) | (16 << 23) | (1 << 31)
    packed -= 1 << 32
    shape['details'] = shape['details'] + [(4, -1, packed, 2.0)]
    shape['materials'] = [{'name': 'plainWhite', 'flags': 0x3, 'detail': 1},
                          {'name': 'midGrey', 'flags': 0x3 | 0x20000000}]
    return shape


def save(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def main():
    save('detailed.dts', sw.write_shape(detailed_shape(), 24))
    save('cube.dts', sw.write_shape(cube_shape(), 24, exporter=5))
    save('cube_v21.dts', sw.write_shape(cube_shape(), 21, exporter=5))
    save('cube_v18.dts', sw.write_old_shape(cube_shape(), 18, exporter=5))
    save('animated.dts', sw.write_shape(animated_shape(24), 24))
    save('animated_v21.dts', sw.write_shape(animated_shape(21), 21))
    save('skinned.dts', sw.write_shape(skinned_shape(), 24))
    save('keys.dts', sw.write_shape(keys_shape(24), 24))
    save('keys_v15.dts', sw.write_old_shape(keys_shape(15), 15))
    save('sorted.dts', sw.write_shape(sorted_shape(), 24))
    with open(os.path.join(HERE, 'anim.ifl'), 'w') as f:
        f.write('frame0.png\t2\n  frame1.png 0\n   \nframe2\n')
    instance_shapes()


def quat_x(angle):
    return (math.sin(angle / 2), 0.0, 0.0, math.cos(angle / 2))


def threads_shape():
    d = math.radians
    names = ['root', 'arm', 'tip', 'flag', 'lamp', 'detail64', 'swing', 'raise', 'nod', 'grow', 'stretch',
             'blink', 'ring', 'anim.ifl']
    rots = ([quat_z(d(a)) for a in (0, 90, 180, 270)] +             # swing: arm          0-3
            [quat_x(d(a)) for a in (0, 30, 60)] +                   # raise: arm          4-6
            [quat_z(d(a)) for a in (10, 20, 30)] +                  # raise: tip          7-9
            [quat_x(d(a)) for a in (0, 90)] +                       # nod: tip            10-11
            [quat_z(d(36 * i)) for i in range(10)])                 # ring: root          12-21
    moves = [(1.0, 0.0, 2.0), (1.0, 1.0, 2.0), (1.0, 2.0, 2.0),     # raise: tip          0-2
             (0.0, 0.0, 0.0), (0.0, 0.0, 2.0)]                      # nod: tip            3-4
    seqs = [
        {'name': 6, 'flags': 0x10, 'keyframes': 4, 'duration': 2.0, 'priority': 5, 'rotation': [1],
         'baseRotation': 0},
        {'name': 7, 'keyframes': 3, 'duration': 1.5, 'priority': 1, 'rotation': [1, 2], 'translation': [2],
         'baseRotation': 4, 'baseTranslation': 0},
        {'name': 8, 'flags': 0x8, 'keyframes': 2, 'duration': 1.0, 'rotation': [2], 'translation': [2],
         'baseRotation': 10, 'baseTranslation': 3},
        {'name': 9, 'flags': 0x1, 'keyframes': 2, 'duration': 1.0, 'scale': [1], 'baseScale': 0},
        {'name': 10, 'flags': 0x2, 'keyframes': 2, 'duration': 1.0, 'scale': [2], 'baseScale': 0},
        {'name': 11, 'keyframes': 2, 'duration': 1.0, 'vis': [0, 1], 'frame': [1], 'matFrame': [1], 'ifl': [0],
         'baseObjectState': 2},
        {'name': 12, 'flags': 0x30, 'keyframes': 10, 'duration': 1.0, 'rotation': [0], 'baseRotation': 12,
         'firstTrigger': 0, 'numTriggers': 5},
    ]
    return {
        'names': names,
        'nodes': [(0, -1), (1, 0), (2, 1)],
        'objects': [(3, 0, 0, 1), (4, 0, 0, 2)],
        'subshapes': [(0, 0, 0, 3, 2, 0)],
        'defaults': [((0, 0, 0, 1), (0, 0, 0)), ((0, 0, 0, 1), (0, 0, 1)), ((0, 0, 0, 1), (1, 0, 0))],
        'objectStates': [(1.0, 0, 0), (0.75, 1, 2),                 # defaults of flag and lamp
                         (1.0, 0, 0), (0.0, 0, 0),                  # blink: flag, key frames 0 and 1
                         (1.0, 0, 1), (0.5, 2, 3)],                 # blink: lamp
        'details': [(5, 0, 0, 64.0)],
        'meshes': [],
        'nodeRotations': rots,
        'nodeTranslations': moves,
        'uniformScales': [1.0, 3.0],
        'alignedScales': [(1.0, 1.0, 1.0), (2.0, 3.0, 4.0)],
        # state bits 1, 2 (backwards the opposite), 1 cleared, 4, 8
        'triggers': [(0x1 | 0x80000000, 0.05), (0x2 | 0x80000000 | 0x40000000, 0.5), (0x1, 0.7),
                     (0x4 | 0x80000000, 0.9), (0x8 | 0x80000000, 0.95)],
        'sequences': seqs,
        'ifl': [(13, 0)],
        'materials': [{'name': 'anim.ifl', 'flags': 0x8000000}],
    }


def collision_shape():
    shape = cube_shape()
    shape['names'] = ['root', 'body', 'ColBox', 'losRay', 'wrongName', 'xyzzy', 'detail32', 'Collision-1',
                      'Collision-3']
    # body: its cube mesh; the collision objects: null meshes (only names and counts matter)
    shape['objects'] = [(1, 1, 0, 0), (2, 2, 1, 0), (3, 2, 3, 0), (4, 2, 5, 0), (5, 1, 7, 0)]
    shape['subshapes'] = [(0, 0, 0, 1, 1, 0), (1, 1, 0, 0, 4, 0)]
    shape['objectStates'] = [(1.0, 0, 0)] * 5
    shape['details'] = [(6, 0, 0, 32.0), (7, 1, 0, -1.0), (8, 1, 1, -1.0)]
    shape['meshes'] = shape['meshes'][:1] + [{'kind': 4}] * 7
    shape['materials'] = [{'name': 'cubeTex', 'flags': 0x3, 'detail': 1},
                          {'name': 'cubeDetail', 'flags': 0x3 | 0x20000000}]
    return shape


def instance_shapes():
    save('threads.dts', sw.write_shape(threads_shape(), 24))
    save('collision.dts', sw.write_shape(collision_shape(), 24))


if __name__ == '__main__':
    main()
