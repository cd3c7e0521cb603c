#!/bin/sh
# Makes the images of the control tests with ImageMagick. Red lines are the
# separator colour that splits one image into sub-images.
set -e
cd "$(dirname "$0")"

# Bitmap button images named by suffix: normal, hover, pressed (no inactive).
convert -size 20x10 xc:'#ff0000' PNG24:btn_n.png
convert -size 20x10 xc:'#00ff00' PNG24:btn_h.png
convert -size 20x10 xc:'#0000ff' PNG24:btn_d.png

# Arrays of sub-images: the top row is the separator colour (red), each band
# of images starts at column 0, and red columns and rows divide the images.

# One image holding four 9x10 state images: grey, green, blue, yellow.
convert -size 40x12 xc:'#ff0000' \
  -fill '#808080' -draw 'rectangle 0,1 8,10' \
  -fill '#00ff00' -draw 'rectangle 10,1 18,10' \
  -fill '#0000ff' -draw 'rectangle 20,1 28,10' \
  -fill '#ffff00' -draw 'rectangle 30,1 38,10' PNG24:strip4.png

# A 16x16 icon: magenta.
convert -size 16x16 xc:'#ff00ff' PNG24:icon16.png

# Eight 4x4 frame pieces in three bands: top-left, top-right, top; left,
# right; bottom-left, bottom, bottom-right.
convert -size 15x15 xc:'#ff0000' \
  -fill '#010101' -draw 'rectangle 0,1 3,4' \
  -fill '#020202' -draw 'rectangle 5,1 8,4' \
  -fill '#00ff00' -draw 'rectangle 10,1 13,4' \
  -fill '#0000ff' -draw 'rectangle 0,6 3,9' \
  -fill '#00ffff' -draw 'rectangle 5,6 8,9' \
  -fill '#030303' -draw 'rectangle 0,11 3,14' \
  -fill '#ffff00' -draw 'rectangle 5,11 8,14' \
  -fill '#040404' -draw 'rectangle 10,11 13,14' PNG24:border8.png
# The same without the bottom-right piece: seven pieces.
convert border8.png -fill '#ff0000' -draw 'rectangle 10,11 13,14' PNG24:border7.png

# Slider pieces: left cap, track, right cap, thumb, thumb under the pointer.
convert -size 46x12 xc:'#ff0000' \
  -fill '#404040' -draw 'rectangle 0,1 4,10' \
  -fill '#808080' -draw 'rectangle 6,1 15,10' \
  -fill '#404040' -draw 'rectangle 17,1 21,10' \
  -fill '#0000ff' -draw 'rectangle 23,1 32,10' \
  -fill '#00ff00' -draw 'rectangle 34,1 43,10' PNG24:slider5.png
