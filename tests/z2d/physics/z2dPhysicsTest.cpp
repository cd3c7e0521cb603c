// The physics record: defaults, set operations, collision shapes with mass
// and inertia, forces into velocities, damping, stepping, targets, tick
// states and ray casts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Z2D/physics/z2dPhysics.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
// Drives z2dPhysics records by hand and compares the results with worked values. Most tests build
// a bare z2dPhysics with no scene object behind it; the polygon and position-target tests go
// through a scene object from makeObject, because flips and script callbacks belong to the owner.
// State goes in through the set operations, then the test calls the update steps itself with a
// time in seconds, so the order of calls decides the result: forces must be added before
// updateNetVelocity, and tick states reset before they are rolled and interpolated. Refused input
// is recognised by its console line together with the unchanged state.
class Z2DPhysicsTest : public Z2DFixture
{
};

TEST_F(Z2DPhysicsTest, DefaultsAndRefusedModes)
{
   z2dPhysics body;
   EXPECT_EQ(body.getSize().x, 10.0f);
   EXPECT_EQ(body.getHalfSize().y, 5.0f);
   EXPECT_EQ(body.getCollisionDetection(), Z2DNames::DetectionPolygon);
   EXPECT_EQ(body.getCollisionResponse(), Z2DNames::ResponseClamp);
   EXPECT_EQ(body.getCollisionMaxIterations(), 3u);
   EXPECT_EQ(body.getDensity(), 0.01f);
   EXPECT_EQ(body.getMass(), 1.0f);
   // The default mass agrees with density times area, 0.01 * 10 * 10 = 1, but the default inertia
   // is a fixed figure: computed for this square it would be 1 * (100 + 100) / 12 = 16.667.
   EXPECT_EQ(body.getInertia(), 16.6f);
   EXPECT_EQ(body.getFriction(), 0.3f);
   EXPECT_EQ(body.getRestitution(), 1.0f);
   // A mode out of range is not clamped to a valid one: the call logs a line and the previous mode
   // stays.
   body.setCollisionDetection(4);
   body.setCollisionResponse(7);
   EXPECT_TRUE(sawLine("z2dPhysics::setCollisionDetection() - Invalid collision-detection mode!"));
   EXPECT_TRUE(sawLine("z2dPhysics::setCollisionResponse() - Invalid collision-response mode!"));
   EXPECT_EQ(body.getCollisionDetection(), Z2DNames::DetectionPolygon);
   EXPECT_EQ(body.getCollisionResponse(), Z2DNames::ResponseClamp);
}

TEST_F(Z2DPhysicsTest, SetOperationsKeepTheirValuesInRange)
{
   z2dPhysics body;
   // Zero and negative extents are both raised to the floor of 0.0002, axis by axis, so a size is
   // never empty or inverted.
   body.setSize(z2dVector(0, -3));
   EXPECT_EQ(body.getSize().x, 0.0002f);
   EXPECT_EQ(body.getSize().y, 0.0002f);
   // Whole turns are removed and the sign is kept: 725 - 2 * 360 = 5, while -30 is stored as -30
   // and not as 330. Code that compares rotations must expect negative values.
   body.setRotation(725.0f);
   EXPECT_FLOAT_EQ(body.getRotation(), 5.0f);
   body.setRotation(-30.0f);
   EXPECT_FLOAT_EQ(body.getRotation(), -30.0f);
   EXPECT_FLOAT_EQ(body.getRotationMatrix().m01, z2dMatrix2x2(330.0f).m01);

   // The limit applies to the length of the vector. At the other end, a speed under the minimum
   // becomes zero instead of being raised to it: 1 is less than 2, so the body rests.
   body.setLinearVelocity(z2dVector(20000, 0));
   EXPECT_FLOAT_EQ(body.getLinearVelocity().length(), 10000.0f);
   body.setMinLinearVelocity(2.0f);
   body.setLinearVelocity(z2dVector(1, 0));
   EXPECT_TRUE(body.getLinearVelocity().isZero());
   EXPECT_FALSE(body.isMoving());
   // Limited by magnitude, so the direction of turning survives.
   body.setAngularVelocity(-20000.0f);
   EXPECT_EQ(body.getAngularVelocity(), -10000.0f);

   // Zero mass gives an inverse mass of 0 instead of a division by zero, and that is what makes
   // the body immovable.
   body.setMass(0.0f);
   EXPECT_TRUE(body.isImmovable());
   EXPECT_EQ(body.getInverseMass(), 0.0f);
}

