#!/bin/sh
# Makes the baseline archive of the built-in zip tests with Info-ZIP zip. Run
# from this folder; the archive is committed.
set -e
rm -rf src && mkdir -p src/folder
printf 'The quick brown fox jumps over the lazy dog.\r\n' > src/test.txt
python3 -c "import sys; sys.stdout.write(''.join('console line %04d: something happened\r\n' % i for i in range(300)))" > src/console.log
# Binary bytes that deflate poorly: a fixed pseudo-random sequence.
python3 -c "import sys,random; r=random.Random(7); sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(6000)))" > src/folder/OpenAL32.dll
rm -f zipUnitTestBaseline.zip
(cd src && zip -q -X -9 -r ../zipUnitTestBaseline.zip test.txt console.log folder)
rm -rf src
