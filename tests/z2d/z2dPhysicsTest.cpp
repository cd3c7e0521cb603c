// The physics record as the scene tick uses it: defaults, set operations,
// forces into velocities, damping, stepping, tick states and ray casts.
#include <gtest/gtest.h>

#include "Z2D/z2dPhysics.h"
#include "z2dTestEnvironment.h"

using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
// Each test runs after Z2DFixture::SetUp has emptied the recorded console lines, so sawLine finds
// only what that test caused.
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
   EXPECT_EQ(body.getInertia(), 16.6f);
   EXPECT_EQ(body.getFriction(), 0.3f);
   EXPECT_EQ(body.getRestitution(), 1.0f);
   // Both numbers lie outside the accepted modes. A refused set logs its line and leaves the
   // earlier mode in place, which the last two checks confirm.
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
   // Zero and negative extents both end at the same small positive floor, on each axis separately.
   body.setSize(z2dVector(0, -3));
   EXPECT_EQ(body.getSize().x, 0.0002f);
   EXPECT_EQ(body.getSize().y, 0.0002f);
   // Whole turns are dropped: 725 - 2 * 360 = 5. A negative angle within one turn keeps its sign,
   // so -30 reads back as -30 while its matrix matches that of 330.
   body.setRotation(725.0f);
   EXPECT_FLOAT_EQ(body.getRotation(), 5.0f);
   body.setRotation(-30.0f);
   EXPECT_FLOAT_EQ(body.getRotation(), -30.0f);
   EXPECT_FLOAT_EQ(body.getRotationMatrix().m01, z2dMatrix2x2(330.0f).m01);

   // The limit applies to the length of the vector, so 20000 comes back as 10000.
   body.setLinearVelocity(z2dVector(20000, 0));
   EXPECT_FLOAT_EQ(body.getLinearVelocity().length(), 10000.0f);
   body.setMinLinearVelocity(2.0f);
   // A speed of 1 is below the minimum of 2 and becomes exactly zero, so isMoving turns false.
   body.setLinearVelocity(z2dVector(1, 0));
   EXPECT_TRUE(body.getLinearVelocity().isZero());
   EXPECT_FALSE(body.isMoving());
   body.setAngularVelocity(-20000.0f);
   EXPECT_EQ(body.getAngularVelocity(), -10000.0f);

   // Zero mass stands for an immovable body, and its inverse mass is 0 rather than the result of a
   // division by zero.
   body.setMass(0.0f);
   EXPECT_TRUE(body.isImmovable());
   EXPECT_EQ(body.getInverseMass(), 0.0f);
}

TEST_F(Z2DPhysicsTest, ForcesDampingAndStepping)
{
   z2dPhysics body;
   body.setMass(2.0f);
   // Force over mass times time gives the velocity: 10 / 2 * 0.5 = 2.5.
   body.addForce(z2dVector(0, 10));
   body.updateNetVelocity(0.5f);
   EXPECT_FLOAT_EQ(body.getLinearVelocity().y, 2.5f);
   body.updateNetVelocity(0.5f); // the accumulator is empty
   EXPECT_FLOAT_EQ(body.getLinearVelocity().y, 2.5f);

   body.setPhysicsSuppress(true);
   // The body still carries 2.5 from the steps above, so the zero below shows that suppression
   // drops the existing velocity as well as the new force.
   body.addForce(z2dVector(0, 10));
   body.updateNetVelocity(0.5f);
   EXPECT_TRUE(body.getLinearVelocity().isZero());
   body.setPhysicsSuppress(false);

   body.setLinearVelocity(z2dVector(100, 0));
   // One step removes damping times time of the velocity: 0.5 * 0.016 = 0.008, and 100 * (1 -
   // 0.008) = 99.2.
   body.setDamping(0.5f);
   body.updateGrossVelocity(0.016f);
   EXPECT_NEAR(body.getLinearVelocity().x, 99.2f, 1e-4f);
   // Here 100 * 0.016 = 1.6 exceeds the whole velocity. The result must stop at zero, not swing
   // round to the opposite direction.
   body.setDamping(100.0f);
   body.setAngularVelocity(10.0f);
   body.updateGrossVelocity(0.016f);
   EXPECT_TRUE(body.getLinearVelocity().isZero());
   EXPECT_EQ(body.getAngularVelocity(), 0.0f);
   body.setDamping(0.0f);

   body.setAngularVelocity(10.0f);
   // Auto-rotation takes the place of the angular velocity: 100 steps of 0.01 at 90 degrees a
   // second end at 90, with nothing added by the 10 set above.
   body.setAutoRotation(90.0f);
   for (int i = 0; i < 100; i++)
      body.updateSpatials(0.01f, false);
   EXPECT_NEAR(body.getRotation(), 90.0f, 1e-3f);

   // Forward-only moves along the facing of its rotation.
   z2dPhysics forward;
   forward.setForwardOnly(true);
   forward.setRotation(90.0f);
   // The velocity points along y, but at a rotation of 90 the speed of 5 carries the body along x.
   forward.setLinearVelocity(z2dVector(0, 5));
   forward.updateSpatials(1.0f, false);
   EXPECT_NEAR(forward.getPosition().x, 5.0f, 1e-5f);
   EXPECT_NEAR(forward.getPosition().y, 0.0f, 1e-5f);

   z2dPhysics wall;
   // Being immovable does not stop a size velocity: 10 + 2 * 1 = 12.
   wall.setImmovable(true);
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
   // Rolling from 350 to 10 shifts the previous angle by a full turn to -10, so the blend covers
   // 20 degrees instead of 340 and its midpoint is 0.
   body.rollTickRotation();
   EXPECT_FLOAT_EQ(body.getPreviousTickRotation(), -10.0f);
   body.interpolateRotation(0.5f);
   EXPECT_NEAR(body.getRenderRotation(), 0.0f, 1e-4f);

   body.setPosition(z2dVector(0, 0));
   body.resetTickPosition();
   body.setPosition(z2dVector(10, 0));
   body.rollTickPosition();
   // The factor weighs the previous state, not the current one: 0.25 * 0 + 0.75 * 10 = 7.5.
   body.interpolatePosition(0.25f);
   EXPECT_FLOAT_EQ(body.getRenderPosition().x, 7.5f);
}