TEST_F(Z2DPhysicsTest, ForcesDampingAndStepping)
{
   z2dPhysics body;
   body.setMass(2.0f);
   // Velocity gains force / mass * time: 10 / 2 * 0.5 = 2.5.
   body.addForce(z2dVector(0, 10));
   body.updateNetVelocity(0.5f);
   EXPECT_FLOAT_EQ(body.getLinearVelocity().y, 2.5f);
   body.updateNetVelocity(0.5f); // the accumulator is empty
   EXPECT_FLOAT_EQ(body.getLinearVelocity().y, 2.5f);

   // Suppression does more than ignore the new force: the 2.5 left from the steps above is gone
   // after the update too.
   body.setPhysicsSuppress(true);
   body.addForce(z2dVector(0, 10));
   body.updateNetVelocity(0.5f);
   EXPECT_TRUE(body.getLinearVelocity().isZero());
   body.setPhysicsSuppress(false);

   body.setLinearVelocity(z2dVector(100, 0));
   body.setDamping(0.5f);
   // Damping removes a linear share of the velocity, 100 - 100 * 0.5 * 0.016 = 99.2. An
   // exponential decay would give 99.203 and fail the tolerance.
   body.updateGrossVelocity(0.016f);
   EXPECT_NEAR(body.getLinearVelocity().x, 99.2f, 1e-4f);
   // Here the share is 100 * 0.016 = 1.6, more than the whole velocity. It has to stop at zero, or
   // damping would throw the body backwards. The spin is damped the same way.
   body.setDamping(100.0f);
   body.setAngularVelocity(10.0f);
   body.updateGrossVelocity(0.016f);
   EXPECT_TRUE(body.getLinearVelocity().isZero());
   EXPECT_EQ(body.getAngularVelocity(), 0.0f);
   body.setDamping(0.0f);

   body.setAngularVelocity(10.0f);
   // Automatic rotation takes the place of the angular velocity: 100 steps of 0.01 s at 90 degrees
   // a second give 90, where adding the 10 set before would give 100.
   body.setAutoRotation(90.0f);
   for (int i = 0; i < 100; i++)
      body.updateSpatials(0.01f, false);
   EXPECT_NEAR(body.getRotation(), 90.0f, 1e-3f);

   // Forward-only moves along the facing of its rotation.
   z2dPhysics forward;
   forward.setForwardOnly(true);
   forward.setRotation(90.0f);
   // Only the speed of 5 counts, not its direction. Rotation 90 faces +x, so one second ends at
   // (5, 0) and not at (0, 5).
   forward.setLinearVelocity(z2dVector(0, 5));
   forward.updateSpatials(1.0f, false);
   EXPECT_NEAR(forward.getPosition().x, 5.0f, 1e-5f);
   EXPECT_NEAR(forward.getPosition().y, 0.0f, 1e-5f);

   z2dPhysics wall;
   wall.setImmovable(true);
   // Being immovable does not stop the size from changing: 10 + 2 * 1 = 12.
   wall.setSizeVelocity(z2dVector(2, 0));
   wall.updateSpatials(1.0f, false);
   EXPECT_FLOAT_EQ(wall.getSize().x, 12.0f);
}

