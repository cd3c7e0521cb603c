#pragma once
// The configuration a scene graph takes when it is added: its broad-phase grid
// and its sorting switches.
#include "Z2D/base/z2dBaseDatablock.h"

class z2dSceneGraphDatablock : public z2dBaseDatablock
{
 public:
   typedef z2dBaseDatablock Parent;

   z2dSceneGraphDatablock();

   bool onAdd() override;
   /// Never transmitted.
   void packToBitStream(BitStream* stream) override;
   void unpackFromBitStream(BitStream* stream) override;

   F32 mContainerBinSize;
   S32 mContainerBinCount;
   bool mUseLayerSorting;
   bool mLastInFrontSorting;

   static void declareFields();
   DECLARE_CONOBJECT(z2dSceneGraphDatablock);
};
