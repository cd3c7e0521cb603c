// Collision detection between two physics records over one step: the
// dispatch by detection mode, the circle tests and the polygon swept
// separating-axis test with its contact points.
#include <xmmintrin.h>

#include <cmath>
#include <limits>

#include "Z2D/base/z2dFourLanes.h"
#include "Z2D/physics/z2dPhysics.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"

namespace
{
/// Contacts closer in time than this to the start of the step count as immediate.
constexpr F32 ImmediateContact = 0.001f;

/// Both bodies' pieces of one test, read once.
struct Bodies
{
   const z2dPhysics& s;
   const z2dPhysics& r;
   explicit Bodies(const z2dCollisionStatus& status) : s(*status.sourcePhysics), r(*status.destinationPhysics) {}
};

z2dVector scaled(const z2dVector& v, F32 length)
{
   z2dVector out = v;
   out.scaleToLength(length);
   return out;
}

z2dVector normalised(const z2dVector& v)
{
   z2dVector out = v;
   out.normalise();
   return out;
}

void setTimes(z2dCollisionStatus& status, F32 time, F32 elapsed)
{
   if (time >= 0.0f && time < ImmediateContact)
   {
      status.timeFraction = 0.0f;
      status.timeOfImpact = 0.0f;
   }
   else
   {
      status.timeFraction = elapsed > 0.0f ? time / elapsed : 0.0f;
      status.timeOfImpact = time;
   }
}

/// The smaller root of a t^2 + b t + c = 0 that lies in [0, limit], else the
/// larger one if it does; false when neither does.
bool smallestRootIn(F32 a, F32 b, F32 c, F32 limit, F32& root)
{
   F32 first, second;
   if (a == 0.0f)
   {
      // Not a quadratic (no motion along the tested direction).
      if (b == 0.0f)
         return false;
      first = second = -c / b;
   }
   else
   {
      const F32 discriminant = b * b - 4.0f * a * c;
      if (discriminant < 0.0f)
         return false;
      const F32 q = -(b + (b < 0.0f ? -1.0f : 1.0f) * mathSqrt(discriminant)) * 0.5f;
      first = q / a;
      second = q != 0.0f ? c / q : first;
      if (second < first)
      {
         const F32 swap = first;
         first = second;
         second = swap;
      }
   }
   if (first >= 0.0f && first <= limit)
      root = first;
   else if (second >= 0.0f && second <= limit)
      root = second;
   else
      return false;
   return true;
}

/// A polygon in world orientation around its body's position, and a circle
/// centre relative to that position.
struct CircleAgainstPolygon
{
   z2dVector points[z2dPhysics::MaxPolygonPoints];
   U32 count;
   z2dVector centre;
   F32 radius;
   z2dVector base;

   CircleAgainstPolygon(const z2dPhysics& polygon, const z2dVector& circleCentre, F32 circleRadius)
       : count(polygon.getCollisionPolyBody().size()), radius(circleRadius), base(polygon.getPosition())
   {
      const Vector<z2dVector>& body = polygon.getCollisionPolyBody();
      for (U32 i = 0; i < count; i++)
         points[i] = body[i].mulMatrix(polygon.getRotationMatrix());
      centre = circleCentre - base;
   }

   const z2dVector& previous(U32 i) const { return points[(i + count - 1) % count]; }

   /// Not strictly outside any edge.
   bool centreInside() const
   {
      for (U32 i = 0; i < count; i++)
      {
         const z2dVector& a = previous(i);
         const z2dVector edge = points[i] - a;
         if (z2dVector(edge.y, -edge.x).dot(centre - a) > 0.0f)
            return false;
      }
      return true;
   }

   /// The circle already touches or overlaps the polygon: circle and polygon
   /// contacts, the normal from the polygon towards the circle and the depth.
   bool staticOverlap(z2dCollisionStatus& status, z2dVector& circleContact, z2dVector& polygonContact) const
   {
      const bool inside = centreInside();
      F32 best = radius * radius;
      bool found = false;
      z2dVector closest;
      for (U32 i = 0; i < count; i++)
      {
         const z2dVector& p = points[i];
         const z2dVector edge = previous(i) - p;
         const F32 length2 = edge.lengthSquared();
         const F32 t = length2 > 0.0f ? (centre - p).dot(edge) / length2 : -1.0f;
         if (t > 1.0f)
            continue; // the edge that starts at the previous point covers it
         const z2dVector candidate = t < 0.0f ? p : p + edge * t;
         const F32 distance2 = (candidate - centre).lengthSquared();
         if (distance2 < best)
         {
            best = distance2;
            closest = candidate;
            found = true;
         }
      }
      if (!found)
         return false;
      const z2dVector reach = scaled(closest - centre, radius);
      circleContact = base + (inside ? centre - reach : centre + reach);
      polygonContact = base + closest;
      status.contactCount = 1;
      status.timeFraction = 0.0f;
      status.collisionNormal = normalised(polygonContact - circleContact);
      const F32 depth = (polygonContact - circleContact).length();
      if (depth < ImmediateContact)
         status.timeOfImpact = 0.0f;
      else
      {
         status.overlapping = true;
         status.timeOfImpact = -depth;
      }
      status.collided = true;
      return true;
   }