TEST_F(Z2DPhysicsTest, TickStatesRollAndInterpolateTheShortWayRound)
{
   z2dPhysics body;
   body.setRotation(350.0f);
   body.resetTickRotation();
   body.setRotation(370.0f); // stored as 10
   body.rollTickRotation();
   // The previous rotation is shifted by a whole turn, 350 - 360 = -10, so that blending towards
   // 10 covers 20 degrees instead of 340.
   EXPECT_FLOAT_EQ(body.getPreviousTickRotation(), -10.0f);
   body.interpolateRotation(0.5f);
   EXPECT_NEAR(body.getRenderRotation(), 0.0f, 1e-4f);

   body.setPosition(z2dVector(0, 0));
   body.resetTickPosition();
   body.setPosition(z2dVector(10, 0));
   body.rollTickPosition();
   // The factor is the share of the previous state, so 0 means the current one: 0.25 * 0 + 0.75 *
   // 10 = 7.5. The halfway blend above could not tell the two ends apart.
   body.interpolatePosition(0.25f);
   EXPECT_FLOAT_EQ(body.getRenderPosition().x, 7.5f);
}

// One cast and its expected answer. Fraction and normal are compared for hits alone; in the rows
// that miss they are fillers.
struct RayCase
{
   S32 mode;
   z2dVector start;
   z2dVector end;
   bool hit;
   // Share of the way from start to end: a ray from -20 to 20 meets the face at -5 after 15 of 40
   // units, 0.375.
   F32 fraction;
   z2dVector normal;
};

TEST_F(Z2DPhysicsTest, RayCastsFollowTheDetectionMode)
{
   // A 10 x 10 body at the origin: the quad reaches 5 each way, the
   // superscribed circle 7.07. The circle reports the segment's closest
   // approach to its centre with the segment's perpendicular as the normal.
   const RayCase cases[] = {
       {Z2DNames::DetectionPolygon, z2dVector(-20, 0), z2dVector(20, 0), true, 0.375f, z2dVector(-1, 0)},
       {Z2DNames::DetectionPolygon, z2dVector(0, -20), z2dVector(0, 20), true, 0.375f, z2dVector(0, -1)},
       {Z2DNames::DetectionPolygon, z2dVector(-20, 6), z2dVector(20, 6), false, 0, z2dVector()},
       {Z2DNames::DetectionPolygon, z2dVector(20, 0), z2dVector(6, 0), false, 0, z2dVector()},
       // Starting inside: fraction 0 and the normal of the nearest edge.
       {Z2DNames::DetectionPolygon, z2dVector(1, 2), z2dVector(30, 2), true, 0.0f, z2dVector(0, 1)},
       {Z2DNames::DetectionPolygon, z2dVector(1, 2), z2dVector(1, 2), true, 0.0f, z2dVector(0, 1)},
       {Z2DNames::DetectionPolygon, z2dVector(9, 9), z2dVector(9, 9), false, 0, z2dVector()},
       {Z2DNames::DetectionCustom, z2dVector(-20, 0), z2dVector(20, 0), true, 0.375f, z2dVector(-1, 0)},
       {Z2DNames::DetectionCircle, z2dVector(-20, 0), z2dVector(20, 0), true, 0.5f, z2dVector(0, 1)},
       {Z2DNames::DetectionCircle, z2dVector(-20, 6.9f), z2dVector(20, 6.9f), true, 0.5f, z2dVector(0, 1)},
       {Z2DNames::DetectionCircle, z2dVector(-20, 0), z2dVector(-10, 0), false, 0, z2dVector()},
       {Z2DNames::DetectionCircle, z2dVector(1, 1), z2dVector(20, 1), true, 0.0f, z2dVector(0, 1)},
       // A segment of no length outside the circle misses instead of dividing by zero.
       {Z2DNames::DetectionCircle, z2dVector(20, 20), z2dVector(20, 20), false, 0, z2dVector()},
       {Z2DNames::DetectionFull, z2dVector(-20, 6.9f), z2dVector(20, 6.9f), false, 0, z2dVector()},
       {Z2DNames::DetectionFull, z2dVector(-20, 0), z2dVector(20, 0), true, 0.375f, z2dVector(-1, 0)},
   };
   z2dPhysics body;
   body.initialise(nullptr, "probe");
   for (const RayCase& c : cases)
   {
      // The rows at height 6.9 separate the modes: inside the circle's 7.07 but outside the quad's
      // 5, they hit in circle mode and miss in full mode, which needs the polygon as well.
      body.setCollisionDetection(c.mode);
      // Neither starting value is a possible answer, so a hit that leaves an output unwritten
      // fails below.
      z2dVector normal(7, 7);
      F32 fraction = -2.0f;
      const std::string label = std::to_string(c.mode) + " from " + std::to_string(c.start.x) + "," +
                                std::to_string(c.start.y) + " to " + std::to_string(c.end.x);
      ASSERT_EQ(body.castRay(c.start, c.end, normal, fraction), c.hit) << label;
      if (!c.hit)
         continue;
      EXPECT_NEAR(fraction, c.fraction, 1e-4f) << label;
      EXPECT_NEAR(normal.x, c.normal.x, 1e-4f) << label;
      EXPECT_NEAR(normal.y, c.normal.y, 1e-4f) << label;
   }

   // A rotated body is queried in its own frame.
   body.setCollisionDetection(Z2DNames::DetectionPolygon);
   body.setSize(z2dVector(20, 2));
   // The 20 x 2 body now stands upright, reaching 1 in x and 10 in y.
   body.setRotation(90.0f);
   z2dVector normal;
   F32 fraction;
   EXPECT_TRUE(body.castRay(z2dVector(0, -20), z2dVector(0, 20), normal, fraction));
   // The end at y = -10 is met after 10 of 40 units.
   EXPECT_NEAR(fraction, 0.25f, 1e-4f);
   // Height 5 is a hit only because of the rotation, since the unrotated body reaches 1; height 11
   // passes beyond the end at 10.
   EXPECT_TRUE(body.castRay(z2dVector(-20, 5), z2dVector(20, 5), normal, fraction));
   EXPECT_FALSE(body.castRay(z2dVector(-20, 11), z2dVector(20, 11), normal, fraction));
}

