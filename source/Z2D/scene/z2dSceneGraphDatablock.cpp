/*
 * Registers the datablock and its four script fields, whose defaults are bins of size 100, 64 of
 * them, and both sorting switches on until script sets others. Adding it needs nothing beyond the
 * parent's steps, and both stream methods are empty, so its values stay local.
 */
#include "Z2D/scene/z2dSceneGraphDatablock.h"

IMPLEMENT_CO_DATABLOCK_V1(z2dSceneGraphDatablock);

z2dSceneGraphDatablock::z2dSceneGraphDatablock()
    : mContainerBinSize(100.0f), mContainerBinCount(64), mUseLayerSorting(true), mLastInFrontSorting(true)
{
}

void z2dSceneGraphDatablock::declareFields()
{
   Parent::declareFields();
   addField("containerBinSize", TypeF32, Offset(mContainerBinSize, z2dSceneGraphDatablock));
   addField("containerBinCount", TypeS32, Offset(mContainerBinCount, z2dSceneGraphDatablock));
   addField("useLayerSorting", TypeBool, Offset(mUseLayerSorting, z2dSceneGraphDatablock));
   addField("lastInFrontSorting", TypeBool, Offset(mLastInFrontSorting, z2dSceneGraphDatablock));
}

bool z2dSceneGraphDatablock::onAdd() { return Parent::onAdd(); }

void z2dSceneGraphDatablock::packToBitStream(BitStream*) {}
void z2dSceneGraphDatablock::unpackFromBitStream(BitStream*) {}