   /// The circle moving by displacement over the step meets the polygon: the
   /// contact point (relative to base), the outward normal there and the part
   /// of the step.
   bool swept(const z2dVector& displacement, z2dVector& contact, z2dVector& normal, F32& part) const
   {
      F32 limit = 1.0f;
      bool hit = false;
      const F32 a = -displacement.lengthSquared();
      for (U32 i = 0; i < count; i++)
      {
         const z2dVector& p = points[i];
         const z2dVector& q = previous(i);
         const z2dVector w = p - centre;
         const F32 b = 2.0f * displacement.dot(w);
         const F32 c = radius * radius - w.lengthSquared();
         F32 t;
         if (smallestRootIn(a, b, c, limit, t))
         {
            contact = p;
            normal = vertexNormal(i);
            limit = t;
            hit = true;
         }
         const z2dVector e = q - p;
         const F32 m = e.lengthSquared();
         if (m == 0.0f)
            continue;
         const F32 n = displacement.dot(e);
         const F32 k = e.dot(w);
         if (smallestRootIn(m * a + n * n, m * b - 2.0f * k * n, m * c + k * k, limit, t))
         {
            const F32 s = n * t - k;
            if (s >= 0.0f && s <= m)
            {
               contact = p + e * (s / m);
               normal = z2dVector(-e.y, e.x);
               limit = t;
               hit = true;
            }
         }
      }
      part = limit;
      return hit;
   }

   /// The sum of the unit outward normals of the two edges meeting at point i;
   /// for two points, the point's own direction.
   z2dVector vertexNormal(U32 i) const
   {
      if (count == 2)
         return points[i];
      const z2dVector in = points[i] - previous(i);
      const z2dVector out = points[(i + 1) % count] - points[i];
      return normalised(z2dVector(in.y, -in.x)) + normalised(z2dVector(out.y, -out.x));
   }

   /// No vertex lies within the radius of the centre.
   bool noPointWithinRadius() const
   {
      for (U32 i = 0; i < count; i++)
         if ((points[i] - centre).lengthSquared() < radius * radius)
            return false;
      return true;
   }
};

/// The circle is wholly inside the polygon: reported without a collision, so
/// the callbacks hear of it but no response acts. Its time is the end of the
/// step, so that a real collision in the same step is preferred to it.
bool reportContained(z2dCollisionStatus& status, F32 elapsed, const z2dVector& circleCentre)
{
   status.collided = false;
   status.overlapping = false;
   status.timeFraction = 1.0f;
   status.timeOfImpact = elapsed;
   status.collisionNormal = z2dVector::zero;
   status.contactCount = 0;
   status.sourceContacts[0] = status.destinationContacts[0] = circleCentre;
   return true;
}

/// Both contact points of a swept circle-polygon touch are the one point.
void reportSwept(z2dCollisionStatus& status, F32 elapsed, const z2dVector& contact, const z2dVector& normal, F32 part)
{
   status.sourceContacts[0] = status.destinationContacts[0] = contact;
   status.collisionNormal = normalised(normal);
   status.contactCount = 1;
   const F32 time = elapsed * part;
   if (time < ImmediateContact)
   {
      status.timeFraction = 0.0f;
      status.timeOfImpact = 0.0f;
   }
   else
   {
      status.timeFraction = part;
      status.timeOfImpact = time;
   }
   status.collided = true;
}

//------------------------------------------------------------------------------
// Polygon against polygon: scratch storage shared by every call. The test is
// not re-entrant; it allocates nothing.

/// The relative velocity's axis, one per edge of each body, and one edge
/// direction for each two-point body.
constexpr U32 MaxAxes = 2 * z2dPhysics::MaxPolygonPoints + 3;
z2dVector gAxes[MaxAxes];
F32 gAxisValues[MaxAxes];
/// An overlapping axis' value over its length, once the search has worked it
/// out (else NaN), so that choosing the least penetration need not again.
F32 gAxisDepths[MaxAxes];

/// The lowest and highest of four projections, each also against the
/// starting values of a one-by-one fold (F32_MAX and -F32_MAX), as that fold
/// would find them; false when one is not a number, where the fold's answer
/// depends on the order and the caller folds one by one instead.
inline bool spanOfFour(__m128 values, F32& low, F32& high)
{
   if (_mm_movemask_ps(_mm_cmpunord_ps(values, values)))
      return false;
   __m128 lo = _mm_min_ps(values, _mm_shuffle_ps(values, values, _MM_SHUFFLE(2, 3, 0, 1)));
   lo = _mm_min_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 0, 3, 2)));
   __m128 hi = _mm_max_ps(values, _mm_shuffle_ps(values, values, _MM_SHUFFLE(2, 3, 0, 1)));
   hi = _mm_max_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 0, 3, 2)));
   low = mathMinF(F32_MAX, _mm_cvtss_f32(lo));
   high = mathMaxF(-F32_MAX, _mm_cvtss_f32(hi));
   return true;
}

/// The lowest of four projections, against the starting value of a
/// one-by-one fold (F32_MAX), as that fold would find it; false when one is
/// not a number (the caller then folds one by one).
inline bool lowestOfFour(__m128 values, F32& low)
{
   if (_mm_movemask_ps(_mm_cmpunord_ps(values, values)))
      return false;
   __m128 lo = _mm_min_ps(values, _mm_shuffle_ps(values, values, _MM_SHUFFLE(2, 3, 0, 1)));
   lo = _mm_min_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 0, 3, 2)));
   low = mathMinF(F32_MAX, _mm_cvtss_f32(lo));
   return true;
}

/// Up to two support points of a body along a direction, ranked along the
/// contact edge's direction.
struct Support
{
   z2dVector points[2];
   F32 values[2];
   U32 count = 0;

