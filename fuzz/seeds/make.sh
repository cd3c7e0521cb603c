#!/bin/bash
# Makes the seed corpora of the fuzz targets, one folder per target
# (fuzz/seeds/<target>/), each file a few KB at most. Images come from
# ImageMagick's convert, sounds from sox and oggenc, video from ffmpeg, archives
# from zip; the engine's own formats (compiled scripts, font caches, chunk
# files, .bm8/.dbm bitmaps, the datagrams and packets of the net targets and
# the bit-stream target) come from the engine's writers through fuzzSeedWriter
# (built with the fuzz targets, and by the test build), given as the first
# argument. fuzz/run.sh adds the matching fixtures of tests/data as further seeds.
# A remake gives the same bytes: the tools' clocks, random numbers and stream
# serials are fixed below, so the tree stays clean unless a seed really changed
# (the test fuzz.seeds.remakeLeavesSeedsUnchanged compares them).
set -euo pipefail
# The writer's path may be relative to where the script was started from.
writer="${1:+$(realpath "$1")}"
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fresh() { rm -rf "$1"; mkdir -p "$1"; }

# ImageMagick takes its clock from SOURCE_DATE_EPOCH; PNG's date chunks are
# then set to that time explicitly, so the seeds keep them.
export SOURCE_DATE_EPOCH=946684800
export TZ=UTC
pngDates=(-set date:create 2000-01-01T00:00:00+00:00 -set date:modify 2000-01-01T00:00:00+00:00
   -set png:tIME 2000-01-01T00:00:00+00:00)

# Images: every colour layout and coding mode each reader handles.
fresh jpegReaderFuzz
convert -size 8x6 gradient:red-blue -quality 80 jpegReaderFuzz/rgb.jpg
convert -size 8x6 gradient:white-black -colorspace Gray jpegReaderFuzz/gray.jpg
convert -size 16x8 gradient:yellow-navy -interlace JPEG jpegReaderFuzz/progressive.jpg
convert -size 16x16 -seed 1 plasma:fractal -sampling-factor 2x2 jpegReaderFuzz/sub22.jpg
convert -size 9x7 gradient:green-white -sampling-factor 1x1 jpegReaderFuzz/sub11.jpg
convert -size 8x8 gradient:red-blue -colorspace CMYK jpegReaderFuzz/cmyk.jpg

fresh gifReaderFuzz
convert -size 6x4 gradient:red-blue -colors 8 gifReaderFuzz/plain.gif
convert -size 9x11 gradient:white-green -colors 4 -interlace GIF gifReaderFuzz/interlaced.gif
convert -size 5x5 xc:none -fill red -draw 'point 2,2' gifReaderFuzz/transparent.gif
convert -delay 10 -size 4x4 xc:red xc:blue -page 8x8+2+2 -loop 0 gifReaderFuzz/animated.gif

fresh pngReaderFuzz
convert -size 6x4 gradient:red-blue "${pngDates[@]}" PNG24:pngReaderFuzz/rgb.png
convert -size 6x4 'xc:rgba(0,128,255,0.5)' "${pngDates[@]}" PNG32:pngReaderFuzz/rgba.png
convert -size 6x4 gradient:white-black -colorspace Gray -depth 8 -define png:color-type=0 "${pngDates[@]}" pngReaderFuzz/gray.png
convert -size 6x4 gradient:white-black -colorspace Gray -depth 16 -define png:bit-depth=16 -define png:color-type=0 "${pngDates[@]}" pngReaderFuzz/gray16.png
convert -size 6x4 gradient:red-blue -depth 16 "${pngDates[@]}" PNG48:pngReaderFuzz/rgb16.png
convert -size 6x4 gradient:red-blue -colors 5 "${pngDates[@]}" PNG8:pngReaderFuzz/palette.png
convert -size 9x9 gradient:red-blue -interlace PNG "${pngDates[@]}" PNG24:pngReaderFuzz/interlaced.png
convert -size 4x4 'xc:rgba(128,128,128,0.25)' -colorspace Gray -define png:color-type=4 "${pngDates[@]}" pngReaderFuzz/grayalpha.png

fresh bmpReaderFuzz
convert -size 5x3 gradient:red-blue BMP3:bmpReaderFuzz/rgb24.bmp
convert -size 8x4 -seed 2 plasma:fractal -colors 24 -type Palette BMP3:bmpReaderFuzz/palette8.bmp
convert -size 5x3 gradient:red-blue -colors 4 -type Palette -depth 4 BMP3:bmpReaderFuzz/palette4.bmp
convert -size 5x3 'xc:rgba(0,255,0,0.5)' -type TrueColorAlpha bmpReaderFuzz/rgba32.bmp

# Sounds: PCM layouts and Vorbis in mono and stereo.
fresh wavReaderFuzz
sox -R -n -r 8000 -b 8 -c 1 wavReaderFuzz/mono8.wav synth 0.02 sine 440
sox -R -n -r 11025 -b 16 -c 2 wavReaderFuzz/stereo16.wav synth 0.02 sine 440 sine 660
sox -R -n -r 8000 -b 24 -c 1 wavReaderFuzz/mono24.wav synth 0.01 sine 300

