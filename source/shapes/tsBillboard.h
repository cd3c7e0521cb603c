#pragma once
// A billboard detail level: the parameters of the images a shape is drawn
// from at that level, unpacked from the detail's packed word.
#include "platform/types.h"

class TSShapeInstance;

class BillboardDetail
{
 public:
   /// The fields of a billboard detail's packed object-detail word.
   struct Params
   {
      U32 equatorSteps;
      U32 polarSteps;
      F32 polarAngle; ///< radians
      U32 detailLevel;
      U32 dimension;
      bool includePoles;
   };
   static Params unpack(U32 packed);

   BillboardDetail(TSShapeInstance* instance, const Params& params) : mInstance(instance), mParams(params) {}
   virtual ~BillboardDetail() = default;
   BillboardDetail(const BillboardDetail&) = delete;
   BillboardDetail& operator=(const BillboardDetail&) = delete;

   const Params& getParams() const { return mParams; }
   TSShapeInstance* getInstance() const { return mInstance; }

 private:
   TSShapeInstance* mInstance;
   Params mParams;
};
