// Collision detection between two physics records over one step, per shape
// pair: resting, grazing, approaching, overlapping and tunnelling at speed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Z2D/physics/z2dPhysics.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
constexpr F32 Step = 0.016f;

/// One body of a test: a square (or circle) of a size at a place, moving.
struct Shape
{
   S32 mode;
   z2dVector position;
   z2dVector size;
   z2dVector velocity;
   F32 rotation = 0.0f;
};

class Z2DCollisionTest : public Z2DFixture
{
 protected:
   z2dPhysics sender;
   z2dPhysics receiver;
   z2dCollisionStatus status;

   void place(z2dPhysics& body, const Shape& shape)
   {
      body.initialise(nullptr, nullptr);
      body.setCollisionDetection(shape.mode);
      // Circles of the size's half width: inscribed.
      body.setCollisionCircleSuperscribed(false);
      body.setSize(shape.size);
      body.setPosition(shape.position);
      body.setRotation(shape.rotation);
      body.setLinearVelocity(shape.velocity);
   }
   bool collide(const Shape& from, const Shape& to, F32 elapsed = Step)
   {
      place(sender, from);
      place(receiver, to);
      status = z2dCollisionStatus();
      status.sourcePhysics = &sender;
      status.destinationPhysics = &receiver;
      return sender.calculateCollision(elapsed, status);
   }
};

const S32 Circle = Z2DNames::DetectionCircle;
const S32 Polygon = Z2DNames::DetectionPolygon;
const S32 Full = Z2DNames::DetectionFull;
const S32 Custom = Z2DNames::DetectionCustom;

struct Case
{
   const char* name;
   Shape from;
   Shape to;
   bool hit;
   bool overlapping;
   F32 timeOfImpact;
   z2dVector normal;
   U32 contacts;
};