   /// Lowest first.
   void order()
   {
      if (count == 2 && values[1] < values[0])
      {
         const z2dVector p = points[0];
         points[0] = points[1];
         points[1] = p;
         const F32 v = values[0];
         values[0] = values[1];
         values[1] = v;
      }
   }
   const z2dVector& low() const { return points[0]; }
   const z2dVector& high() const { return points[count - 1]; }
   F32 lowValue() const { return values[0]; }
   F32 highValue() const { return values[count - 1]; }
};

void findSupport(const z2dPhysics& body, const z2dVector& direction, F32 timeOfImpact, const z2dVector& along,
                 Support& support)
{
   const Vector<z2dVector>& list = body.getCollisionPolyBody();
   const z2dVector* points = list.address();
   const U32 count = getMin(list.size(), U32(z2dPhysics::MaxPolygonPoints));
   const z2dVector local = direction.mulMatrixTransposed(body.getRotationMatrix());
   // Each point's projection, found once for both passes; a quad's four at
   // once, lane by lane as dot finds one.
   F32 projections[z2dPhysics::MaxPolygonPoints];
   F32 lowest = F32_MAX;
   const z2dQuadShape* quad = body.getQuadShape();
   __m128 values;
   if (quad)
   {
      values = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(quad->x), _mm_set1_ps(local.x)),
                          _mm_mul_ps(_mm_loadu_ps(quad->y), _mm_set1_ps(local.y)));
      _mm_storeu_ps(projections, values);
   }
   if (!quad || !lowestOfFour(values, lowest))
      for (U32 i = 0; i < count; i++)
      {
         projections[i] = points[i].dot(local);
         lowest = mathMinF(lowest, projections[i]);
      }
   z2dVector offset = body.getPosition();
   if (timeOfImpact > 0.0f)
      offset = offset + body.getLinearVelocity() * timeOfImpact;
   support.count = 0;
   auto keep = [&support](const z2dVector& world, F32 value)
   {
      if (support.count < 2)
      {
         support.points[support.count] = world;
         support.values[support.count] = value;
         support.count++;
         return;
      }
      // Keep the two candidates furthest apart along the edge.
      const U32 low = support.values[0] <= support.values[1] ? 0 : 1;
      const U32 high = 1 - low;
      if (value < support.values[low])
      {
         support.points[low] = world;
         support.values[low] = value;
      }
      else if (value > support.values[high])
      {
         support.points[high] = world;
         support.values[high] = value;
      }
   };
   const z2dMatrix2x2& rotation = body.getRotationMatrix();
   if (quad)
   {
      // A quad's four points placed and ranked at once, lane by lane as one
      // at a time, then kept in order.
      const __m128 x = _mm_loadu_ps(quad->x), y = _mm_loadu_ps(quad->y);
      __m128 worldX, worldY;
      turnFourPoints(rotation, offset, x, y, worldX, worldY);
      const __m128 ranks =
          _mm_add_ps(_mm_mul_ps(worldX, _mm_set1_ps(along.x)), _mm_mul_ps(worldY, _mm_set1_ps(along.y)));
      U32 near = U32(_mm_movemask_ps(_mm_cmplt_ps(values, _mm_set1_ps(lowest + ImmediateContact))));
      F32 wx[4], wy[4], rank[4];
      _mm_storeu_ps(wx, worldX);
      _mm_storeu_ps(wy, worldY);
      _mm_storeu_ps(rank, ranks);
      for (; near; near &= near - 1)
      {
         const U32 i = U32(__builtin_ctz(near));
         keep(z2dVector(wx[i], wy[i]), rank[i]);
      }
      return;
   }
   for (U32 i = 0; i < count; i++)
   {
      if (!(projections[i] < lowest + ImmediateContact))
         continue;
      const z2dVector world = points[i].mulMatrix(rotation) + offset;
      keep(world, world.dot(along));
   }
}

z2dVector closestOnSegment(const z2dVector& a, const z2dVector& b, const z2dVector& p)
{
   const z2dVector ab = b - a;
   const F32 length2 = ab.lengthSquared();
   if (length2 == 0.0f)
      return a;
   return a + ab * mathClampF((p - a).dot(ab) / length2, 0.0f, 1.0f);
}

bool findContactPoints(z2dCollisionStatus& status)
{
   const z2dPhysics& s = *status.sourcePhysics;
   const z2dPhysics& r = *status.destinationPhysics;
   const z2dVector& normal = status.collisionNormal;
   const z2dVector along(-normal.y, normal.x);
   Support sender, receiver;
   findSupport(s, normal, status.timeOfImpact, along, sender);
   findSupport(r, -normal, status.timeOfImpact, along, receiver);
   if (!sender.count || !receiver.count)
      return false;
   if (sender.count == 1 && receiver.count == 1)
   {
      status.sourceContacts[0] = sender.points[0];
      status.destinationContacts[0] = receiver.points[0];
      status.contactCount = 1;
      return true;
   }
   sender.order();
   receiver.order();
   if ((sender.lowValue() > receiver.highValue() || receiver.lowValue() > sender.highValue()) &&
       status.timeOfImpact >= 0.0f)
      return false;
   if (sender.lowValue() > receiver.lowValue())
   {
      status.sourceContacts[0] = sender.low();
      status.destinationContacts[0] = closestOnSegment(receiver.low(), receiver.high(), sender.low());
   }
   else
   {
      status.sourceContacts[0] = closestOnSegment(sender.low(), sender.high(), receiver.low());
      status.destinationContacts[0] = receiver.low();
   }
   status.contactCount = 1;
   if (sender.count == 1 || receiver.count == 1)
      return true;
   if (sender.highValue() < receiver.highValue())
   {
      status.sourceContacts[1] = sender.high();
      status.destinationContacts[1] = closestOnSegment(receiver.low(), receiver.high(), sender.high());
   }
   else
   {
      status.sourceContacts[1] = closestOnSegment(sender.low(), sender.high(), receiver.high());
      status.destinationContacts[1] = receiver.high();
   }
   status.contactCount = 2;
   return true;
}