TEST_F(Z2DPhysicsTest, CirclesFollowTheSizeAndScale)
{
   z2dPhysics body;
   body.setSize(z2dVector(20, 10));
   // Superscribed, the circle passes through the corners: sqrt(10 * 10 + 5 * 5) = 11.1803.
   // Otherwise its radius is the longer half side, 10, and the scale multiplies the result.
   EXPECT_NEAR(body.getCollisionCircleRadius(), 11.1803f, 1e-4f);
   body.setCollisionCircleSuperscribed(false);
   EXPECT_FLOAT_EQ(body.getCollisionCircleRadius(), 10.0f);
   body.setCollisionCircleScale(0.5f);
   EXPECT_FLOAT_EQ(body.getCollisionCircleRadius(), 5.0f);
}

TEST_F(Z2DPhysicsTest, TheBodyPolygonScalesFlipsAndCarriesMassAndInertia)
{
   z2dSceneObject* owner = makeObject(z2dVector(0, 0), z2dVector(20, 10));
   z2dPhysics& body = owner->getPhysics();
   // Held by reference, so the flips below show up here without fetching the points again.
   const Vector<z2dVector>& points = body.getCollisionPolyBody();
   ASSERT_EQ(points.size(), 4u);
   const z2dVector quad[4] = {z2dVector(-10, -5), z2dVector(10, -5), z2dVector(10, 5), z2dVector(-10, 5)};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(points[i].x, quad[i].x) << i;
      EXPECT_EQ(points[i].y, quad[i].y) << i;
   }
   // Mass is density times area, 0.01 * 20 * 10 = 2, and inertia 2 * (400 + 100) / 12 = 83.333.
   EXPECT_FLOAT_EQ(body.getMass(), 2.0f);
   EXPECT_NEAR(body.getInertia(), 83.333f, 1e-3f);

   // One flip mirrors x and reverses the order, so the turns stay positive.
   owner->setFlipX(true);
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(points[3 - i].x, -quad[i].x) << i;
      EXPECT_EQ(points[3 - i].y, quad[i].y) << i;
   }
   owner->setFlipY(true);
   // Two flips equal a half turn, which keeps the turning direction, so the order is not reversed:
   // point 0 is (-10, -5) negated.
   EXPECT_EQ(points[0].x, 10.0f);
   EXPECT_EQ(points[0].y, 5.0f);

   body.setCollisionPolyScale(z2dVector(0.5f, 1.0f));
   // Half the width leaves an area of 10 * 10, and the mass follows at once: 0.01 * 100 = 1.
   EXPECT_FLOAT_EQ(body.getMass(), 1.0f);

   // No density: no mass, so the body counts as immovable.
   body.setDensity(0.0f);
   EXPECT_EQ(body.getMass(), 0.0f);
   EXPECT_TRUE(body.isImmovable());
   // With automatic mass off, density leaves mass alone.
   body.setAutoMassInertia(false);
   body.setMass(4.0f);
   body.setDensity(1.0f);
   EXPECT_EQ(body.getMass(), 4.0f);
}