TEST_F(Z2DCollisionTest, EachShapePair)
{
   const z2dVector two(2, 2);
   const Case cases[] = {
       // Circles of radius 1.
       {"circles approaching",
        {Circle, {0, 0}, two, {10, 0}},
        {Circle, {2.1f, 0}, two, {0, 0}},
        true,
        false,
        0.01f,
        {-1, 0},
        1},
       {"circles too far", {Circle, {0, 0}, two, {10, 0}}, {Circle, {5, 0}, two, {0, 0}}, false, false, 0, {}, 0},
       {"circles overlapping",
        {Circle, {0, 0}, two, {0, 0}},
        {Circle, {1.5f, 0}, two, {0, 0}},
        true,
        true,
        0.5f,
        {-1, 0},
        1},
       {"circle resting on circle",
        {Circle, {0, 0}, two, {0, 0}},
        {Circle, {2, 0}, two, {0, 0}},
        false,
        false,
        0,
        {},
        0},
       {"sender at rest, receiver moving in",
        {Circle, {0, 0}, two, {0, 0}},
        {Circle, {2.1f, 0}, two, {-10, 0}},
        false,
        false,
        0,
        {},
        0},
       {"circles grazing", {Circle, {0, 0}, two, {10, 0}}, {Circle, {1.1f, 2.0f}, two, {0, 0}}, false, false, 0, {}, 0},
       {"circles passing apart",
        {Circle, {0, 0}, two, {-10, 0}},
        {Circle, {2.1f, 0}, two, {0, 0}},
        false,
        false,
        0,
        {},
        0},
       // A circle against squares of size 2.
       {"circle onto square",
        {Circle, {-3, 0}, two, {100, 0}},
        {Polygon, {0, 0}, two, {0, 0}},
        true,
        false,
        0.01f,
        {-1, 0},
        1},
       {"circle onto square corner",
        {Circle, {-3, -3}, two, {100, 100}},
        {Polygon, {0, 0}, two, {0, 0}},
        true,
        false,
        (3.0f - 1.0f / std::sqrt(2.0f) - 1.0f) / 100.0f,
        {-0.7071068f, -0.7071068f},
        1},
       {"circle sinking into square",
        {Circle, {-1.5f, 0}, two, {0, 0}},
        {Polygon, {0, 0}, two, {0, 0}},
        true,
        true,
        -0.5f,
        {-1, 0},
        1},
       {"circle touching square",
        {Circle, {-2, 0}, two, {0, 0}},
        {Polygon, {0, 0}, two, {0, 0}},
        false,
        false,
        0,
        {},
        0},
       {"circle through a thin wall at speed",
        {Circle, {-50, 0}, two, {10000, 0}},
        {Polygon, {0, 0}, {0.1f, 10}, {0, 0}},
        true,
        false,
        48.95f / 10000.0f,
        {-1, 0},
        1},
       {"square onto circle",
        {Polygon, {-3, 0}, two, {100, 0}},
        {Circle, {0, 0}, two, {0, 0}},
        true,
        false,
        0.01f,
        {-1, 0},
        1},
       {"square over circle",
        {Polygon, {-1.5f, 0}, two, {0, 0}},
        {Circle, {0, 0}, two, {0, 0}},
        true,
        true,
        -0.5f,
        {-1, 0},
        1},
       // Squares of size 2.
       {"squares approaching",
        {Polygon, {-3, 0}, two, {100, 0}},
        {Polygon, {0, 0}, two, {0, 0}},
        true,
        false,
        0.01f,
        {-1, 0},
        2},
       {"squares overlapping",
        {Polygon, {-1.5f, 0.5f}, two, {0, 0}},
        {Polygon, {0, 0}, two, {0, 0}},
        true,
        true,
        -0.5f,
        {-1, 0},
        2},
       {"squares touching at rest",
        {Polygon, {-2, 0}, two, {0, 0}},
        {Polygon, {0, 0}, two, {0, 0}},
        false,
        false,
        0,
        {},
        0},
       {"squares moving apart",
        {Polygon, {-2.5f, 0}, two, {-100, 0}},
        {Polygon, {0, 0}, two, {0, 0}},
        false,
        false,
        0,
        {},
        0},
       {"squares grazing past",
        {Polygon, {-3, 2.5f}, two, {100, 0}},
        {Polygon, {0, 0}, two, {0, 0}},
        false,
        false,
        0,
        {},
        0},
       {"square through a thin wall at speed",
        {Polygon, {-50, 0}, two, {10000, 0}},
        {Polygon, {0, 0}, {0.1f, 10}, {0, 0}},
        true,
        false,
        48.95f / 10000.0f,
        {-1, 0},
        2},
       {"contact within a millisecond counts as immediate",
        {Polygon, {-2.05f, 0}, two, {100, 0}},
        {Polygon, {0, 0}, two, {0, 0}},
        true,
        false,
        0.0f,
        {-1, 0},
        2},
       // Turned by 90 degrees the sender is 2 wide and 4 high.
       {"rotated sender",
        {Polygon, {0, -3.5f}, {4, 2}, {0, 100}, 90.0f},
        {Polygon, {0, 0}, two, {0, 0}},
        true,
        false,
        0.005f,
        {0, -1},
        2},
       // FULL tests the circles first, then the polygons.
       {"full against full",
        {Full, {-3, 0}, two, {100, 0}},
        {Full, {0, 0}, two, {0, 0}},
        true,
        false,
        0.01f,
        {-1, 0},
        2},
       {"circle against custom",
        {Circle, {-1.5f, 0}, two, {0, 0}},
        {Custom, {0, 0}, two, {0, 0}},
        false,
        false,
        0,
        {},
        0},
       {"polygon against custom",
        {Polygon, {-1.5f, 0}, two, {0, 0}},
        {Custom, {0, 0}, two, {0, 0}},
        false,
        false,
        0,
        {},
        0},
   };
   for (const Case& c : cases)
   {
      ASSERT_EQ(collide(c.from, c.to), c.hit) << c.name;
      if (!c.hit)
         continue;
      EXPECT_TRUE(status.collided) << c.name;
      EXPECT_EQ(status.overlapping, c.overlapping) << c.name;
      EXPECT_NEAR(status.timeOfImpact, c.timeOfImpact, 2e-4f) << c.name;
      if (!c.overlapping)
      {
         EXPECT_LE(status.timeOfImpact, Step) << c.name;
      }
      EXPECT_EQ(status.tickTime, Step) << c.name;
      EXPECT_NEAR(status.collisionNormal.x, c.normal.x, 1e-4f) << c.name;
      EXPECT_NEAR(status.collisionNormal.y, c.normal.y, 1e-4f) << c.name;
      EXPECT_EQ(status.contactCount, c.contacts) << c.name;
      if (!c.overlapping && c.timeOfImpact > 0.0f)
      {
         EXPECT_NEAR(status.timeFraction, c.timeOfImpact / Step, 1e-3f) << c.name;
      }
   }
}