struct RayCase
{
   S32 mode;
   z2dVector start;
   z2dVector end;
   bool hit;
   // A negative value on a hit means that neither fraction nor normal is compared.
   F32 fraction;
   // A zero vector leaves the normal unchecked.
   z2dVector normal;
};

TEST_F(Z2DPhysicsTest, RayCastsFollowTheDetectionMode)
{
   // The box spans -5 to 5, so a ray from -20 to 20 enters after 15 / 40 = 0.375. Starting inside
   // gives fraction 0 and a normal against the ray, or (0, -1) when the ray has no length. The
   // circle passes through the box corners, with radius 5 * 1.4142 = 7.07, so a ray at y = 6.9
   // hits it yet misses the box in full mode.
   const RayCase cases[] = {
       {Z2DNames::DetectionPolygon, z2dVector(-20, 0), z2dVector(20, 0), true, 0.375f, z2dVector(-1, 0)},
       {Z2DNames::DetectionPolygon, z2dVector(0, -20), z2dVector(0, 20), true, 0.375f, z2dVector(0, -1)},
       {Z2DNames::DetectionPolygon, z2dVector(-20, 6), z2dVector(20, 6), false, 0, z2dVector()},
       {Z2DNames::DetectionPolygon, z2dVector(1, 1), z2dVector(30, 1), true, 0.0f, z2dVector(-1, 0)},
       {Z2DNames::DetectionPolygon, z2dVector(1, 1), z2dVector(1, 1), true, 0.0f, z2dVector(0, -1)},
       {Z2DNames::DetectionPolygon, z2dVector(9, 9), z2dVector(9, 9), false, 0, z2dVector()},
       {Z2DNames::DetectionCircle, z2dVector(-20, 0), z2dVector(20, 0), true, 0.5f - 5.0f * 1.4142135f / 40.0f,
        z2dVector(-1, 0)},
       {Z2DNames::DetectionCircle, z2dVector(-20, 6.9f), z2dVector(20, 6.9f), true, -1, z2dVector()},
       {Z2DNames::DetectionFull, z2dVector(-20, 6.9f), z2dVector(20, 6.9f), false, 0, z2dVector()},
   };
   z2dPhysics body;
   body.initialise(nullptr, "probe");
   for (const RayCase& c : cases)
   {
      body.setCollisionDetection(c.mode);
      z2dVector normal;
      // No expected fraction is -2, so a hit that fails to write its result is caught.
      F32 fraction = -2.0f;
      EXPECT_EQ(body.castRay(c.start, c.end, normal, fraction), c.hit)
          << c.mode << " " << c.start.x << "," << c.start.y;
      if (c.hit && c.fraction >= 0.0f)
      {
         EXPECT_NEAR(fraction, c.fraction, 1e-4f) << c.mode << " " << c.start.x << "," << c.start.y;
         if (!c.normal.isZero())
         {
            EXPECT_NEAR(normal.x, c.normal.x, 1e-4f);
            EXPECT_NEAR(normal.y, c.normal.y, 1e-4f);
         }
      }
      EXPECT_FALSE(std::isnan(fraction));
   }
}
} // namespace
