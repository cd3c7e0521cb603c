#!/bin/sh
# How the image fixtures of this folder were made (ImageMagick).
cd "$(dirname "$0")"
convert -size 4x4 'xc:rgba(255,0,0,0.5)' PNG32:alpha4x4.png
# The *.golden files are the script compiler's own output for the scripts
# of the same name; CodeBlockTest leaves a fresh compile in its scratch folder
# when one differs.