TEST_F(Z2DPhysicsTest, PrimitivesAndCustomPolygons)
{
   z2dPhysics body;
   body.setSize(z2dVector(2, 2));
   body.setCollisionPolyPrimitive(3);
   const Vector<z2dVector>& local = body.getCollisionPolyLocal();
   ASSERT_EQ(local.size(), 3u);
   // The corners lie on the unit circle 120 degrees apart, at 180, 300 and 60 degrees, so the
   // turns are positive.
   EXPECT_NEAR(local[0].x, -1.0f, 1e-6f);
   EXPECT_NEAR(local[0].y, 0.0f, 1e-6f);
   EXPECT_NEAR(local[1].x, 0.5f, 1e-6f);
   EXPECT_NEAR(local[1].y, -0.866025f, 1e-6f);
   EXPECT_NEAR(local[2].y, 0.866025f, 1e-6f);
   body.setCollisionPolyPrimitive(1);
   ASSERT_EQ(local.size(), 1u);
   EXPECT_TRUE(local[0].isZero());
   EXPECT_EQ(body.getInertia(), 0.0f);

   // Two points on a line through the centre enclose nothing: no inertia
   // rather than 0 / 0.
   body.setCollisionPolyPrimitive(2);
   EXPECT_NEAR(local[0].y, -1.0f, 1e-6f);
   EXPECT_NEAR(local[1].y, 1.0f, 1e-6f);
   EXPECT_FALSE(std::isnan(body.getInertia()));
   EXPECT_EQ(body.getInertia(), 0.0f);
   EXPECT_EQ(body.getInverseInertia(), 0.0f);
   const z2dVector line[3] = {z2dVector(-1, 0), z2dVector(0, 0), z2dVector(1, 0)};
   body.setCollisionPolyCustom(3, line);
   EXPECT_FALSE(std::isnan(body.getInertia()));

   // A count over 64 is refused and the polygon in force stays. The size of 3 after both refusals
   // is that of the collinear points just stored.
   body.setCollisionPolyPrimitive(65);
   EXPECT_TRUE(sawLine("z2dPhysics::setCollisionPolyPrimitive() - Cannot generate a 65 edged collision polygon.  "
                       "Maximum is 64!"));
   EXPECT_EQ(local.size(), 3u);
   z2dVector many[65];
   body.setCollisionPolyCustom(65, many);
   EXPECT_TRUE(sawLine("z2dPhysics::setCollisionPolyCustom() - Cannot generate a 65 edged collision polygon.  "
                       "Maximum is 64!"));
   EXPECT_EQ(local.size(), 3u);

   // Clockwise is stored counter-clockwise.
   const z2dVector clockwise[3] = {z2dVector(0, -1), z2dVector(-1, 1), z2dVector(1, 1)};
   body.setCollisionPolyCustom(3, clockwise);
   ASSERT_EQ(local.size(), 3u);
   EXPECT_EQ(local[0].x, 1.0f);
   EXPECT_EQ(local[2].y, -1.0f);
   // A positive cross product of successive edges marks the stored order; for the points as given
   // it is -4, after the reversal 4.
   EXPECT_GT((local[1] - local[0]).cross(local[2] - local[1]), 0.0f);

   // Not convex: the quad, and the points in the warning.
   const z2dVector ell[6] = {z2dVector(-1, -1), z2dVector(1, -1), z2dVector(1, 0),
                             z2dVector(0, 0),   z2dVector(0, 1),  z2dVector(-1, 1)};
   // The corner at (0, 0) turns the other way from the rest, a cross product of -1. Unlike a count
   // that is too large, this replaces the polygon instead of keeping the old one.
   body.setCollisionPolyCustom(6, ell);
   EXPECT_TRUE(sawLine("z2dPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! (-1 -1 1 -1 "
                       "1 0 0 0 0 1 -1 1)"));
   ASSERT_EQ(local.size(), 4u);
   EXPECT_EQ(local[0].x, -1.0f);
   EXPECT_EQ(local[2].y, 1.0f);
}

