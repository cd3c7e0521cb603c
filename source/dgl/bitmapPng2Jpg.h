#pragma once
// Conversion of a PNG file into a JPEG (and, for images with alpha, a
// ".alpha.jpg" side file holding the alpha channel as greyscale).
#include "platform/types.h"

/// Writes the ".jpg" (quality as given) and, for RGBA images, the ".alpha.jpg"
/// (quality 60) next to the file; 0 on success or for an image that is not 24
/// or 32 bits, -1 when a file cannot be read or written. With an output name
/// the two files are named after it instead and written through the resource
/// manager (which allows only the preferences folder).
S32 convertPngToJpeg(const char* file, S32 quality, const char* output = nullptr);