TEST_F(Z2DCollisionTest, ContactPointsLieOnTheirBodies)
{
   // Circles: the sender's contact 1.1 ahead of its start, at the time of impact.
   ASSERT_TRUE(collide({Circle, {0, 0}, {2, 2}, {10, 0}}, {Circle, {2.1f, 0}, {2, 2}, {0, 0}}));
   EXPECT_NEAR(status.sourceContacts[0].x, 1.1f, 1e-4f);
   EXPECT_NEAR(status.destinationContacts[0].x, 1.1f, 1e-4f);
   EXPECT_NEAR(status.timeFraction, 0.625f, 1e-4f);

   // Squares: both pairs at the corners of the facing edges, the sender's
   // moved to where it meets the receiver.
   ASSERT_TRUE(collide({Polygon, {-3, 0}, {2, 2}, {100, 0}}, {Polygon, {0, 0}, {2, 2}, {0, 0}}));
   ASSERT_EQ(status.contactCount, 2u);
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_NEAR(status.sourceContacts[i].x, -1.0f, 1e-4f);
      EXPECT_NEAR(status.destinationContacts[i].x, -1.0f, 1e-4f);
      EXPECT_NEAR(std::fabs(status.sourceContacts[i].y), 1.0f, 1e-4f);
      EXPECT_EQ(status.sourceContacts[i].y, status.destinationContacts[i].y);
   }
   EXPECT_NE(status.sourceContacts[0].y, status.sourceContacts[1].y);

   // A polygon of one point against a square: no edge of its own, one pair.
   place(sender, {Polygon, {-2, 0}, {2, 2}, {100, 0}});
   sender.setCollisionPolyPrimitive(1);
   place(receiver, {Polygon, {0, 0}, {2, 2}, {0, 0}});
   status = z2dCollisionStatus();
   status.sourcePhysics = &sender;
   status.destinationPhysics = &receiver;
   ASSERT_TRUE(sender.calculateCollision(Step, status));
   EXPECT_EQ(status.contactCount, 1u);
   EXPECT_NEAR(status.timeOfImpact, 0.01f, 1e-4f);

   // Both bodies moving: the circles touch where each stands at that time,
   // which lies within the step even when the receiver does most of the closing.
   ASSERT_TRUE(collide({Circle, {0, 0}, {2, 2}, {1, 0}}, {Circle, {3, 0}, {2, 2}, {-100, 0}}));
   const F32 t = status.timeOfImpact;
   EXPECT_LE(t, Step);
   const F32 gap = (3.0f - 100.0f * t) - (1.0f * t);
   EXPECT_NEAR(gap, 2.0f, 1e-3f);
}

