// Sequence files from arbitrary bytes, imported into a freshly read copy of
// one of the shape fixtures (the first byte picks it). A file that imports is
// imported a second time onto the appended data, and every sequence's key
// data, ground frames and triggers must then lie inside the shape's arrays.
// Seeds: tests/data/shapes/*.dsq with a leading byte of 0 to 3. The fixture
// folder is found from this file's place, or from $PLX_FUZZ_SHAPES.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/memStream.h"
#include "shapeFuzzSetup.h"
#include "shapes/tsShape.h"

namespace
{
std::vector<std::vector<uint8_t>> gShapes;

void setUp()
{
   shapeFuzzSetup();
   std::string folder = std::getenv("PLX_FUZZ_SHAPES") ? std::getenv("PLX_FUZZ_SHAPES") : "";
   if (folder.empty())
   {
      // __FILE__ is relative to the build folder, the parent of the target's folder.
      std::string source = __FILE__;
      if (source[0] != '/')
      {
         char exe[4096] = {};
         const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
         std::string at = length > 0 ? std::string(exe, std::size_t(length)) : ".";
         at = at.substr(0, at.rfind('/'));
         source = at.substr(0, at.rfind('/')) + "/" + source;
      }
      folder = source.substr(0, source.rfind('/')) + "/../../tests/data/shapes";
   }
   for (const char* name : {"keys.dts", "twins.dts", "base40.dts", "animated.dts"})
   {
      std::ifstream in(folder + "/" + name, std::ios::binary);
      gShapes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (gShapes.back().empty())
      {
         std::fprintf(stderr, "sequenceImportFuzz: cannot read %s/%s\n", folder.c_str(), name);
         std::abort();
      }
   }
}

void expectInside(bool inside)
{
   if (!inside)
      __builtin_trap();
}

void checkRanges(const TSShape& shape)
{
   auto fits = [](S64 base, S64 count, S64 size) { return count == 0 || (base >= 0 && base + count <= size); };
   for (const ShapeSequence& seq : shape.sequences)
   {
      const S64 k = seq.numKeyframes;
      expectInside(k >= 0);
      expectInside(seq.rotationMatters.end() <= S64(shape.nodes.size()));
      expectInside(fits(seq.baseRotation, seq.rotationMatters.count() * k, shape.nodeRotations.size()));
      expectInside(fits(seq.baseTranslation, seq.translationMatters.count() * k, shape.nodeTranslations.size()));
      expectInside(fits(seq.firstGroundFrame, seq.numGroundFrames, shape.groundTranslations.size()));
      expectInside(fits(seq.firstGroundFrame, seq.numGroundFrames, shape.groundRotations.size()));
      expectInside(fits(seq.firstTrigger, seq.numTriggers, shape.triggers.size()));
      expectInside(seq.nameIndex >= -1 && seq.nameIndex < S32(shape.names.size()));
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static const bool ready = (setUp(), true);
   (void)ready;
   if (size < 1)
      return 0;
   std::vector<uint8_t> base = gShapes[data[0] % gShapes.size()];
   MemStream shapeStream(U32(base.size()), base.data(), true, false);
   TSShape* shape = static_cast<TSShape*>(constructTSShape(shapeStream));
   if (!shape)
      std::abort();
   std::vector<uint8_t> bytes(data + 1, data + size);
   for (int round = 0; round < 2; round++)
   {
      MemStream stream(U32(bytes.size()), bytes.empty() ? nullptr : bytes.data(), true, false);
      TSShape::setReadName("fuzz.dsq");
      const bool imported = shape->importSequences(stream);
      // A refused file leaves the shape as it was, which must hold as well.
      checkRanges(*shape);
      if (!imported)
         break;
   }
   delete shape;
   return 0;
}
