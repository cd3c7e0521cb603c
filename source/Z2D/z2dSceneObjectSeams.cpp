// Operations of the scene object whose behaviour comes with later work:
// copies and the attached GUI control. Until then each has the
// minimal behaviour noted.
#include "Z2D/z2dNameTables.h"
#include "Z2D/z2dSceneGraph.h"
#include "Z2D/z2dSceneObject.h"
#include "console/console.h"

//------------------------------------------------------------------------------
// Copies, the attached GUI control and extensions.

bool z2dSceneObject::copy(z2dSceneObject*, bool) { return false; }

void z2dSceneObject::copyStateTo(SimObject* target) { Parent::copyStateTo(target); }

void z2dSceneObject::updateAttachedGui() {}

bool z2dSceneObject::extensionQuery(U32, void*, void*) { return false; }

void z2dSceneObject::extensionNotify(U32, void*) {}