TEST_F(Z2DCollisionTest, ACircleWhollyInsideAPolygonIsReportedWithoutACollision)
{
   ASSERT_TRUE(collide({Circle, {0, 0}, {2, 2}, {0, 0}}, {Polygon, {0, 0}, {20, 20}, {0, 0}}));
   EXPECT_FALSE(status.collided);
   EXPECT_EQ(status.contactCount, 0u);
   // Its time is the end of the step, so a real hit in the step is preferred.
   EXPECT_EQ(status.timeOfImpact, Step);
   // Near a wall it is an ordinary overlap.
   ASSERT_TRUE(collide({Circle, {9.5f, 0}, {2, 2}, {0, 0}}, {Polygon, {0, 0}, {20, 20}, {0, 0}}));
   EXPECT_TRUE(status.collided);
   EXPECT_TRUE(status.overlapping);
   // The other way round: the polygon sender holds the receiver's circle.
   ASSERT_TRUE(collide({Polygon, {0, 0}, {20, 20}, {0, 0}}, {Circle, {0, 0}, {2, 2}, {0, 0}}));
   EXPECT_FALSE(status.collided);
}

TEST_F(Z2DCollisionTest, CoincidentCirclesPartAgainstTheSendersMotion)
{
   ASSERT_TRUE(collide({Circle, {0, 0}, {2, 2}, {3, 0}}, {Circle, {0, 0}, {2, 2}, {0, 0}}));
   EXPECT_TRUE(status.overlapping);
   EXPECT_NEAR(status.collisionNormal.x, -1.0f, 1e-6f);
   EXPECT_EQ(status.timeFraction, 0.0f);
   EXPECT_EQ(status.timeOfImpact, 2.0f);
   ASSERT_TRUE(collide({Circle, {0, 0}, {2, 2}, {0, 0}}, {Circle, {0, 0}, {2, 2}, {0, 0}}));
   EXPECT_NEAR(status.collisionNormal.y, -1.0f, 1e-6f);
}

TEST_F(Z2DCollisionTest, RefusedCallsAndTheMirroredRecord)
{
   Shape a{Polygon, {0, 0}, {2, 2}, {0, 0}};
   place(sender, a);
   status.sourcePhysics = &sender;
   status.destinationPhysics = &receiver; // never initialised
   EXPECT_FALSE(sender.calculateCollision(Step, status));
   EXPECT_TRUE(sawLine("z2dPhysics::calculateCollision() - Cannot proceed without initialisation!"));
   EXPECT_FALSE(sender.calculateCollision(-1.0f, status));
   EXPECT_TRUE(sawLine("z2dPhysics::calculateCollision() - Cannot process negative elapsed time! (-1.000000)"));

   ASSERT_TRUE(collide({Polygon, {-3, 0}, {2, 2}, {100, 0}}, {Polygon, {0, 0}, {2, 2}, {0, 0}}));
   const z2dCollisionStatus mirror = status.mirrored();
   EXPECT_EQ(mirror.sourcePhysics, &receiver);
   EXPECT_EQ(mirror.destinationPhysics, &sender);
   EXPECT_EQ(mirror.collisionNormal.x, status.collisionNormal.x);
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_EQ(mirror.sourceContacts[i].y, status.destinationContacts[i].y);
      EXPECT_EQ(mirror.destinationContacts[i].y, status.sourceContacts[i].y);
   }
   EXPECT_FALSE(mirror.handled || mirror.overlapping || mirror.resolveSender || mirror.resolveReceiver);
}

TEST_F(Z2DCollisionTest, TheNormalFollowsTheCentreOfAReplacedPolygon)
{
   // Overlapping squares, the sender's centre right of the receiver's: the
   // normal points right. Its polygon then becomes the left half of the body,
   // whose centre lies left of the receiver's: the same overlap axis, turned.
   const Shape from{Polygon, {0.2f, 0}, {2, 2}, {0, 0}};
   const Shape to{Polygon, {0, 0}, {2, 2}, {0, 0}};
   ASSERT_TRUE(collide(from, to));
   EXPECT_FLOAT_EQ(status.collisionNormal.x, 1.0f);
   EXPECT_FLOAT_EQ(status.collisionNormal.y, 0.0f);

   const z2dVector leftHalf[] = {{-1, -0.5f}, {0, -0.5f}, {0, 0.5f}, {-1, 0.5f}};
   sender.setCollisionPolyCustom(4, leftHalf);
   status = z2dCollisionStatus();
   status.sourcePhysics = &sender;
   status.destinationPhysics = &receiver;
   ASSERT_TRUE(sender.calculateCollision(Step, status));
   EXPECT_TRUE(status.overlapping);
   EXPECT_NEAR(status.timeOfImpact, -1.2f, 1e-5f);
   EXPECT_FLOAT_EQ(status.collisionNormal.x, -1.0f);
   EXPECT_FLOAT_EQ(status.collisionNormal.y, 0.0f);
}

