#pragma once
// Conversions between UTF-8, UTF-16 and single code points. Only the Basic
// Multilingual Plane is supported: code points above U+FFFF, surrogate code
// points and malformed sequences all become U+FFFD.
#include "platform/types.h"

/// Decodes one UTF-8 sequence; unitsWalked receives the bytes it took (at least 1).
UTF32 oneUTF8toUTF32(const UTF8* text, U32* unitsWalked = nullptr);
/// Decodes one unit or surrogate pair; unitsWalked receives 1 or 2.
UTF32 oneUTF16toUTF32(const UTF16* units, U32* unitsWalked = nullptr);
/// Encodes one code point into 1 to 3 bytes (no terminator); returns the count.
U32 oneUTF32toUTF8(UTF32 codepoint, UTF8* threeByteBuffer);

/// Converts into at most capacity - 1 units and a terminator; returns the units written.
U32 convertUTF8toUTF16(const UTF8* text, UTF16* destination, U32 capacity);
/// Converts whole characters into at most capacity - 1 bytes and a terminator; returns the bytes written.
U32 convertUTF16toUTF8(const UTF16* units, UTF8* destination, U32 capacity);

/// New arrays holding the whole conversion; free them with delete[].
UTF16* convertUTF8toUTF16_create(const UTF8* text);
UTF8* convertUTF16toUTF8_create(const UTF16* units);

U32 strlenUTF16(const UTF16* units);
/// First occurrence of c, or null; searching for 0 finds the terminator.
const UTF16* strchrUTF16(const UTF16* units, UTF16 c);
UTF16* strchrUTF16(UTF16* units, UTF16 c);
/// Last occurrence of c, or null; searching for 0 finds the terminator.
const UTF16* strrchrUTF16(const UTF16* units, UTF16 c);
UTF16* strrchrUTF16(UTF16* units, UTF16 c);

/// The position of code point n (counted from 0) of a UTF-8 text, or its end.
const UTF8* getNthCodepoint(const UTF8* text, U32 n);