/// The two bodies of the polygon test as seen from the receiver: the sender's
/// points turned by q and moved by p, the relative velocity v.
struct ReceiverFrame
{
   z2dMatrix2x2 q;
   z2dVector p;
   z2dVector v;
};

/// The receiver's frame of a pair from both rotations and the sender's
/// position and velocity less the receiver's: q is the receiver's turn
/// transposed times the sender's, p and v the differences turned back by the
/// receiver's. Lane by lane the same products and sums as one entry at a time.
inline ReceiverFrame receiverFrame(const z2dMatrix2x2& ms, const z2dMatrix2x2& mr, const z2dVector& position,
                                   const z2dVector& velocity)
{
   static_assert(sizeof(z2dMatrix2x2) == 4 * sizeof(F32), "a matrix is four floats");
   const __m128 s = _mm_loadu_ps(&ms.m00);
   const __m128 r = _mm_loadu_ps(&mr.m00);
   // q00 = r00 s00 + r10 s10, q01 = r00 s01 + r10 s11, q10 = r01 s00 + r11 s10, q11 = r01 s01 + r11 s11.
   const __m128 q = _mm_add_ps(
       _mm_mul_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 1, 0, 0)), _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 0, 1, 0))),
       _mm_mul_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 3, 2, 2)), _mm_shuffle_ps(s, s, _MM_SHUFFLE(3, 2, 3, 2))));
   // (x, y) turned back: (r00 x + r10 y, r01 x + r11 y), for the position in
   // lanes 0 and 1 and the velocity in 2 and 3.
   const __m128 d = _mm_setr_ps(position.x, position.y, velocity.x, velocity.y);
   const __m128 pv = _mm_add_ps(
       _mm_mul_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 0, 1, 0)), _mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 2, 0, 0))),
       _mm_mul_ps(_mm_shuffle_ps(r, r, _MM_SHUFFLE(3, 2, 3, 2)), _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 3, 1, 1))));
   ReceiverFrame frame;
   _mm_storeu_ps(&frame.q.m00, q);
   F32 lanes[4];
   _mm_storeu_ps(lanes, pv);
   frame.p = z2dVector(lanes[0], lanes[1]);
   frame.v = z2dVector(lanes[2], lanes[3]);
   return frame;
}

/// The verdict of one separating axis from both bodies' spans along it: false
/// when the axis keeps the bodies apart for the whole step, or (with
/// earliest given) shows that the time of impact cannot come out below it;
/// else the axis and its value go to the scratch lists.
///
/// With earliest given, the caller keeps only a hit earlier than that time:
/// an overlapping axis bounds the depth from below (the time is the largest
/// of them, over each axis' length); an axis entered later in the step bounds
/// the time by its own (or by 0, when that is short enough to count as
/// immediate).
inline bool recordAxis(const z2dVector& axis, F32 minS, F32 maxS, F32 minR, F32 maxR, const z2dVector& v,
                       F32 elapsed, const F32* earliest, U32& axes)
{
   const F32 d0 = minS - maxR;
   const F32 d1 = minR - maxS;
   F32 value;
   F32 depth = std::numeric_limits<F32>::quiet_NaN();
   if (d0 <= -Z2D::ZeroThreshold && d1 <= -Z2D::ZeroThreshold)
   {
      value = mathMaxF(d0, d1);
      if (earliest)
      {
         const F32 length = axis.length();
         depth = length > 0.0f ? value / length : value;
         if (depth >= *earliest)
            return false;
      }
   }
   else
   {
      const F32 speed = v.dot(axis);
      if (std::fabs(speed) < Z2D::ZeroThreshold)
         return false;
      F32 t0 = -d0 / speed;
      F32 t1 = d1 / speed;
      if (t1 < t0)
      {
         const F32 swap = t0;
         t0 = t1;
         t1 = swap;
      }
      value = t0 > 0.0f ? t0 : t1;
      if (!(value >= Z2D::ZeroThreshold && value <= elapsed))
         return false;
      if (earliest && (value > ImmediateContact ? value : 0.0f) >= *earliest)
         return false;
   }
   gAxes[axes] = axis;
   gAxisValues[axes] = value;
   gAxisDepths[axes] = depth;
   axes++;
   return true;
}

