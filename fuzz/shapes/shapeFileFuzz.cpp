// Shape files from arbitrary bytes, read as a ".dts" resource would be. The
// first byte picks the skip-load detail count and the triangle preference so
// that skipped meshes and both primitive conversions are reached; a shape
// that reads is set up again, its IFL files looked for and its skinned meshes
// rebuilt. Seeds: tests/data/shapes/*.dts with a leading 0 byte.
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "shapeFuzzSetup.h"
#include "shapes/tsShape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   shapeFuzzSetup();
   if (size < 1)
      return 0;
   TSShape::smNumSkipLoadDetails = data[0] & 3;
   TSMesh::smUseTriangles = (data[0] & 4) != 0;
   std::vector<uint8_t> bytes(data + 1, data + size);
   MemStream stream(U32(bytes.size()), bytes.empty() ? nullptr : bytes.data(), true, false);
   TSShape::setReadName("fuzz.dts");
   TSShape* shape = static_cast<TSShape*>(constructTSShape(stream));
   if (shape)
   {
      shape->setUp();
      shape->loadIflFiles("/nonexistent");
      std::vector<MatrixF> nodes(shape->nodes.size(), MatrixF(true));
      for (U32 i = 0; i < shape->meshes.size(); i++)
         if (auto* skin = dynamic_cast<TSSkinMesh*>(shape->meshes[i]))
            skin->updateSkin(nodes.data(), U32(nodes.size()));
      for (const ShapeDetail& detail : shape->details)
         (void)detail.polyCount;
      delete shape;
   }
   return 0;
}
