#pragma once
// Integrity check of shipped compiled scripts: a keyed digest of every
// compiled file, a hash list of the expected digests ("game/c1.dso" below the
// main script folder) and a control file holding the digest of that list
// ("game/c2.dso").
#include "platform/types.h"

namespace ScriptHash
{
/// Length of the built-in key table mixed into every digest.
constexpr U32 KeyTableLength = 2053;
/// Room for a digest: 64 hexadecimal characters and the terminator.
constexpr U32 DigestSize = 65;

/// The key table: `$Scripts::hashKeyTable` when it is set, else the built-in one.
const char* keyTable();
/// The built-in key table (always KeyTableLength printable characters).
const char* defaultKeyTable();

/// Digest of length bytes of data (length <= 0: the text length of data).
/// Empty data gives the empty text; anything else 64 lower-case hex digits.
void computeKeyedDigest(const char* data, char out[DigestSize], S32 length);
/// Digest of a whole file; false, with out empty, when it cannot be read.
bool computeFileDigest(const char* path, char out[DigestSize]);

/// The hash list key of a compiled file: its path below the main script
/// folder with every '.', '/' and '~' replaced by '_'.
void scriptHashKey(const char* compiledPath, char* out, U32 size);
/// "$filehashes::" followed by the key.
void scriptHashVariableName(const char* key, char* out, U32 size);

/// Mode 1 writes the control file of the hash list below `$hashingDir`;
/// any other mode verifies the control file below the main script folder.
bool checkHashListDigest(S32 mode);
/// Mode 1 records the digest of a compiled file in the hash list; any other
/// mode verifies it against the list (read once per run).
bool checkScriptFileHash(const char* compiledPath, const char* digest, S32 mode);

/// The hashing switch: on at start-up.
bool isEnabled();
void setEnabled(bool on);
/// Makes the next recorded digest start a new hash list.
void startNewList();

/// Forgets the loaded list and restores the start-up state (switch on, new
/// list pending), as at a fresh start of the program.
void reset();
} // namespace ScriptHash
