#!/bin/sh
# Makes chunky.png: 600 x 300, RGB, a colour that changes from each pixel to
# the next, so that chunk edges show any misplaced texel.
convert -size 600x300 xc:black \
  -channel R -fx "(i%17)/16" -channel G -fx "(j%13)/12" -channel B -fx "((i+2*j)%7)/6" +channel \
  -depth 8 PNG24:"$(dirname "$0")/chunky.png"