/// Builds and tests the separating axes of the polygon test, in their order,
/// into gAxes and gAxisValues; returns how many passed, or -1 as soon as one
/// keeps the bodies apart for the whole step (or, with earliest given, shows
/// the pair cannot beat it).
S32 searchAxes(const z2dVector* sp, U32 ns, const z2dVector* rp, U32 nr, const ReceiverFrame& frame, F32 elapsed,
               const F32* earliest)
{
   const z2dMatrix2x2& q = frame.q;
   const z2dVector& p = frame.p;
   const z2dVector& v = frame.v;

   // The sender's points are turned once, not once per axis.
   F32 tx[z2dPhysics::MaxPolygonPoints], ty[z2dPhysics::MaxPolygonPoints];
   for (U32 i = 0; i < ns; i++)
   {
      const z2dVector turned = sp[i].mulMatrix(q);
      tx[i] = turned.x;
      ty[i] = turned.y;
   }

   U32 axes = 0;
   auto test = [&](const z2dVector& axis) -> bool
   {
      if (axes >= MaxAxes)
         return true;
      F32 minS = F32_MAX, maxS = -F32_MAX, minR = F32_MAX, maxR = -F32_MAX;
      const F32 offset = p.dot(axis);
      for (U32 i = 0; i < ns; i++)
      {
         const F32 value = (tx[i] * axis.x + ty[i] * axis.y) + offset;
         minS = mathMinF(minS, value);
         maxS = mathMaxF(maxS, value);
      }
      for (U32 i = 0; i < nr; i++)
      {
         const F32 value = rp[i].dot(axis);
         minR = mathMinF(minR, value);
         maxR = mathMaxF(maxR, value);
      }
      return recordAxis(axis, minS, maxS, minR, maxR, v, elapsed, earliest, axes);
   };

   // The edge axes of one body. An edge that runs exactly against the edge
   // half way round (as a box's opposite sides do) gives the same axis
   // reversed: its projections are the negated ones, so its test passes or
   // fails alike with the same value, and as the later of two equal values it
   // is never the one chosen. It is not tested again.
   auto testEdges = [&](const z2dVector* points, U32 n, bool turn) -> bool
   {
      F32 ax[z2dPhysics::MaxPolygonPoints], ay[z2dPhysics::MaxPolygonPoints];
      const U32 half = (n & 1) ? n : n / 2;
      for (U32 i = 0; i < n; i++)
      {
         const z2dVector e = points[i] - points[i == 0 ? n - 1 : i - 1];
         z2dVector axis(-e.y, e.x);
         if (turn)
            axis = axis.mulMatrix(q);
         ax[i] = axis.x;
         ay[i] = axis.y;
         if (i >= half && ax[i - half] == -axis.x && ay[i - half] == -axis.y)
            continue;
         if (!test(axis))
            return false;
      }
      return true;
   };

   if (v.lengthSquared() > Z2D::ZeroThreshold && !test(z2dVector(-v.y, v.x)))
      return -1;
   if (ns > 1 && !testEdges(sp, ns, true))
      return -1;
   if (nr > 1 && !testEdges(rp, nr, false))
      return -1;
   if (nr == 2 && !test(rp[1] - rp[0]))
      return -1;
   if (ns == 2 && !test((sp[1] - sp[0]).mulMatrix(q)))
      return -1;
   return S32(axes);
}

/// The span of four points along an axis (plus an offset, for the sender),
/// four projections at a time, each lane with the same operations in the
/// same order as one at a time; where a projection is not a number the
/// fold's own order decides, so it folds the lanes one by one.
template <bool Offset>
inline void spanOfQuad(__m128 x, __m128 y, const z2dVector& axis, F32 offset, F32& low, F32& high)
{
   __m128 values = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(axis.x)), _mm_mul_ps(y, _mm_set1_ps(axis.y)));
   if constexpr (Offset)
      values = _mm_add_ps(values, _mm_set1_ps(offset));
   if (spanOfFour(values, low, high))
      return;
   F32 lanes[4];
   _mm_storeu_ps(lanes, values);
   low = F32_MAX;
   high = -F32_MAX;
   for (U32 i = 0; i < 4; i++)
   {
      low = mathMinF(low, lanes[i]);
      high = mathMaxF(high, lanes[i]);
   }
}

/// The projections of four points along an axis (plus an offset, for the
/// sender), lane by lane as spanOfQuad works them out.
template <bool Offset> inline __m128 projectQuad(__m128 x, __m128 y, const z2dVector& axis, F32 offset)
{
   __m128 values = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(axis.x)), _mm_mul_ps(y, _mm_set1_ps(axis.y)));
   if constexpr (Offset)
      values = _mm_add_ps(values, _mm_set1_ps(offset));
   return values;
}

/// The spans of two quads' projections (the sender's and the receiver's)
/// folded side by side, each against the starting values of a one-by-one
/// fold as spanOfFour does; false when one is not a number, where the caller
/// takes each quad's span on its own.
inline bool spansOfTwo(__m128 s, __m128 r, F32& lowS, F32& highS, F32& lowR, F32& highR)
{
   if (_mm_movemask_ps(_mm_or_ps(_mm_cmpunord_ps(s, s), _mm_cmpunord_ps(r, r))))
      return false;
   // Lanes 0 and 1 the sender's, 2 and 3 the receiver's.
   const __m128 a = _mm_shuffle_ps(s, r, _MM_SHUFFLE(1, 0, 1, 0));
   const __m128 b = _mm_shuffle_ps(s, r, _MM_SHUFFLE(3, 2, 3, 2));
   __m128 lo = _mm_min_ps(a, b);
   __m128 hi = _mm_max_ps(a, b);
   lo = _mm_min_ps(_mm_set1_ps(F32_MAX), _mm_min_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(2, 3, 0, 1))));
   hi = _mm_max_ps(_mm_set1_ps(-F32_MAX), _mm_max_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(2, 3, 0, 1))));
   lowS = _mm_cvtss_f32(lo);
   highS = _mm_cvtss_f32(hi);
   lowR = _mm_cvtss_f32(_mm_movehl_ps(lo, lo));
   highR = _mm_cvtss_f32(_mm_movehl_ps(hi, hi));
   return true;
}