TEST_F(Z2DCollisionTest, TheLargestPolygonsMovingFitTheAxisScratch)
{
   // 64 edges each plus the relative velocity: one axis more than twice 64.
   place(sender, {Polygon, {-3, 0}, {2, 2}, {100, 10}});
   place(receiver, {Polygon, {0, 0}, {2, 2}, {0, 0}});
   sender.setCollisionPolyPrimitive(64);
   receiver.setCollisionPolyPrimitive(64);
   status = z2dCollisionStatus();
   status.sourcePhysics = &sender;
   status.destinationPhysics = &receiver;
   ASSERT_TRUE(sender.calculateCollision(Step, status));
   EXPECT_NEAR(status.timeOfImpact, 0.01f, 2e-4f);
}
} // namespace

namespace
{
TEST_F(Z2DCollisionTest, AQuadApartOnlyAlongOneSlantedEdgeIsNotHit)
{
   // A quad of four distinct edge directions, one of them slanted, and a small
   // square just outside that edge: their bounds and every other axis overlap,
   // so only the slanted edge's axis parts them. Each takes each role, turned
   // together by a few angles.
   const z2dVector quad[] = {{-1, -1}, {1, -1}, {1, 1}, {0, 1}};
   for (const bool quadSends : {false, true})
      for (const F32 rotation : {0.0f, 30.0f, 90.0f})
      {
         SCOPED_TRACE(std::string(quadSends ? "quad sends, " : "quad receives, ") + std::to_string(rotation));
         z2dPhysics& shaped = quadSends ? sender : receiver;
         z2dPhysics& square = quadSends ? receiver : sender;
         place(shaped, {Polygon, {0, 0}, {2, 2}, {0, 0}, rotation});
         shaped.setCollisionPolyCustom(4, quad);
         place(square, {Polygon, z2dVector(-0.75f, 0.5f).mulMatrix(shaped.getRotationMatrix()), {0.4f, 0.4f}, {0, 0},
                        rotation});
         status = z2dCollisionStatus();
         status.sourcePhysics = &sender;
         status.destinationPhysics = &receiver;
         EXPECT_FALSE(sender.calculateCollision(Step, status));

         // Moved inside the edge, the two overlap.
         square.setPosition(z2dVector(-0.25f, 0.5f).mulMatrix(shaped.getRotationMatrix()));
         status = z2dCollisionStatus();
         status.sourcePhysics = &sender;
         status.destinationPhysics = &receiver;
         EXPECT_TRUE(sender.calculateCollision(Step, status));
         EXPECT_TRUE(status.overlapping);
      }
}

TEST_F(Z2DCollisionTest, AReceiverResizedAfterATestIsTestedAtItsNewSize)
{
   // Out of reach of a square of size 2 within the step; at size 4 its near
   // side is 1 from the sender, reached after 0.01 s.
   ASSERT_FALSE(collide({Polygon, {-4, 0}, {2, 2}, {100, 0}}, {Polygon, {0, 0}, {2, 2}, {0, 0}}));
   receiver.setSize(z2dVector(4, 4));
   status = z2dCollisionStatus();
   status.sourcePhysics = &sender;
   status.destinationPhysics = &receiver;
   ASSERT_TRUE(sender.calculateCollision(Step, status));
   EXPECT_NEAR(status.timeOfImpact, 0.01f, 1e-5f);
   EXPECT_FLOAT_EQ(status.collisionNormal.x, -1.0f);
}
} // namespace
