#!/bin/sh
# Remakes the folder the file list browses: two pictures made by ImageMagick
# and two names the picture filter leaves out (one without a dot).
set -e
cd "$(dirname "$0")/pics"
convert -size 4x4 xc:red a.png
convert -size 4x4 xc:blue b.jpg
echo text > notes
echo t > c.txt
