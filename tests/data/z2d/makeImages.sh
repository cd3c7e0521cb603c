#!/bin/sh
# Makes the image-map fixtures with ImageMagick (run from this folder).
set -e
# Six 32x32 cells, three across and two down, on a 100x64 bitmap: the last
# four columns are not a whole cell.
convert -size 100x64 xc:black \
  -fill '#ff0000' -draw 'rectangle 0,0 31,31' -fill '#00ff00' -draw 'rectangle 32,0 63,31' \
  -fill '#0000ff' -draw 'rectangle 64,0 95,31' -fill '#ffff00' -draw 'rectangle 0,32 31,63' \
  -fill '#00ffff' -draw 'rectangle 32,32 63,63' -fill '#ffffff' -draw 'rectangle 64,32 95,63' \
  -define png:color-type=6 PNG32:cells.png
# Three frames between magenta separators: two in the first strip, one in the second.
convert -size 40x20 xc:'#ff00ff' \
  -fill '#ff0000' -draw 'rectangle 0,1 9,10' -fill '#00ff00' -draw 'rectangle 11,1 17,10' \
  -fill '#0000ff' -draw 'rectangle 0,12 14,19' PNG32:key.png
# The same cells as a JPEG and a GIF (other loaders, same layout).
convert cells.png -quality 100 cells.jpg
convert cells.png cells.gif
# A 32x32 mask: the left half opaque blue, the right half fully transparent.
convert -size 32x32 xc:none -fill '#0000ff' -draw 'rectangle 0,0 15,31' PNG32:mask.png
