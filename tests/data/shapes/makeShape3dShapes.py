#!/usr/bin/env python3
"""Writes the fixtures of the 3D shape object's tests with shapewriter.py:
    python3 makeShape3dShapes.py
triggers.dts   animated.dts (makeShapes.py) whose sequence also fires its
               triggers (flag 0x20): state 1 switches on at a quarter of the
               two-second sequence, state 2 off at three quarters
"""
import os

import shapewriter as sw
from makeShapes import animated_shape, save

FIRES_TRIGGERS = 0x20


def triggers_shape():
    shape = animated_shape(24)
    shape['sequences'][0]['flags'] |= FIRES_TRIGGERS
    return shape


def main():
    save('triggers.dts', sw.write_shape(triggers_shape(), 24))


if __name__ == '__main__':
    main()