TEST_F(Z2DPhysicsTest, APositionTargetShortensTheStepAndStopsOnIt)
{
   eval("function Seeker::onPositionTarget(%this) { $arrived++; } $arrived = 0;");
   z2dSceneObject* owner = makeObject(z2dVector(0, 0), z2dVector(1, 1), "Seeker");
   z2dPhysics& body = owner->getPhysics();
   body.setLinearVelocity(z2dVector(100, 0));
   body.setPositionTarget(z2dVector(1, 0.001f), true, true, true, 0.01f);
   // At speed 100 the body is level with the target after 1 / 100 = 0.01 s, passing 0.001 from it,
   // within the margin of 0.01. A full step of 0.016 would carry it on to 1.6. The shortened step
   // must then be handed to updateSpatials, where the arrival happens.
   const F32 step = body.limitStepToPositionTarget(0.016f);
   EXPECT_NEAR(step, 0.01f, 1e-6f);
   body.updateSpatials(step, false);
   EXPECT_FALSE(body.getPositionTargetActive());
   EXPECT_EQ(body.getPosition().x, 1.0f);
   // The velocity has no y part, so this exact value comes from snapping to the target.
   EXPECT_EQ(body.getPosition().y, 0.001f);
   EXPECT_TRUE(body.getLinearVelocity().isZero());
   EXPECT_EQ(Con::getIntVariable("$arrived"), 1);

   // Passing wide of the target is no arrival; neither is a target behind.
   body.setLinearVelocity(z2dVector(100, 0));
   body.setPositionTarget(z2dVector(2, 1), true, true, true, 0.01f);
   // The path passes 0.999 from the target against a margin of 0.01, so the step comes back
   // unshortened.
   EXPECT_EQ(body.limitStepToPositionTarget(0.016f), 0.016f);
   body.updateSpatials(0.016f, false);
   EXPECT_TRUE(body.getPositionTargetActive());
   // A margin below 0.001 is raised to it.
   body.setPositionTarget(z2dVector(0, 0), false, false, false, -0.0001f);
   EXPECT_EQ(body.getPositionTargetMargin(), 0.001f);
   // Placing the body on the target arrives at once.
   body.setPosition(z2dVector(0, 0.0005f));
   EXPECT_FALSE(body.getPositionTargetActive());
   // This target was set with its three switches false, so arriving runs no callback and the count
   // stays at 1.
   EXPECT_EQ(Con::getIntVariable("$arrived"), 1);
}

TEST_F(Z2DPhysicsTest, ARotationTargetIsMetAcrossTheWrap)
{
   z2dPhysics body;
   body.setRotation(350.0f);
   body.setAngularVelocity(900.0f);
   // The step ends 0.6 short of 365, which is the target one turn on, and so within the margin of
   // 1. Comparing 350 with 5 directly would place the target 345 degrees behind.
   body.setRotationTarget(5.0f, true, false, true, 1.0f);
   body.updateSpatials(0.016f, false); // ends at 364.4, stored as 4.4
   EXPECT_FALSE(body.getRotationTargetActive());
   EXPECT_EQ(body.getRotation(), 5.0f);
   EXPECT_EQ(body.getAngularVelocity(), 0.0f);

   // Turning short of the target keeps it.
   body.setAngularVelocity(-100.0f);
   body.setRotationTarget(-90.0f, false, false, false, 1.0f);
   // A target is brought into the range from 0 to 360, unlike a rotation, which keeps its sign.
   EXPECT_EQ(body.getRotationTarget(), 270.0f);
   body.updateSpatials(0.016f, false);
   EXPECT_TRUE(body.getRotationTargetActive());
}
} // namespace