fresh oggVorbisFuzz
sox -R -n -r 8000 -b 16 -c 1 "$tmp/m.wav" synth 0.1 sine 440
sox -R -n -r 11025 -b 16 -c 2 "$tmp/s.wav" synth 0.1 sine 440 sine 550
oggenc -Q -q -1 --serial 1 -o oggVorbisFuzz/mono.ogg "$tmp/m.wav"
oggenc -Q -q -1 --serial 2 -o oggVorbisFuzz/stereo.ogg "$tmp/s.wav"

# Video: Theora alone and with a Vorbis track. Bit-exact output has fixed
# stream serials and no tool versions.
fresh oggTheoraFuzz
ffmpeg -v error -f lavfi -i testsrc=size=16x16:rate=5 -t 0.4 -c:v libtheora -q:v 1 -fflags +bitexact oggTheoraFuzz/video.ogv
ffmpeg -v error -f lavfi -i testsrc=size=24x16:rate=5 -f lavfi -i sine=frequency=440:sample_rate=8000 \
   -t 0.4 -c:v libtheora -q:v 1 -c:a libvorbis -ac 1 -q:a -1 -fflags +bitexact oggTheoraFuzz/withSound.ogv

# Archives: stored, deflated, with a folder and an empty member.
fresh zipReaderFuzz
mkdir -p "$tmp/z/dir"
printf 'hello hello hello hello\n' > "$tmp/z/a.txt"
printf '' > "$tmp/z/dir/empty.cs"
# zip stores each member's time (and -X leaves out the owner and extra stamps).
touch -d @"$SOURCE_DATE_EPOCH" "$tmp/z/a.txt" "$tmp/z/dir/empty.cs" "$tmp/z/dir"
(cd "$tmp/z" && zip -q -X -0 "$OLDPWD/zipReaderFuzz/stored.zip" a.txt dir/empty.cs \
   && zip -q -X -9 -r "$OLDPWD/zipReaderFuzz/deflated.zip" a.txt dir)

# Hand-written texts: markup and XML as games write them.
fresh mlLayoutFuzz
printf '<font:DejaVu Sans:16><color:ff0000>Red</color> plain <b>bold</b>\n<just:center>mid\t<tab:40,80>a\tb<br><spush><linkcolor:00ff00><a:x>link</a><spop><bitmap:none><lmargin:5>end' > mlLayoutFuzz/tags.txt
printf 'one two three four five six seven eight nine ten eleven twelve thirteen' > mlLayoutFuzz/wrap.txt

fresh mlMarkupFuzz
# The target reads UTF-16 little-endian units.
printf '<font:Arial:12><color:ff00ff80><tab:10,20,30><lmargin%%:50><a:go>x</a><sbreak><just:right>' | iconv -f UTF-8 -t UTF-16LE > mlMarkupFuzz/tags.bin

fresh xmlParserFuzz
printf '<?xml version="1.0" encoding="UTF-8"?>\n<!-- settings -->\n<game name="demo" lives="3">\n  <level id="1"><![CDATA[a < b]]></level>\n  <text>&amp;&lt;&#65;&#x42;</text>\n  <empty/>\n</game>\n' > xmlParserFuzz/doc.xml

# The leading byte of these targets picks the block kind; the rest is an engine file.
fresh tileFileFuzz
for f in ../../tests/data/z2d/tiles/*.bin; do
   { printf '\0'; cat "$f"; } > "tileFileFuzz/$(basename "$f")"
done
fresh particleEffectFuzz
for f in ../../tests/data/z2d/particles/effect*.bin; do
   { printf '\0'; cat "$f"; } > "particleEffectFuzz/$(basename "$f")"
done
{ printf '\1'; cat ../../tests/data/z2d/particles/emitterDefault.bin; } > particleEffectFuzz/emitterDefault.bin

# Shapes: the shape fixtures behind each target's control bytes. shapeFileFuzz:
# a byte of skip-load details and the triangle bit (plain, and two skipped
# details with triangles for the fixture with details); shapeInstanceFuzz:
# eight bytes of thread steps (set, cross-fade, advance by time, advance by
# position); sequenceImportFuzz: the fixture to import into (0 to 3).
fresh shapeFileFuzz
fresh shapeInstanceFuzz
for f in ../../tests/data/shapes/*.dts; do
   name=$(basename "$f")
   { printf '\0'; cat "$f"; } > "shapeFileFuzz/$name"
   { printf '\000\100\023\210\040\100\061\200'; cat "$f"; } > "shapeInstanceFuzz/$name"
done
{ printf '\6'; cat ../../tests/data/shapes/detailed.dts; } > shapeFileFuzz/detailedSkip2.dts
fresh sequenceImportFuzz
for f in ../../tests/data/shapes/*.dsq; do
   for shape in 0 1 2 3; do
      { printf "\\$shape"; cat "$f"; } > "sequenceImportFuzz/$shape$(basename "$f")"
   done
done

# The engine's own formats.
# A sanitizer build checks leaks at exit: the system libraries' own are
# suppressed as in the test runs.
if [ -n "$writer" ]; then
   LSAN_OPTIONS="suppressions=$(cd ../.. && pwd)/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" "$writer" .
fi
