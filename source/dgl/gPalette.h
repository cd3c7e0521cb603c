#pragma once
// The 256-colour table of a palette bitmap, with its stream block and the
// RIFF "PAL " file form.
#include "math/mColor.h"
#include "platform/types.h"

class Stream;

class GPalette
{
 public:
   enum
   {
      NumColors = 256,
      StreamVersion = 1
   };

   /// 0: colours without alpha; any other value: with alpha.
   U32 paletteType = 0;
   ColorI colors[NumColors];

   GPalette() = default;
   virtual ~GPalette() = default;

   ColorI* getColors() { return colors; }
   const ColorI* getColors() const { return colors; }
   ColorI& getColor(U32 index) { return colors[index & 0xFF]; }
   const ColorI& getColor(U32 index) const { return colors[index & 0xFF]; }

   /// The stream block: version, type, 256 x R, G, B, A.
   bool read(Stream& stream);
   bool write(Stream& stream) const;

   /// RIFF "PAL " form. Reading clears every alpha byte and the type; a file of
   /// another form leaves the palette unchanged.
   bool readRiff(Stream& stream);
   bool writeRiff(Stream& stream) const;

   bool readFile(const char* path);
   bool writeFile(const char* path) const;
};

static_assert(sizeof(ColorI) == 4, "palette entries are stored as four bytes");