/// searchAxes for two quads, with the same axes in the same order and the
/// same values bit for bit: each quad's distinct edge axes and the
/// receiver's span along its own come with the quads, so only the sender is
/// projected on the receiver's axes. A sender edge whose turned axis is the
/// exact reverse of another's is the reverse before turning too (turning is
/// exact under negation), so leaving it out by the unturned axes matches.
S32 searchQuadAxes(const z2dQuadShape& sq, const z2dQuadShape& rq, const ReceiverFrame& frame, F32 elapsed,
                   const F32* earliest)
{
   const z2dMatrix2x2& q = frame.q;
   const z2dVector& p = frame.p;
   const z2dVector& v = frame.v;
   // The sender's points turned by q, lane by lane as mulMatrix turns one.
   const __m128 px = _mm_loadu_ps(sq.x), py = _mm_loadu_ps(sq.y);
   const __m128 sx = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(q.m00), px), _mm_mul_ps(_mm_set1_ps(q.m01), py));
   const __m128 sy = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(q.m10), px), _mm_mul_ps(_mm_set1_ps(q.m11), py));
   const __m128 rxs = _mm_loadu_ps(rq.x), rys = _mm_loadu_ps(rq.y);

   U32 axes = 0;
   auto test = [&](const z2dVector& axis) -> bool
   {
      F32 minS, maxS, minR, maxR;
      const F32 offset = p.dot(axis);
      if (!spansOfTwo(projectQuad<true>(sx, sy, axis, offset), projectQuad<false>(rxs, rys, axis, 0.0f), minS, maxS,
                      minR, maxR))
      {
         spanOfQuad<true>(sx, sy, axis, offset, minS, maxS);
         spanOfQuad<false>(rxs, rys, axis, 0.0f, minR, maxR);
      }
      return recordAxis(axis, minS, maxS, minR, maxR, v, elapsed, earliest, axes);
   };

   if (v.lengthSquared() > Z2D::ZeroThreshold && !test(z2dVector(-v.y, v.x)))
      return -1;
   for (U32 k = 0; k < sq.axisCount; k++)
      if (!test(sq.axes[k].mulMatrix(q)))
         return -1;
   for (U32 k = 0; k < rq.axisCount; k++)
   {
      const z2dVector& axis = rq.axes[k];
      F32 minS, maxS;
      spanOfQuad<true>(sx, sy, axis, p.dot(axis), minS, maxS);
      if (!recordAxis(axis, minS, maxS, rq.low[k], rq.high[k], v, elapsed, earliest, axes))
         return -1;
   }
   return S32(axes);
}

/// The average of a body's points, turned and placed in the world.
z2dVector polygonCentre(const z2dPhysics& body)
{
   return body.getCollisionPolyMean().mulMatrix(body.getRotationMatrix()) + body.getPosition();
}
} // namespace

//------------------------------------------------------------------------------
// Dispatch

bool z2dPhysics::calculateCollision(F32 elapsed, z2dCollisionStatus& status) { return calculateCollision(elapsed, status, nullptr); }

bool z2dPhysics::calculateCollision(F32 elapsed, z2dCollisionStatus& status, const F32* earliest)
{
   status.handled = false;
   status.collided = false;
   if (elapsed < 0.0f)
   {
      Con::printWarning("z2dPhysics::calculateCollision() - Cannot process negative elapsed time! (%f)",
                        double(elapsed));
      return false;
   }
   if (!status.sourcePhysics)
      status.sourcePhysics = this;
   z2dPhysics* sender = status.sourcePhysics;
   z2dPhysics* receiver = status.destinationPhysics;
   if (!receiver || !sender->mInitialised || !receiver->mInitialised)
   {
      Con::printWarning("z2dPhysics::calculateCollision() - Cannot proceed without initialisation!");
      return false;
   }

   // Polygon against polygon, the usual pair, goes straight to its test.
   const bool hit = sender->mCollisionDetectionMode == Z2DNames::DetectionPolygon &&
                            receiver->mCollisionDetectionMode == Z2DNames::DetectionPolygon
                        ? collidePolygons(elapsed, status, earliest)
                        : dispatchCollision(elapsed, status, earliest);
   // Negating a zero leaves -0, which scripts would read as "-0.000000".
   status.collisionNormal = z2dVector(status.collisionNormal.x + 0.0f, status.collisionNormal.y + 0.0f);
   return hit;
}

bool z2dPhysics::dispatchCollision(F32 elapsed, z2dCollisionStatus& status, const F32* earliest)
{
   z2dPhysics* sender = status.sourcePhysics;
   z2dPhysics* receiver = status.destinationPhysics;
   using namespace Z2DNames;
   const S32 to = receiver->mCollisionDetectionMode;
   switch (sender->mCollisionDetectionMode)
   {
   case DetectionFull:
      if (to == DetectionFull)
         return collideCircles(elapsed, status) && collidePolygons(elapsed, status, earliest);
      if (to == DetectionCircle)
         return collideCircles(elapsed, status) && collidePolygonCircle(elapsed, status);
      return collideCirclePolygon(elapsed, status) && collidePolygons(elapsed, status, earliest);
   case DetectionCircle:
      if (to == DetectionFull)
         return collideCircles(elapsed, status) && collideCirclePolygon(elapsed, status);
      if (to == DetectionCircle)
         return collideCircles(elapsed, status);
      if (to == DetectionPolygon)
         return collideCirclePolygon(elapsed, status);
      return false;
   case DetectionPolygon:
      if (to == DetectionFull)
         return collidePolygonCircle(elapsed, status) && collidePolygons(elapsed, status, earliest);
      if (to == DetectionCircle)
         return collidePolygonCircle(elapsed, status);
      if (to == DetectionPolygon)
         return collidePolygons(elapsed, status, earliest);
      return false;
   case DetectionCustom:
      return sender->mOwner && sender->mOwner->calculateCustomCollision(elapsed, &status);
   default:
      return false;
   }
}

