#!/bin/sh
# How the image fixtures of this folder were made (ImageMagick).
cd "$(dirname "$0")"
convert -size 4x4 'xc:rgba(255,0,0,0.5)' PNG32:alpha4x4.png
