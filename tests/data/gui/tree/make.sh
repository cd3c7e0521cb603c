#!/bin/bash
# Makes the tree tests' bitmap array with ImageMagick: 13 images of 16 x 20
# between red rows, separated by red columns (each run one pixel wider than
# its image, as the engine reads it). Image n is the solid grey-blue colour
# rgb(0, 10 n, 200), so a pixel probe tells which tree glyph was drawn.
#
#   bash make.sh      (writes treeGlyphs.png next to this script)
set -euo pipefail
cd "$(dirname "$0")"
args=()
for n in $(seq 0 12); do
   args+=(-size 17x20 "xc:rgb(0,$((10 * n)),200)" -size 1x20 xc:red)
done
convert "${args[@]}" +append +repage -bordercolor red -border 0x1 +repage PNG24:treeGlyphs.png
