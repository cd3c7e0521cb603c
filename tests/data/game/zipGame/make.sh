#!/bin/sh
# Makes game.zip, the game data this folder's main.cs runs from: a script, an
# image made by ImageMagick, a member encrypted with zip's traditional
# encryption and the default archive password, and a member that the disk
# file game/shadow.txt shadows.
set -e
rm -rf src game.zip && mkdir -p src/scripts src/images
printf 'function memberGreeting()\n{\n   return "hello from the archive";\n}\necho("member script ran");\n' > src/scripts/member.cs
convert -size 16x16 'xc:rgb(30,160,220)' src/images/pic.png
printf 'shadowed member' > src/shadow.txt
(cd src && zip -q -X -r ../game.zip scripts images shadow.txt)
printf 'secret text' > src/secret.txt
(cd src && zip -q -X -P plumtide ../game.zip secret.txt)
rm -rf src
