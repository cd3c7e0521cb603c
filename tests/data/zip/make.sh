#!/bin/sh
# Makes the zip fixtures with the real producers: Info-ZIP zip and Python's
# zipfile. Run from this folder; the archives are committed.
set -e
rm -rf src && mkdir -p src/folder/sub src/empty
printf 'The quick brown fox jumps over the lazy dog.\n' > src/test.txt
python3 -c "import sys; sys.stdout.write(''.join('line %04d of the deflated member\n' % i for i in range(400)))" > src/folder/big.txt
printf 'nested' > src/folder/sub/c.txt
: > src/empty.txt
printf 'caf\303\251' > "src/caf$(printf '\303\251').txt"
rm -f streamedEncrypted.zip stored.zip deflated.zip encrypted.zip encryptedStored.zip streamed.zip python.zip unsafe.zip overcounted.zip
(cd src && zip -q -X -0 -r ../stored.zip .)
(cd src && zip -q -X -9 -r ../deflated.zip .)
(cd src && zip -q -X -P plumtide -r ../encrypted.zip test.txt folder)
(cd src && zip -q -X -0 -P plumtide ../encryptedStored.zip folder/big.txt)
# Members read from standard input carry data descriptors.
(cd src && cat folder/big.txt | zip -q -X - - | cat > ../streamed.zip)
(cd src && zip -q -X -P plumtide -r - test.txt folder | cat > ../streamedEncrypted.zip)
# Info-ZIP's archive with an end record that counts three records more than
# its directory holds.
(cd src && zip -q -X -r ../overcounted.zip test.txt folder)
python3 - <<'PY'
data = bytearray(open('overcounted.zip', 'rb').read())
end = data.rfind(b'PK\x05\x06')
for at in (end + 8, end + 10):
    data[at:at + 2] = (int.from_bytes(data[at:at + 2], 'little') + 3).to_bytes(2, 'little')
open('overcounted.zip', 'wb').write(bytes(data))
PY
python3 - <<'PY'
import zipfile
with zipfile.ZipFile('python.zip', 'w') as z:
    z.comment = b'archive comment written by zipfile'
    z.writestr(zipfile.ZipInfo('py/stored.txt', (2020, 1, 2, 3, 4, 6)), 'stored by zipfile\n' * 20, zipfile.ZIP_STORED)
    z.writestr(zipfile.ZipInfo('py/deflated.txt', (2020, 1, 2, 3, 4, 6)), 'deflated by zipfile\n' * 50, zipfile.ZIP_DEFLATED)
with zipfile.ZipFile('unsafe.zip', 'w') as z:
    for name in ['good.txt', '../escape.txt', 'a/../../escape2.txt', 'C:/drive.txt']:
        z.writestr(zipfile.ZipInfo(name, (2020, 1, 2, 3, 4, 6)), 'member ' + name)
    info = zipfile.ZipInfo('xabs.txt', (2020, 1, 2, 3, 4, 6))
    z.writestr(info, 'absolute')
data = bytearray(open('unsafe.zip', 'rb').read())
# zipfile will not write a leading '/': the member "xabs.txt" becomes "/abs.txt" in both records.
for sig in (b'PK\x03\x04', b'PK\x01\x02'):
    at = 0
    while True:
        at = data.find(sig, at)
        if at < 0:
            break
        name_at = at + (30 if sig == b'PK\x03\x04' else 46)
        length = int.from_bytes(data[at + (26 if sig == b'PK\x03\x04' else 28):][:2], 'little')
        if data[name_at:name_at + length] == b'xabs.txt':
            data[name_at:name_at + 1] = b'/'
        at += 4
open('unsafe.zip', 'wb').write(bytes(data))
PY
rm -rf src
