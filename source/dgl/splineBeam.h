#pragma once
// A textured beam that follows a curve: one triangle strip facing the camera,
// its texture running along the curve.
#include <functional>

#include "math/mColor.h"
#include "math/mPoint.h"

/// The curve: the point at t from 0 to 1.
typedef std::function<Point3F(F32 t)> BeamSpline;

struct SplineBeamInfo
{
   Point3F cameraPosition;
   U32 segments = 0;
   F32 width = 0.0f;
   F32 textureScale = 1.0f;
   F32 textureOffset = 0.0f;
   ColorF color = ColorF(1, 1, 1, 1);
   /// The first point's colour is transparent.
   bool fadeIn = false;
};

/// Draws `segments` points of the curve (at least 2) as a strip `width` wide,
/// in the current colour, texture and blending.
void renderSplineBeam(const Point3F& cameraPosition, U32 segments, F32 width, const BeamSpline& spline,
                      F32 textureOffset, F32 textureScale);
/// The same with the record's colour at every point.
void renderSplineBeam(const SplineBeamInfo& info, const BeamSpline& spline);
