#pragma once
// Console types of the math value types. Their ids are fixed in the console's
// type table (TypePoint2I .. TypeBox3F); the converters live in mathTypes.cpp.
#include "console/consoleTypes.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "math/mRect.h"
