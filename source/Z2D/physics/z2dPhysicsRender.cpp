// Debug drawing of a physics record: its collision shapes and its contact
// history. The owner's debug render sets up the view and calls these.
#include <cmath>

#include "Z2D/physics/z2dPhysics.h"
#include "console/console.h"
#include "platform/platformGL.h"

namespace
{
// Outlines an axis-aligned square with sides of twice half, in whatever colour is current. It
// opens its own glBegin/glEnd pair, so it must be called outside any other pair.
void squareAround(const z2dVector& centre, F32 half)
{
   glBegin(GL_LINE_LOOP);
   glVertex2f(centre.x - half, centre.y - half);
   glVertex2f(centre.x + half, centre.y - half);
   glVertex2f(centre.x + half, centre.y + half);
   glVertex2f(centre.x - half, centre.y + half);
   glEnd();
}
} // namespace

void z2dPhysics::renderCollisionBounds() const
{
   // A mode other than the two single-shape ones leaves both flags true, so both shapes are drawn.
   const S32 mode = mCollisionDetectionMode;
   const bool circle = mode != Z2DNames::DetectionPolygon;
   const bool polygon = mode != Z2DNames::DetectionCircle;
   if (circle)
   {
      // One segment per degree, starting straight below the centre.
      const F32 r = mCollisionCircleRadius;
      glBegin(GL_LINE_STRIP);
      glVertex2f(mPosition.x, mPosition.y + r);
      for (F32 a = 0.0f; a < 6.2831855f; a += 0.017453292f)
         glVertex2f(mPosition.x - r * std::sin(a), mPosition.y + r * std::cos(a));
      glEnd();
   }
   // No colour has been set up to here, so the circle and the polygon outline take the caller's
   // current colour.
   const U32 count = mCollisionPolyBody.size();
   if (!polygon || !count)
      return;
   glBegin(GL_LINE_LOOP);
   for (U32 i = 0; i < count; i++)
   {
      // Body points are relative to the record's position, so they are rotated first and moved
      // afterwards; the other order would swing the polygon around the world origin.
      const z2dVector p = mCollisionPolyBody[i].mulMatrix(mRotationMatrix) + mPosition;
      glVertex2f(p.x, p.y);
   }
   glEnd();
   for (U32 i = 0; i < count; i++)
   {
      const z2dVector p = mCollisionPolyBody[i].mulMatrix(mRotationMatrix) + mPosition;
      // Each corner gets a filled yellow square with a green outline. Green stays the current
      // colour when the method returns.
      glColor3f(1.0f, 1.0f, 0.0f);
      glBegin(GL_QUADS);
      glVertex2f(p.x - 0.4f, p.y - 0.4f);
      glVertex2f(p.x + 0.4f, p.y - 0.4f);
      glVertex2f(p.x + 0.4f, p.y + 0.4f);
      glVertex2f(p.x - 0.4f, p.y + 0.4f);
      glEnd();
      glColor3f(0.0f, 1.0f, 0.0f);
      squareAround(p, 0.4f);
   }
}

void z2dPhysics::renderContactHistory() const
{
   // The floor of 1 keeps arrows visible for a tiny or negative setting. The default 5 gives a
   // head of 1.5 and a box of 1, since 0.5 is raised to 1; a length of 20 gives 6 and 2.
   const F32 length = mathMaxF(Con::getFloatVariable(ContactHistoryArrowLengthPref, 5.0f), 1.0f);
   const F32 head = 0.3f * length;
   const F32 box = mathMaxF(0.1f * length, 1.0f);
   for (U32 i = 0; i < mContactHistory.size(); i++)
   {
      const z2dCollisionStatus& record = mContactHistory[i];
      if (record.overlapping)
         glColor3f(1.0f, 0.0f, 0.0f);
      else
         glColor3f(0.0f, 1.0f, 0.0f);
      // The second bound keeps the index inside the contact arrays whatever the stored count says.
      for (U32 c = 0; c < record.contactCount && c < z2dCollisionStatus::MaxContacts; c++)
      {
         const z2dVector& from = record.sourceContacts[c];
         const z2dVector tip = from + record.collisionNormal * length;
         // The arrow's head: two strokes back from the tip, 30 degrees either side.
         z2dVector back = record.collisionNormal * -head;
         // rotate changes the vector in place, so each stroke needs its own copy of back.
         z2dVector left = back;
         z2dVector right = back;
         left.rotate(30.0f);
         right.rotate(-30.0f);
         // GL_LINES takes vertices in pairs, so the tip is repeated to start each head stroke
         // after the shaft.
         glBegin(GL_LINES);
         glVertex2f(from.x, from.y);
         glVertex2f(tip.x, tip.y);
         glVertex2f(tip.x, tip.y);
         glVertex2f(tip.x + left.x, tip.y + left.y);
         glVertex2f(tip.x, tip.y);
         glVertex2f(tip.x + right.x, tip.y + right.y);
         glEnd();
         squareAround(from, box);
         squareAround(record.destinationContacts[c], box);
      }
   }
}
