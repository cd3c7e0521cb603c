#!/usr/bin/env python3
"""Writes the level's turning cube, spinCube.dts, with the shape writer of the
tests (tests/data/shapes/shapewriter.py):
    python3 makeSpinCube.py
and its texture with ImageMagick:
    convert -size 64x64 xc:'#f08020' -fill '#2040c0' -draw 'rectangle 0,0 31,31' \
            -draw 'rectangle 32,32 63,63' PNG24:cubeTex.png

The cube has four corners per face, so each face shows the whole texture.
Shapes are drawn with clockwise front faces: every triangle goes clockwise
when seen from outside the cube, so that the near faces are drawn. Its
node "spinner" plays the cyclic sequence "spin": a whole turn about the
shape's z axis in two seconds, in four quarter-turn keys, with trigger state 1
switched on half-way through each turn (flags: cyclic, fires triggers)."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', '..', 'tests', 'data', 'shapes'))
import shapewriter as sw  # noqa: E402
from makeShapes import quat_z  # noqa: E402

TRI_LIST = 1 << 29  # indexed triangle list, material 0


def faces():
    """Four corners per face (outward normal, two axes along the face), each
    quad's two triangles clockwise as seen from outside."""
    verts, tverts, norms, indices = [], [], [], []
    for axis in range(3):
        for sign in (-1.0, 1.0):
            normal = [0.0, 0.0, 0.0]
            normal[axis] = sign
            u_axis, v_axis = (axis + 1) % 3, (axis + 2) % 3
            base = len(verts)
            for u, v in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = sign
                p[u_axis] = float(u)
                p[v_axis] = float(v)
                verts.append(tuple(p))
                tverts.append(((u + 1) / 2.0, (v + 1) / 2.0))
                norms.append(tuple(normal))
            quad = [0, 2, 1, 0, 3, 2] if sign > 0 else [0, 1, 2, 0, 2, 3]
            indices += [base + i for i in quad]
    return verts, tverts, norms, indices


def spin_cube():
    verts, tverts, norms, indices = faces()
    return {
        'names': ['root', 'cube', 'detail64', 'spinner', 'spin'],
        'nodes': [(0, -1), (3, 0)],
        'objects': [(1, 1, 0, 1)],
        'subshapes': [(0, 0, 0, 2, 1, 0)],
        'defaults': [((0, 0, 0, 1), (0, 0, 0)), ((0, 0, 0, 1), (0, 0, 0))],
        'objectStates': [(1.0, 0, 0)],
        'details': [(2, 0, 0, 64.0)],
        'meshes': [{'verts': verts, 'tverts': tverts, 'norms': norms,
                    'bounds': [-1, -1, -1, 1, 1, 1], 'radius': 2,
                    'prims': [(0, len(indices), TRI_LIST)], 'indices': indices}],
        'materials': [{'name': 'cubeTex', 'flags': 0x3}],
        'nodeRotations': [quat_z(i * math.pi / 2) for i in range(4)],
        'nodeTranslations': [(0.0, 0.0, 0.0)] * 4,
        'triggers': [(1 | 0x80000000, 0.5)],
        'sequences': [{'name': 4, 'flags': 0x10 | 0x20, 'keyframes': 4, 'duration': 2.0,
                       'rotation': [1], 'translation': [1], 'firstTrigger': 0, 'numTriggers': 1}],
        # a turned cube reaches out to the corners: room for them in the view
        'radius': 1.7320508, 'tubeRadius': 1.4142135,
        'bounds': [-1.75, -1.75, -1.75, 1.75, 1.75, 1.75],
    }


def main():
    with open(os.path.join(HERE, 'spinCube.dts'), 'wb') as f:
        f.write(sw.write_shape(spin_cube(), 24))


if __name__ == '__main__':
    main()
