#pragma once
// The base class of z2dSceneObject, named in this one place: the behaviour
// component, so that every scene object can carry behaviour instances, is
// switched on and off through the component's "Enabled" switch and links the
// namespaces of its "class" and "superclass" fields.
#include "sim/behaviorComponent.h"

typedef BehaviorComponent z2dSceneObjectParent;
