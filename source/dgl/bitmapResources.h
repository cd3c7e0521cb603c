#pragma once
// The bitmap readers as resource constructors: one per image extension, each
// reading a new GBitmap from the stream the resource manager opened.
class ResManager;

/// Registers ".jpg", ".bmp", ".bm8", ".gif", ".dbm" and ".png".
void registerBitmapResources(ResManager* manager);
