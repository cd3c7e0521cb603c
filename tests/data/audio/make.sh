#!/usr/bin/env bash
# Makes the audio and video fixtures of the audio tests with sox, ffmpeg and
# oggenc. The few files no tool writes (an 18-byte PCM "fmt " chunk, a cut
# "smpl" chunk, a file cut short) are edits of tool output by the small
# Python steps below. Run from this folder; the results are committed.
set -euo pipefail
cd "$(dirname "$0")"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# Sounds
sox -n -r 22050 -b 16 -c 1 tone.wav synth 0.4 sine 440 vol 0.5
sox -n -r 22050 -b 16 -c 1 blip.wav synth 0.1 sine 490 vol 0.5
sox -n -r 11025 -b 8 -c 2 stereo8.wav synth 0.1 sine 440 vol 0.5
sox -n -r 22050 -b 16 -c 1 stream.wav synth 1.0 sine 440 vol 0.5
# A file cut short: its data chunk claims more bytes than the file holds.
head -c 4000 tone.wav > cut.wav
# ffmpeg writes a LIST chunk and, for 1103 samples of 8 bits, an odd data chunk.
ff -f lavfi -i "sine=frequency=440:sample_rate=11025:duration=0.1" -c:a pcm_u8 -ac 1 list_odd_src.wav
python3 - <<'PY'
import struct
def chunks(data):
    pos = 12
    while pos + 8 <= len(data):
        cid, size = data[pos:pos+4], struct.unpack('<I', data[pos+4:pos+8])[0]
        yield cid, data[pos+8:pos+8+size]
        pos += 8 + size + (size & 1)
def riff(parts):
    body = b'WAVE' + b''.join(cid + struct.pack('<I', len(p)) + p + (b'\0' if len(p) & 1 else b'') for cid, p in parts)
    return b'RIFF' + struct.pack('<I', len(body)) + body
src = list(chunks(open('list_odd_src.wav', 'rb').read()))
# The same file with an 18-byte fmt chunk (a cbSize of 0 after the PCM fields).
open('pcm18_list_odd.wav', 'wb').write(riff([(c, p + b'\0\0' if c == b'fmt ' else p) for c, p in src]))
tone = list(chunks(open('tone.wav', 'rb').read()))
# A "smpl" chunk of 20 bytes, shorter than the 60-byte sampler header, before the data.
open('smpl_short.wav', 'wb').write(riff([tone[0], (b'smpl', bytes(20)), tone[1]]))
PY
rm list_odd_src.wav

sox -n -r 22050 -b 16 -c 1 /tmp/short_src.wav synth 0.2 sine 440 vol 0.5
oggenc -Q -q 4 -o short.ogg /tmp/short_src.wav
sox -n -r 48000 -b 16 -c 2 /tmp/long_src.wav synth 4 sine 440 vol 0.5
oggenc -Q -q 4 -o long.ogg /tmp/long_src.wav
sox -n -r 22050 -b 16 -c 1 /tmp/only_src.wav synth 0.3 sine 440 vol 0.5
oggenc -Q -q 4 -o onlyogg.ogg /tmp/only_src.wav
# Three chained links of 0.1 s (serial numbers 1 to 3), cut 100 bytes into
# the third: the first two are whole, the third's headers end early.
sox -n -r 22050 -b 16 -c 1 /tmp/link_src.wav synth 0.1 sine 440 vol 0.5
for serial in 1 2 3; do oggenc -Q -q 4 -s $serial -o /tmp/link$serial.ogg /tmp/link_src.wav; done
keep=$(($(stat -c %s /tmp/link1.ogg) + $(stat -c %s /tmp/link2.ogg) + 100))
cat /tmp/link1.ogg /tmp/link2.ogg /tmp/link3.ogg | head -c $keep > chain_cut.ogg
rm -f /tmp/short_src.wav /tmp/long_src.wav /tmp/only_src.wav /tmp/link_src.wav /tmp/link?.ogg

# Videos: Theora in Ogg, solid colours of half a second each (red, green,
# blue, white) at 10 frames a second, with and without Vorbis sound. A faint
# noise keeps any frame from repeating the one before (a repeated frame is
# stored as an empty packet, which ffmpeg does not write).
box="noise=alls=4:allf=t"
colors="color=red:s=64x48:r=10:d=0.5[a];color=green:s=64x48:r=10:d=0.5[b];color=blue:s=64x48:r=10:d=0.5[c];color=white:s=64x48:r=10:d=0.5[d];[a][b][c][d]concat=n=4:v=1:a=0,$box,format=yuv420p[v]"
ff -filter_complex "$colors" -map "[v]" -c:v libtheora -q:v 8 colors_silent.ogv
ff -filter_complex "$colors" -f lavfi -i "sine=frequency=440:sample_rate=22050:duration=2" \
   -map "[v]" -map 0:a -c:v libtheora -q:v 8 -c:a libvorbis -ac 1 colors_sound.ogv
# An Ogg file without Vorbis, under a sound file's name.
cp colors_silent.ogv theora_only.ogg
# Cut inside the codec headers.
head -c 1500 colors_silent.ogv > cut_headers.ogv
# An odd picture size (the encoder pads the frame to 48 x 32).
ff -f lavfi -i "color=red:s=64x48:r=10:d=0.5" -vf "scale=33:17,$box,format=yuv420p" -c:v libtheora -q:v 8 odd.ogv
# Two frames five seconds apart: the player waits long between them.
ff -f lavfi -i "color=green:s=32x32:r=0.2:d=10,$box,format=yuv420p" -c:v libtheora -q:v 8 slow.ogv
# Half a second of picture and twelve seconds of stereo sound: more than the
# 128 buffers of the sound's queue hold (11 seconds), so the sound still has
# to be decoded after the picture has ended.
ff -f lavfi -i "color=blue:s=32x32:r=10:d=0.5,$box,format=yuv420p" \
   -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=12" \
   -map 0:v -map 1:a -c:v libtheora -q:v 8 -c:a libvorbis -ac 2 -q:a 0 tail_sound.ogv
