#!/bin/sh
# Makes the scroller, chunked-picture and texel fixtures with ImageMagick (run from this folder).
set -e
# 64x32: the left half red, the right half blue (a power of two, so that the
# scroller's texture repeats exactly at the picture's edge).
convert -size 64x32 xc:'#0000ff' -fill '#ff0000' -draw 'rectangle 0,0 31,31' PNG32:scroll.png
# 600x300, cut into 256-pixel chunks as 3 x 2: green everywhere but the last
# column (from x = 512, 88 pixels wide) red and the last row (from y = 256,
# 44 pixels high) blue; their corner is white.
convert -size 600x300 xc:'#00ff00' -fill '#ff0000' -draw 'rectangle 512,0 599,255' \
  -fill '#0000ff' -draw 'rectangle 0,256 511,299' -fill '#ffffff' -draw 'rectangle 512,256 599,299' \
  PNG32:chunked.png
# 128x128 with a colour of its own in every texel (red from x, green from y,
# blue alternating), so that a pixel showing a neighbouring texel differs.
convert -size 128x128 xc:black -channel R -fx "(i*2)/255" -channel G -fx "(j*2)/255" \
  -channel B -fx "((i+j)%2)*0.75+((i*j)%4)/16" +channel -define png:color-type=6 PNG32:texels.png
