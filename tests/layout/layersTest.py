#!/usr/bin/env python3
"""Every include under source/ points to the file's own layer or one below it.

The layers, bottom up: the engine's base (the platform and its stand-in, core
and math, the console and its objects), graphics, sound, networking and 3D
shapes, the GUI, the 2D scene, the game, and the program's shell on top. The
stand-in for the system's API (platformWin32/winapi/) is the platform's own:
only files under platformWin32/ include it, everything else goes through the
platform's headers.
Usage: layersTest.py <source folder>"""
import os, re, sys

LAYERS = [
    ('base', ['platform', 'platformWin32', 'core', 'math', 'persistence', 'util', 'console', 'sim']),
    ('graphics', ['dgl']),
    ('sound, networking and shapes', ['audio', 'net', 'shapes']),
    ('GUI', ['gui']),
    ('scene', ['Z2D']),
    ('game', ['game']),
    ('shell', ['shell']),
]
LEVEL = {folder: i for i, (_, folders) in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')
STAND_IN = 'platformWin32/winapi/'


def main(root):
    problems = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h', '.c')):
                continue
            path = os.path.relpath(os.path.join(folder, name), root)
            top = path.split('/')[0]
            if '/' not in path:
                continue
            if top not in LEVEL:
                problems.append(f'{path}: folder "{top}" belongs to no layer')
                continue
            with open(os.path.join(root, path), errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    # Named from the source folder, or found beside the including file.
                    beside = os.path.normpath(os.path.join(os.path.dirname(path), m.group(1)))
                    stand_in = m.group(1).startswith(STAND_IN) or (
                        beside.startswith(STAND_IN) and os.path.exists(os.path.join(root, beside)))
                    if stand_in and top != 'platformWin32':
                        problems.append(f'{path}:{number}: includes {m.group(1)}, the platform\'s stand-in, '
                                        f'from outside the platform')
                    if not os.path.exists(os.path.join(root, m.group(1))):
                        continue
                    target = m.group(1).split('/')[0]
                    if target in LEVEL and LEVEL[target] > LEVEL[top]:
                        problems.append(f'{path}:{number}: includes {m.group(1)}, '
                                        f'a {LAYERS[LEVEL[target]][0]} header, from the {LAYERS[LEVEL[top]][0]} layer')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else 'source'))
