// Shape instances animating shapes read from arbitrary bytes: whatever a
// shape file that reads holds, preparing an instance, playing, cross-fading
// and advancing its sequences and animating every detail must stay inside
// the shape's arrays. The first eight bytes drive the threads; the rest is
// the shape file. Seeds: tests/data/shapes/*.dts with eight leading bytes.
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "shapeFuzzSetup.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeInstance.h"

namespace
{
constexpr size_t ControlBytes = 8;

/// A position from a control byte: -0.25 to 1.25, so both ends and beyond are reached.
F32 position(uint8_t b) { return F32(b) / 170.0f - 0.25f; }

void animateEverything(TSShapeInstance& instance, const TSShape& shape)
{
   for (U32 dl = 0; dl < shape.details.size(); dl++)
   {
      instance.markDirty(TSShapeInstance::AllDirtyMask);
      instance.animateDetail(S32(dl));
   }
   instance.refreshNodeTransforms(true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   shapeFuzzSetup();
   if (size < ControlBytes)
      return 0;
   const uint8_t* control = data;
   std::vector<uint8_t> bytes(data + ControlBytes, data + size);
   MemStream stream(U32(bytes.size()), bytes.empty() ? nullptr : bytes.data(), true, false);
   TSShape::setReadName("fuzz.dts");
   TSShape* shape = static_cast<TSShape*>(constructTSShape(stream));
   if (!shape)
      return 0;
   {
      TSShapeInstance instance(shape, false);
      animateEverything(instance, *shape);
      const S32 sequences = S32(shape->sequences.size());
      TSSequenceThread* threads[2] = {instance.createThread(), instance.createThread()};
      if (threads[0] && threads[1])
      {
         for (size_t step = 0; step < ControlBytes; step += 2)
         {
            const uint8_t what = control[step], value = control[step + 1];
            TSSequenceThread* thread = threads[what & 1];
            const S32 sequence = S32((what >> 1) & 7) % sequences;
            switch ((what >> 4) & 3)
            {
            case 0:
               instance.setThreadSequence(thread, sequence, position(value));
               break;
            case 1:
               instance.crossfadeThreadSequence(thread, sequence, position(value), 0.05f + F32(value & 15) * 0.1f,
                                                (what & 0x40) != 0);
               break;
            case 2:
               thread->setTimeScale((what & 0x40) ? -1.5f : 0.75f);
               thread->advanceByTime(F32(value) / 64.0f);
               break;
            default:
               thread->advancePosition(position(value) * 3.0f);
               break;
            }
            animateEverything(instance, *shape);
            for (U32 n = 1; n <= 32; n++)
               (void)instance.triggerState(n, (n & 1) != 0);
         }
         if (control[0] & 0x80)
            instance.removeThread(threads[0]);
         animateEverything(instance, *shape);
      }
   }
   delete shape;
   return 0;
}