//------------------------------------------------------------------------------
// Circle tests

bool z2dPhysics::collideCircles(F32 elapsed, z2dCollisionStatus& status)
{
   const Bodies b(status);
   status.tickTime = elapsed;
   status.collided = false;
   status.overlapping = false;
   const z2dVector d = b.r.mPosition - b.s.mPosition;
   const z2dVector g = (b.s.mLinearVelocity - b.r.mLinearVelocity) * elapsed;
   const F32 rsum = b.s.mCollisionCircleRadius + b.r.mCollisionCircleRadius;
   const F32 distance = d.length();
   const F32 gap = distance - rsum;

   if (gap < 0.0f)
   {
      if (Z2D::isZero(distance))
      {
         // Same centre: part them against the sender's motion, or upwards.
         const F32 half = rsum * 0.5f;
         const z2dVector o = b.s.mMoving ? scaled(-b.s.mLinearVelocity, half) : z2dVector(0.0f, -half);
         status.sourceContacts[0] = b.s.mPosition - o;
         status.destinationContacts[0] = b.r.mPosition + o;
         status.collisionNormal = normalised(o);
      }
      else
      {
         status.sourceContacts[0] = b.s.mPosition + scaled(d, b.s.mCollisionCircleRadius);
         status.destinationContacts[0] = b.r.mPosition - scaled(d, b.r.mCollisionCircleRadius);
         status.collisionNormal = normalised(-d);
      }
      status.timeFraction = 0.0f;
      status.timeOfImpact = -gap;
      status.contactCount = 1;
      status.collided = true;
      status.overlapping = true;
      return true;
   }

   const F32 travelled = g.length();
   if (gap > travelled)
      return false;
   if (Z2D::isZero(b.s.mLinearVelocity.length()))
      return false;
   const z2dVector u = normalised(g);
   const F32 a = u.dot(d);
   if (a <= 0.0f)
      return false;
   const F32 c2 = distance * distance - a * a;
   if (c2 >= rsum * rsum)
      return false;
   const F32 travel = a - mathSqrt(rsum * rsum - c2);
   if (travel > travelled)
      return false;
   // The relative motion covers the travel: both bodies, each at its own
   // velocity, touch at this time, which never lies beyond the step.
   const F32 t = travelled > 0.0f ? travel / travelled * elapsed : 0.0f;
   const z2dVector sAt = b.s.mPosition + b.s.mLinearVelocity * t;
   const z2dVector rAt = b.r.mPosition + b.r.mLinearVelocity * t;
   const z2dVector k = rAt - sAt;
   status.sourceContacts[0] = sAt + scaled(k, b.s.mCollisionCircleRadius);
   status.destinationContacts[0] = rAt - scaled(k, b.r.mCollisionCircleRadius);
   status.collisionNormal = normalised(-k);
   status.contactCount = 1;
   status.collided = true;
   setTimes(status, t, elapsed);
   return true;
}

bool z2dPhysics::collideCirclePolygon(F32 elapsed, z2dCollisionStatus& status)
{
   const Bodies b(status);
   status.tickTime = elapsed;
   status.collided = false;
   status.overlapping = false;
   if (b.r.mCollisionPolyBody.empty())
      return false;
   const CircleAgainstPolygon shape(b.r, b.s.mPosition, b.s.mCollisionCircleRadius);
   if (shape.staticOverlap(status, status.sourceContacts[0], status.destinationContacts[0]))
      return true;
   z2dVector contact, normal;
   F32 part;
   if (shape.swept(b.s.mLinearVelocity * elapsed, contact, normal, part))
   {
      reportSwept(status, elapsed, shape.base + contact, normal, part);
      return true;
   }
   if (!shape.centreInside() || !shape.noPointWithinRadius())
      return false;
   return reportContained(status, elapsed, b.s.mPosition);
}

bool z2dPhysics::collidePolygonCircle(F32 elapsed, z2dCollisionStatus& status)
{
   const Bodies b(status);
   status.tickTime = elapsed;
   status.collided = false;
   status.overlapping = false;
   if (b.s.mCollisionPolyBody.empty())
      return false;
   // The circle test from the receiver's side, then turned round so that the
   // normal points at the sender and each contact lies on its own body.
   const CircleAgainstPolygon shape(b.s, b.r.mPosition, b.r.mCollisionCircleRadius);
   z2dVector circleContact, polygonContact;
   if (shape.staticOverlap(status, circleContact, polygonContact))
   {
      status.sourceContacts[0] = polygonContact;
      status.destinationContacts[0] = circleContact;
      status.collisionNormal = -status.collisionNormal;
      return true;
   }
   z2dVector contact, normal;
   F32 part;
   if (shape.swept((b.r.mLinearVelocity - b.s.mLinearVelocity) * elapsed, contact, normal, part))
   {
      reportSwept(status, elapsed, shape.base + contact, -normal, part);
      return true;
   }
   if (!shape.centreInside() || !shape.noPointWithinRadius())
      return false;
   return reportContained(status, elapsed, b.r.mPosition);
}

