#!/bin/bash
# Makes the container tests' bitmap arrays with ImageMagick. A bitmap array is
# one row of images between red rows, the images separated by red columns;
# the engine reads each image one pixel narrower than its run, so every run
# here is one pixel wider than the image it stands for. Each image is one
# solid colour, so a pixel probe tells which image was drawn where.
#
#   bash makeBitmaps.sh      (writes the .png files next to this script)
set -euo pipefail
cd "$(dirname "$0")"

# array <file> <image>... where an image is "<width>x<height>:<colour>".
array() {
   local file=$1
   shift
   local tallest=0 spec size h
   for spec in "$@"; do
      size=${spec%%:*}
      h=${size#*x}
      ((h > tallest)) && tallest=$h
   done
   local args=()
   for spec in "$@"; do
      size=${spec%%:*}
      local w=${size%x*}
      h=${size#*x}
      args+=(\( -size "$((w + 1))x$h" "xc:${spec#*:}" -background red -gravity north -extent "$((w + 1))x$tallest" \))
      args+=(-size "1x$tallest" xc:red)
   done
   convert "${args[@]}" +append +repage -bordercolor red -border 0x1 +repage "PNG24:$file"
}

# The scroll bars: arrows, thumb caps and middles, tracks and the corner.
# Unused slots (8, 11, 14, 26, 29, 32) are grey.
array scrollBars.png \
   16x16:'rgb(0,0,200)' 16x16:'rgb(0,0,120)' 16x16:'rgb(90,90,90)' \
   16x16:'rgb(200,0,200)' 16x16:'rgb(120,0,120)' 16x16:'rgb(100,100,100)' \
   16x4:'rgb(0,150,0)' 16x4:'rgb(0,90,0)' 16x4:'rgb(50,50,50)' \
   16x8:'rgb(0,220,0)' 16x8:'rgb(0,130,0)' 16x8:'rgb(50,50,50)' \
   16x4:'rgb(0,170,60)' 16x4:'rgb(0,100,40)' 16x4:'rgb(50,50,50)' \
   16x16:'rgb(220,220,220)' 16x16:'rgb(180,180,180)' 16x16:'rgb(140,140,140)' \
   16x16:'rgb(0,200,200)' 16x16:'rgb(0,120,120)' 16x16:'rgb(95,95,95)' \
   16x16:'rgb(200,200,0)' 16x16:'rgb(120,120,0)' 16x16:'rgb(105,105,105)' \
   4x16:'rgb(0,150,0)' 4x16:'rgb(0,90,0)' 4x16:'rgb(50,50,50)' \
   8x16:'rgb(0,220,0)' 8x16:'rgb(0,130,0)' 8x16:'rgb(50,50,50)' \
   4x16:'rgb(0,170,60)' 4x16:'rgb(0,100,40)' 4x16:'rgb(50,50,50)' \
   16x16:'rgb(210,210,230)' 16x16:'rgb(170,170,200)' 16x16:'rgb(130,130,160)' \
   16x16:'rgb(250,140,0)'

# The window: buttons (close, maximize, restore, minimize with their pressed
# looks), the title bar with and without the focus, edges and bottom corners.
array window.png \
   16x16:'rgb(200,40,40)' 16x16:'rgb(120,20,20)' 16x16:'rgb(50,50,50)' \
   16x16:'rgb(40,200,40)' 16x16:'rgb(20,120,20)' 16x16:'rgb(50,50,50)' \
   16x16:'rgb(40,40,200)' 16x16:'rgb(20,20,120)' 16x16:'rgb(50,50,50)' \
   16x16:'rgb(200,200,40)' 16x16:'rgb(120,120,20)' 16x16:'rgb(50,50,50)' \
   8x24:'rgb(0,0,160)' 8x24:'rgb(0,0,161)' 8x24:'rgb(0,0,162)' \
   8x24:'rgb(120,120,160)' 8x24:'rgb(120,120,161)' 8x24:'rgb(120,120,162)' \
   4x8:'rgb(0,100,100)' 4x8:'rgb(0,101,101)' \
   4x4:'rgb(100,0,100)' 8x4:'rgb(101,0,101)' 4x4:'rgb(102,0,102)'

# The rollout: the collapsed bar (left end, middle, right end) and the nine
# pieces of the expanded frame.
array rollout.png \
   4x20:'rgb(0,0,150)' 8x20:'rgb(0,0,151)' 4x20:'rgb(0,0,152)' \
   4x4:'rgb(0,150,0)' 8x4:'rgb(0,151,0)' 4x4:'rgb(0,152,0)' \
   4x8:'rgb(0,153,0)' 8x8:'rgb(230,230,230)' 4x8:'rgb(0,154,0)' \
   4x4:'rgb(0,155,0)' 8x4:'rgb(0,156,0)' 4x4:'rgb(0,157,0)'

# Pane and form headers: two toggle (or header-size) images, then the bar's
# left end, middle and right end.
array header.png \
   16x16:'rgb(150,0,0)' 16x16:'rgb(0,150,0)' \
   4x6:'rgb(0,0,150)' 8x6:'rgb(0,0,151)' 4x6:'rgb(0,0,152)'
