#!/bin/sh
# Fixtures of the markup text tests, made with ImageMagick.
set -e
cd "$(dirname "$0")"
# A plain green 40 x 30 image for text to flow around.
convert -size 40x30 xc:'#00ff00' float40x30.png
# The vector field control's test texture: 48 x 20, so its power-of-two
# texture (64 x 32) is only partly used.
mkdir -p common
convert -size 48x20 xc:'#808080' common/TestMap.png
