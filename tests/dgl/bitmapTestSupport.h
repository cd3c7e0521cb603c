#pragma once
// Helpers for the bitmap tests: fixtures made by ImageMagick in scratch
// folders, its view of an image's pixels, and reading files through streams.
#include <string>
#include <vector>

#include "dgl/gBitmap.h"
#include "platform/types.h"

namespace bitmaptest
{
/// Runs ImageMagick's convert with the arguments; true when it exits with 0.
bool convert(const std::vector<std::string>& args);

/// Pixels as ImageMagick decodes them, 8-bit RGBA, row-major; empty on failure.
std::vector<U8> magickRGBA(const std::string& file, U32* width = nullptr, U32* height = nullptr);

/// A binary PPM (RGB) or PAM (RGBA) file from raw pixels.
std::string writePPM(const std::string& path, U32 width, U32 height, const std::vector<U8>& rgb);
std::string writePAM(const std::string& path, U32 width, U32 height, const std::vector<U8>& rgba);

/// Distinct, easily told apart test colours.
std::vector<U8> patternRGB(U32 width, U32 height);
std::vector<U8> patternRGBA(U32 width, U32 height);

std::string readBytes(const std::string& path);
bool writeBytes(const std::string& path, const std::string& bytes);

/// Decodes bytes with a reader through a memory stream.
bool decodeBytes(GBitmap& bitmap, const std::string& bytes, bool (GBitmap::*reader)(Stream&));
/// Decodes a file through a file stream.
bool decodeFile(GBitmap& bitmap, const std::string& path, bool (GBitmap::*reader)(Stream&));
/// Writes a bitmap to a file through a file stream.
bool encodeFile(const GBitmap& bitmap, const std::string& path, bool (GBitmap::*writer)(Stream&) const);

/// Level 0 of a bitmap as RGBA through readPixel.
std::vector<U8> bitmapRGBA(const GBitmap& bitmap);

/// Runs a reader on prefixes of the bytes (every step bytes, shorter than upTo)
/// and expects each to fail and leave the bitmap empty.
void expectCutsFail(const std::string& bytes, bool (GBitmap::*reader)(Stream&), U32 step, size_t upTo);
} // namespace bitmaptest
