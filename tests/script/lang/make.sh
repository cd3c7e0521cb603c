#!/bin/sh
# Makes the language files of the script tests: each string is one length
# byte and its bytes. Run from this folder; the files are committed.
set -e
python3 - <<'PY'
def write(name, strings):
    with open(name, 'wb') as f:
        for s in strings:
            data = s.encode('utf-8')
            f.write(bytes([len(data)]) + data)
write('english.lng', ['Hello', 'Quit', 'Only in English'])
write('german.lng', ['Hallo', 'Beenden'])
PY