bool z2dPhysics::collideInnerCircle(F32 elapsed, z2dCollisionStatus& status)
{
   const Bodies b(status);
   status.tickTime = elapsed;
   status.collided = false;
   status.overlapping = false;
   const z2dVector d = b.r.mPosition - b.s.mPosition;
   const z2dVector g = (b.s.mLinearVelocity - b.r.mLinearVelocity) * elapsed;
   const z2dVector u = normalised(g);
   const F32 h = std::fabs(b.s.mCollisionCircleRadius - b.r.mCollisionCircleRadius);
   if (u.dot(d) >= 0.0f)
      return false;
   const F32 distance = d.length();
   const F32 gap = h - distance;
   if (gap < 0.0f)
   {
      status.sourceContacts[0] = b.s.mPosition - scaled(d, b.s.mCollisionCircleRadius);
      status.destinationContacts[0] = b.r.mPosition - scaled(d, b.r.mCollisionCircleRadius);
      status.collisionNormal = normalised(d);
      status.contactCount = 1;
      status.collided = true;
      status.overlapping = true;
      status.timeFraction = 0.0f;
      status.timeOfImpact = -elapsed;
      return true;
   }
   const F32 travelled = g.length();
   if (gap > travelled || Z2D::isZero(b.s.mLinearVelocity.length()) || Z2D::isZero(distance))
      return false;
   // Along u from the sender's centre to the first point at distance h from
   // the receiver's centre: the far root of |(-d) + u x| = h.
   const F32 along = u.dot(d);
   const F32 across2 = distance * distance - along * along;
   const F32 travel = along + mathSqrt(mathMaxF(h * h - across2, 0.0f));
   if (travel > travelled)
      return false;
   const F32 t = travelled > 0.0f ? travel / travelled * elapsed : 0.0f;
   const z2dVector sAt = b.s.mPosition + b.s.mLinearVelocity * t;
   const z2dVector rAt = b.r.mPosition + b.r.mLinearVelocity * t;
   const z2dVector k = sAt - rAt;
   status.sourceContacts[0] = sAt + scaled(k, b.s.mCollisionCircleRadius);
   status.destinationContacts[0] = rAt + scaled(k, b.r.mCollisionCircleRadius);
   status.collisionNormal = normalised(-k);
   status.contactCount = 1;
   status.collided = true;
   status.timeFraction = elapsed > 0.0f ? t / elapsed : 0.0f;
   status.timeOfImpact = t;
   return true;
}

//------------------------------------------------------------------------------
// Polygon against polygon

bool z2dPhysics::collidePolygons(F32 elapsed, z2dCollisionStatus& status, const F32* earliest)
{
   const Bodies b(status);
   status.tickTime = elapsed;
   status.collided = false;
   status.overlapping = false;
   const Vector<z2dVector>& spList = b.s.mCollisionPolyBody;
   const Vector<z2dVector>& rpList = b.r.mCollisionPolyBody;
   const U32 ns = spList.size();
   const U32 nr = rpList.size();
   if (!ns || !nr || ns > MaxPolygonPoints || nr > MaxPolygonPoints)
      return false;
   const z2dVector* sp = spList.address();
   const z2dVector* rp = rpList.address();

   // In the receiver's frame: the sender's points turn by q and move by p.
   const z2dMatrix2x2& mr = b.r.mRotationMatrix;
   const ReceiverFrame frame = receiverFrame(b.s.mRotationMatrix, mr, b.s.mPosition - b.r.mPosition,
                                             b.s.mLinearVelocity - b.r.mLinearVelocity);
   // Boxes against boxes, the usual case, from what the quads keep.
   const z2dQuadShape* sq = b.s.getQuadShape();
   const z2dQuadShape* rq = b.r.getQuadShape();
   const S32 found = sq && rq ? searchQuadAxes(*sq, *rq, frame, elapsed, earliest)
                              : searchAxes(sp, ns, rp, nr, frame, elapsed, earliest);
   if (found <= 0)
      return false;
   const U32 axes = U32(found);

   // The latest entry over all axes; when every axis overlaps, the least
   // penetration (each value over its axis' length).
   U32 chosen = 0;
   bool anyAhead = false;
   for (U32 i = 0; i < axes; i++)
      if (gAxisValues[i] > 0.0f && (!anyAhead || gAxisValues[i] > gAxisValues[chosen]))
      {
         chosen = i;
         anyAhead = true;
      }
   F32 time = gAxisValues[chosen];
   if (!anyAhead)
   {
      F32 best = -F32_MAX;
      for (U32 i = 0; i < axes; i++)
      {
         F32 depth = gAxisDepths[i];
         if (std::isnan(depth))
         {
            const F32 length = gAxes[i].length();
            depth = length > 0.0f ? gAxisValues[i] / length : gAxisValues[i];
         }
         if (depth > best)
         {
            best = depth;
            chosen = i;
         }
      }
      time = best;
   }
   if (time >= 0.0f && time <= ImmediateContact)
      time = 0.0f;
   status.timeOfImpact = time;
   status.overlapping = time < 0.0f;
   status.timeFraction = status.overlapping || elapsed <= 0.0f ? 0.0f : time / elapsed;

   z2dVector normal = normalised(normalised(gAxes[chosen]).mulMatrix(mr));
   if ((polygonCentre(b.s) - polygonCentre(b.r)).dot(normal) < 0.0f)
      normal = -normal;
   status.collisionNormal = normal;

   if (!findContactPoints(status))
      return false;
   status.collided = true;
   return true;
}
