// Collision responses: each mode against a wall and between two movers,
// moving the sender to its contact or out of an overlap, and the contact
// history.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Z2D/physics/z2dPhysics.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::Z2DFixture;

namespace
{
class Z2DCollisionResponseTest : public Z2DFixture
{
 protected:
   z2dPhysics sender;
   z2dPhysics receiver;

   void SetUp() override
   {
      Z2DFixture::SetUp();
      sender.initialise(nullptr, nullptr);
      receiver.initialise(nullptr, nullptr);
   }
   void TearDown() override
   {
      Con::setVariable(z2dPhysics::ContactHistoryMaxPref, "");
      Z2DFixture::TearDown();
   }

   /// The sender at the origin meets the receiver on its right: normal (-1, 0),
   /// one contact 5 to the right of the sender's centre (level with both
   /// centres, so that nothing turns), at time 0.
   z2dCollisionStatus touching(bool resolveSender = true, bool resolveReceiver = false)
   {
      z2dCollisionStatus status;
      status.sourcePhysics = &sender;
      status.destinationPhysics = &receiver;
      status.collided = true;
      status.collisionNormal = z2dVector(-1, 0);
      status.contactCount = 1;
      status.sourceContacts[0] = status.destinationContacts[0] = z2dVector(5, 0);
      status.resolveSender = resolveSender;
      status.resolveReceiver = resolveReceiver;
      return status;
   }
};

struct WallCase
{
   S32 mode;
   F32 restitution;
   z2dVector velocity;
   z2dVector expected;
};

TEST_F(Z2DCollisionResponseTest, EachModeAgainstAnImmovableWall)
{
   const WallCase cases[] = {
       {Z2DNames::ResponseRigid, 1.0f, {10, 0}, {-10, 0}},
       {Z2DNames::ResponseRigid, 0.5f, {10, 0}, {-5, 0}},
       {Z2DNames::ResponseClamp, 1.0f, {10, 3}, {0, 3}},
       {Z2DNames::ResponseBounce, 0.5f, {10, 0}, {-5, 0}},
       {Z2DNames::ResponseSticky, 1.0f, {10, 3}, {0, 0}},
       // Already separating at the contact: nothing changes.
       {Z2DNames::ResponseRigid, 1.0f, {-10, 0}, {-10, 0}},
       {Z2DNames::ResponseClamp, 1.0f, {-10, 0}, {-10, 0}},
   };
   receiver.setImmovable(true);
   for (const WallCase& c : cases)
   {
      sender.setCollisionResponse(c.mode);
      sender.setRestitution(c.restitution);
      sender.setFriction(0.0f);
      sender.setAngularVelocity(0.0f);
      sender.setLinearVelocity(c.velocity);
      z2dCollisionStatus status = touching();
      z2dPhysics::resolveForwardCollision(status);
      EXPECT_TRUE(status.handled) << c.mode;
      EXPECT_NEAR(sender.getLinearVelocity().x, c.expected.x, 1e-4f) << c.mode << " " << c.restitution;
      EXPECT_NEAR(sender.getLinearVelocity().y, c.expected.y, 1e-4f) << c.mode << " " << c.restitution;
      EXPECT_EQ(sender.getAngularVelocity(), 0.0f) << c.mode;
   }
}

TEST_F(Z2DCollisionResponseTest, RigidBetweenMovers)
{
   sender.setCollisionResponse(Z2DNames::ResponseRigid);
   receiver.setCollisionResponse(Z2DNames::ResponseRigid);
   sender.setFriction(0.0f);
   receiver.setPosition(z2dVector(10, 0));
   // Equal masses meeting head-on exchange their velocities.
   sender.setLinearVelocity(z2dVector(10, 0));
   receiver.setLinearVelocity(z2dVector(-10, 0));
   z2dCollisionStatus status = touching(true, true);
   z2dPhysics::resolveForwardCollision(status);
   EXPECT_NEAR(sender.getLinearVelocity().x, -10.0f, 1e-4f);
   EXPECT_NEAR(receiver.getLinearVelocity().x, 10.0f, 1e-4f);

   // Friction is the sender's alone: with 0.5 it stops the sliding, whatever
   // the receiver's; the contact below the centre also sets the body turning.
   receiver.setImmovable(true);
   receiver.setFriction(0.0f);
   sender.setFriction(0.5f);
   sender.setLinearVelocity(z2dVector(10, 5));
   status = touching();
   z2dPhysics::resolveForwardCollision(status);
   EXPECT_NEAR(sender.getLinearVelocity().x, -10.0f, 1e-4f);
   EXPECT_NEAR(sender.getLinearVelocity().y, 0.0f, 1e-4f);
   EXPECT_NE(sender.getAngularVelocity(), 0.0f);
   sender.setAngularVelocity(0.0f);
   sender.setFriction(0.0f);
   receiver.setFriction(0.9f);
   sender.setLinearVelocity(z2dVector(10, 5));
   status = touching();
   z2dPhysics::resolveForwardCollision(status);
   EXPECT_NEAR(sender.getLinearVelocity().y, 5.0f, 1e-4f);
}

TEST_F(Z2DCollisionResponseTest, FrictionSlowsASpinningBodyOnTheFloor)
{
   // The floor below (y grows downwards): the normal points up, the contact
   // lies 5 below the centre. Spinning at 90 degrees per second moves that
   // point towards negative x; friction must take spin away, not add it.
   sender.setCollisionResponse(Z2DNames::ResponseRigid);
   sender.setRestitution(0.0f);
   sender.setFriction(1.0f);
   receiver.setImmovable(true);
   sender.setAngularVelocity(90.0f);
   sender.setLinearVelocity(z2dVector(0, 1));
   z2dCollisionStatus status = touching();
   status.collisionNormal = z2dVector(0, -1);
   status.sourceContacts[0] = status.destinationContacts[0] = z2dVector(0, 5);
   z2dPhysics::resolveForwardCollision(status);
   EXPECT_GT(sender.getAngularVelocity(), 0.0f);
   EXPECT_LT(sender.getAngularVelocity(), 90.0f);
   // The bottom slid backwards, so the body is pushed forwards.
   EXPECT_GT(sender.getLinearVelocity().x, 0.0f);
   EXPECT_NEAR(sender.getLinearVelocity().y, 0.0f, 1e-4f);
}

TEST_F(Z2DCollisionResponseTest, DifferentModesEachActOnTheirOwnSide)
{
   sender.setCollisionResponse(Z2DNames::ResponseBounce);
   receiver.setCollisionResponse(Z2DNames::ResponseClamp);
   receiver.setPosition(z2dVector(10, 0));
   sender.setLinearVelocity(z2dVector(10, 0));
   receiver.setLinearVelocity(z2dVector(-5, 2));
   z2dCollisionStatus status = touching(true, true);
   z2dPhysics::resolveForwardCollision(status);
   EXPECT_NEAR(sender.getLinearVelocity().x, -10.0f, 1e-4f);
   EXPECT_NEAR(receiver.getLinearVelocity().x, 0.0f, 1e-4f);
   EXPECT_NEAR(receiver.getLinearVelocity().y, 2.0f, 1e-4f);

   // Neither side resolving: nothing changes and nothing is handled.
   sender.setLinearVelocity(z2dVector(10, 0));
   status = touching(false, false);
   z2dPhysics::resolveForwardCollision(status);
   EXPECT_FALSE(status.handled);
   EXPECT_EQ(sender.getLinearVelocity().x, 10.0f);
}

TEST_F(Z2DCollisionResponseTest, TwoContactPairsAreResolvedOnceAtTheirMidpoints)
{
   sender.setCollisionResponse(Z2DNames::ResponseRigid);
   sender.setFriction(0.0f);
   receiver.setImmovable(true);
   sender.setLinearVelocity(z2dVector(10, 0));
   z2dCollisionStatus status = touching();
   status.contactCount = 2;
   status.sourceContacts[0] = status.destinationContacts[0] = z2dVector(5, -5);
   status.sourceContacts[1] = status.destinationContacts[1] = z2dVector(5, 5);
   status.timeOfImpact = -0.2f;
   z2dPhysics::resolveForwardCollision(status);
   EXPECT_EQ(status.contactCount, 1u);
   EXPECT_EQ(status.sourceContacts[0].y, 0.0f);
   EXPECT_EQ(status.timeOfImpact, 0.0f);
   // Once: a second impulse would have turned the reflection back.
   EXPECT_NEAR(sender.getLinearVelocity().x, -10.0f, 1e-4f);
   EXPECT_NEAR(sender.getAngularVelocity(), 0.0f, 1e-4f);
}

TEST_F(Z2DCollisionResponseTest, TheSenderIsMovedToItsContactOrOutOfItsOverlap)
{
   sender.setCollisionResponse(Z2DNames::ResponseClamp);
   sender.setLinearVelocity(z2dVector(100, 0));
   sender.setPositionTarget(z2dVector(50, 0), false, false, false, 1.0f);
   z2dCollisionStatus status = touching();
   status.timeOfImpact = 0.01f;
   z2dPhysics::resolveCollision(status);
   EXPECT_NEAR(sender.getPosition().x, 0.999f, 1e-5f);
   EXPECT_FALSE(sender.getPositionTargetActive());
   EXPECT_EQ(sender.getLinearVelocity().x, 0.0f);

   // A sender that does not resolve keeps its place: its own step moves it.
   sender.setPosition(z2dVector::zero);
   sender.setLinearVelocity(z2dVector(100, 0));
   status = touching(false, true);
   status.timeOfImpact = 0.01f;
   z2dPhysics::resolveCollision(status);
   EXPECT_EQ(sender.getPosition().x, 0.0f);

   // An overlap pushes the sender by the contact difference and 0.001 more;
   // a receiver that does not resolve stays.
   sender.setPosition(z2dVector::zero);
   receiver.setPosition(z2dVector(9.5f, 0));
   status = touching(true, false);
   status.overlapping = true;
   status.timeOfImpact = -0.5f;
   status.sourceContacts[0] = z2dVector(5, 0);
   status.destinationContacts[0] = z2dVector(4.5f, 0);
   z2dPhysics::resolveCollision(status);
   EXPECT_NEAR(sender.getPosition().x, -0.501f, 1e-5f);
   EXPECT_EQ(receiver.getPosition().x, 9.5f);
   EXPECT_NEAR(status.separation, 0.5f, 1e-6f);
   EXPECT_TRUE(status.handled);

   // Two movable bodies that both resolve share the push by their inverse
   // masses: a body three times as heavy moves a quarter of the way.
   sender.setPosition(z2dVector::zero);
   receiver.setPosition(z2dVector(9.5f, 0));
   receiver.setMass(3.0f);
   status = touching(true, true);
   status.overlapping = true;
   status.sourceContacts[0] = z2dVector(5, 0);
   status.destinationContacts[0] = z2dVector(4.5f, 0);
   z2dPhysics::resolveCollision(status);
   EXPECT_NEAR(sender.getPosition().x, -0.501f * 0.75f, 1e-5f);
   EXPECT_NEAR(receiver.getPosition().x, 9.5f + 0.501f * 0.25f, 1e-5f);
   // An immovable receiver leaves the whole push to the sender.
   sender.setPosition(z2dVector::zero);
   receiver.setPosition(z2dVector(9.5f, 0));
   receiver.setImmovable(true);
   z2dPhysics::resolveCollision(status);
   EXPECT_NEAR(sender.getPosition().x, -0.501f, 1e-5f);
   EXPECT_EQ(receiver.getPosition().x, 9.5f);
   receiver.setImmovable(false);

   // Without collided nothing happens.
   sender.setPosition(z2dVector::zero);
   status.collided = false;
   status.handled = false;
   z2dPhysics::resolveCollision(status);
   EXPECT_EQ(sender.getPosition().x, 0.0f);
   EXPECT_FALSE(status.handled);
}

TEST_F(Z2DCollisionResponseTest, TheContactHistoryKeepsTheNewestRecords)
{
   sender.setContactHistoryOn(true);
   Con::setVariable(z2dPhysics::ContactHistoryMaxPref, "3");
   for (int i = 0; i < 4; i++)
   {
      z2dCollisionStatus status = touching();
      status.timeOfImpact = F32(i);
      sender.addContactHistory(status);
   }
   ASSERT_EQ(sender.getContactHistory().size(), 3u);
   EXPECT_EQ(sender.getContactHistory()[0].timeOfImpact, 1.0f);
   EXPECT_EQ(sender.getContactHistory()[2].timeOfImpact, 3.0f);

   // A limit below one keeps nothing.
   Con::setVariable(z2dPhysics::ContactHistoryMaxPref, "0");
   sender.addContactHistory(touching());
   EXPECT_TRUE(sender.getContactHistory().empty());
   Con::setVariable(z2dPhysics::ContactHistoryMaxPref, "-4");
   sender.addContactHistory(touching());
   EXPECT_TRUE(sender.getContactHistory().empty());

   // Unset means one; switching the view off empties it.
   Con::setVariable(z2dPhysics::ContactHistoryMaxPref, "");
   sender.addContactHistory(touching());
   sender.addContactHistory(touching());
   EXPECT_EQ(sender.getContactHistory().size(), 1u);
   sender.setContactHistoryOn(false);
   EXPECT_TRUE(sender.getContactHistory().empty());

   // Resolved collisions enter the history of a sender that keeps one.
   sender.setContactHistoryOn(true);
   z2dCollisionStatus status = touching();
   z2dPhysics::resolveCollision(status);
   EXPECT_EQ(sender.getContactHistory().size(), 1u);
}
} // namespace
