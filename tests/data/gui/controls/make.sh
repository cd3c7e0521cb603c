#!/bin/sh
# Makes the images of the control tests with ImageMagick. Red lines are the
# separator colour that splits one image into sub-images.
set -e
cd "$(dirname "$0")"

# Bitmap button images named by suffix: normal, hover, pressed (no inactive).
convert -size 20x10 xc:'#ff0000' PNG24:btn_n.png
convert -size 20x10 xc:'#00ff00' PNG24:btn_h.png
convert -size 20x10 xc:'#0000ff' PNG24:btn_d.png

# One image holding four 9x10 state images: grey, green, blue, yellow.
convert -size 41x12 xc:'#ff0000' \
  -fill '#808080' -draw 'rectangle 1,1 9,10' \
  -fill '#00ff00' -draw 'rectangle 11,1 19,10' \
  -fill '#0000ff' -draw 'rectangle 21,1 29,10' \
  -fill '#ffff00' -draw 'rectangle 31,1 39,10' PNG24:strip4.png

# A 16x16 icon: magenta.
convert -size 16x16 xc:'#ff00ff' PNG24:icon16.png

# Eight 4x4 frame pieces in three rows: top-left, top-right, top; left,
# right; bottom-left, bottom, bottom-right.
convert -size 16x16 xc:'#ff0000' \
  -fill '#010101' -draw 'rectangle 1,1 4,4' \
  -fill '#020202' -draw 'rectangle 6,1 9,4' \
  -fill '#00ff00' -draw 'rectangle 11,1 14,4' \
  -fill '#0000ff' -draw 'rectangle 1,6 4,9' \
  -fill '#00ffff' -draw 'rectangle 6,6 9,9' \
  -fill '#030303' -draw 'rectangle 1,11 4,14' \
  -fill '#ffff00' -draw 'rectangle 6,11 9,14' \
  -fill '#040404' -draw 'rectangle 11,11 14,14' PNG24:border8.png
# The same without the bottom-right piece: seven pieces.
convert border8.png -fill '#ff0000' -draw 'rectangle 11,11 14,14' PNG24:border7.png

# Slider pieces: left cap, track, right cap, thumb, thumb under the pointer.
convert -size 52x12 xc:'#ff0000' \
  -fill '#404040' -draw 'rectangle 1,1 5,10' \
  -fill '#808080' -draw 'rectangle 7,1 16,10' \
  -fill '#404040' -draw 'rectangle 18,1 22,10' \
  -fill '#0000ff' -draw 'rectangle 24,1 33,10' \
  -fill '#00ff00' -draw 'rectangle 35,1 44,10' PNG24:slider5.png
