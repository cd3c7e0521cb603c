// Script methods of the scene object for motion: velocities and their limits,
// targets with moveTo and rotateTo, impulses and constant forces, and the
// physical properties of its body.
#include <cmath>

#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"

using Z2DScript::flagArgument;
using Z2DScript::formatVector;
using Z2DScript::soleVectorArgument;
using Z2DScript::vectorArgument;

namespace
{
/// Runs a field's setter with the argument text, so that a script method
/// refuses a value with the same range test and message as the field.
void setThroughField(z2dSceneObject* object, const char* field, const char* text)
{
   // The null argument is the array index: these fields are addressed by name alone.
   object->setFieldText(StringTable_insert(field), nullptr, text);
}

/// The four target options after the value: stop, callback, snap, margin.
struct TargetOptions
{
   bool stop = true;
   bool callback = false;
   bool snap = true;
   F32 margin = 0.1f;

   TargetOptions(S32 argc, const char** argv, S32 first)
   {
      // Options are positional, so a later one can be given only with those before it. With first
      // = 4 and argc = 6, stop and callback come from argv[4] and argv[5], while snap stays true
      // and margin 0.1.
      stop = flagArgument(argc, argv, first, true);
      callback = flagArgument(argc, argv, first + 1, false);
      snap = flagArgument(argc, argv, first + 2, true);
      if (first + 3 < argc)
         margin = platformAtof(argv[first + 3]);
   }
};

/// The polar form of a script: 0 degrees up the screen, 90 to the right.
z2dVector polarArgument(const char** argv, S32 index)
{
   // Reads two arguments, the angle at index and the length at index + 1, without looking at argc.
   // Callers must therefore require both, as the polar methods do with a minimum of 4. "90" and
   // "10" give a vector of length 10 to the right.
   return z2dVector(Z2D::polarToVector(Z2D::wrapDegrees(platformAtof(argv[index])), platformAtof(argv[index + 1])));
}

/// Impulses and constant forces share their argument forms: a vector, then an
/// optional gravitic flag. False when the arguments do not fit.
bool forceArguments(S32 argc, const char** argv, z2dVector& force, bool& gravitic)
{
   // The last two numbers say how few and how many arguments may follow the vector. The result is
   // how many arguments the vector itself took, one for "x y" or two for x, y, so the flag sits at
   // argv[3] or argv[4].
   const S32 used = vectorArgument(argc, argv, 2, force, 0, 1);
   if (!used)
      return false;
   gravitic = flagArgument(argc, argv, 2 + used, false);
   return true;
}

void applyImpulse(z2dSceneObject* object, const z2dVector& impulse, bool gravitic)
{
   z2dPhysics& physics = object->getPhysics();
   // A gravitic impulse is scaled by the mass at the moment of the call, so a heavier object gets
   // a proportionally larger push: (0, 5) on a mass of 4 becomes (0, 20).
   physics.addImpulse(gravitic ? impulse * physics.getMass() : impulse);
}
} // namespace

//------------------------------------------------------------------------------
// Velocities and their limits

ConsoleMethod(z2dSceneObject, setLinearVelocity, void, 3, 4, "")
{
   z2dVector velocity;
   // Arguments that do not form a vector leave the current velocity as it was.
   if (!soleVectorArgument(argc, argv, velocity, "z2dSceneObject::setLinearVelocity - Invalid number of parameters!"))
      return;
   object->getPhysics().setLinearVelocity(velocity);
}

ConsoleMethod(z2dSceneObject, setLinearVelocityPolar, void, 4, 4, "")
{
   object->getPhysics().setLinearVelocity(polarArgument(argv, 2));
}

ConsoleMethod(z2dSceneObject, setAngularVelocity, void, 3, 3, "")
{
   object->getPhysics().setAngularVelocity(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, setMinLinearVelocity, void, 3, 3, "")
{
   object->getPhysics().setMinLinearVelocity(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, setMaxLinearVelocity, void, 3, 3, "")
{
   object->getPhysics().setMaxLinearVelocity(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, setMinAngularVelocity, void, 3, 3, "")
{
   object->getPhysics().setMinAngularVelocity(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, setMaxAngularVelocity, void, 3, 3, "")
{
   object->getPhysics().setMaxAngularVelocity(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, getMinLinearVelocity, F32, 2, 2, "")
{
   return object->getPhysics().getMinLinearVelocity();
}

ConsoleMethod(z2dSceneObject, getMaxLinearVelocity, F32, 2, 2, "")
{
   return object->getPhysics().getMaxLinearVelocity();
}

ConsoleMethod(z2dSceneObject, getMinAngularVelocity, F32, 2, 2, "")
{
   return object->getPhysics().getMinAngularVelocity();
}

ConsoleMethod(z2dSceneObject, getMaxAngularVelocity, F32, 2, 2, "")
{
   return object->getPhysics().getMaxAngularVelocity();
}

ConsoleMethod(z2dSceneObject, setSizeVelocity, void, 3, 4, "")
{
   z2dVector velocity;
   if (!soleVectorArgument(argc, argv, velocity, "z2dSceneObject::setSizeVelocity - Invalid number of parameters!"))
      return;
   object->getPhysics().setSizeVelocity(velocity);
}

ConsoleMethod(z2dSceneObject, getSizeVelocity, const char*, 2, 2, "")
{
   return formatVector(object->getPhysics().getSizeVelocity());
}

ConsoleMethod(z2dSceneObject, setAlphaVelocity, void, 3, 3, "") { object->setAlphaVelocity(platformAtof(argv[2])); }

ConsoleMethod(z2dSceneObject, setAtRest, void, 2, 2, "") { object->getPhysics().setAtRest(); }

ConsoleMethod(z2dSceneObject, getAtRest, bool, 2, 2, "")
{
   // The linear test compares the squared speed, which saves a square root, so the speed itself is
   // measured against the root of the threshold. The angular test uses the plain value, with fabs
   // so that either turning direction counts. Size and alpha velocities and constant forces play
   // no part.
   const z2dPhysics& physics = object->getPhysics();
   return physics.getLinearVelocity().lengthSquared() < Z2D::ZeroThreshold &&
          std::fabs(physics.getAngularVelocity()) < Z2D::ZeroThreshold;
}

ConsoleMethod(z2dSceneObject, setForwardMovementOnly, void, 3, 3, "")
{
   object->getPhysics().setForwardOnly(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getForwardMovementOnly, bool, 2, 2, "") { return object->getPhysics().getForwardOnly(); }

//------------------------------------------------------------------------------
// Targets

ConsoleMethod(z2dSceneObject, setPositionTarget, void, 3, 8, "")
{
   z2dVector target;
   // Zero to four options may follow the vector. The limit of 8 is the two leading arguments, two
   // for x and y, and the four options.
   const S32 used = vectorArgument(argc, argv, 2, target, 0, 4);
   if (!used)
   {
      Con::printWarning("z2dSceneObject::setPositionTarget() - Invalid number of parameters!");
      return;
   }
   const TargetOptions options(argc, argv, 2 + used);
   // Sets just the target and leaves the velocity alone; moveTo does both.
   object->getPhysics().setPositionTarget(target, options.stop, options.callback, options.snap, options.margin);
}

ConsoleMethod(z2dSceneObject, setPositionTargetOff, void, 2, 2, "") { object->getPhysics().clearPositionTarget(); }

ConsoleMethod(z2dSceneObject, setRotationTarget, void, 3, 7, "")
{
   // The angle is one argument, so the options start at the fixed index 3.
   const TargetOptions options(argc, argv, 3);
   object->getPhysics().setRotationTarget(platformAtof(argv[2]), options.stop, options.callback, options.snap,
                                          options.margin);
}

ConsoleMethod(z2dSceneObject, setRotationTargetOff, void, 2, 2, "") { object->getPhysics().clearRotationTarget(); }

ConsoleMethod(z2dSceneObject, moveTo, void, 4, 9, "")
{
   z2dVector target;
   // At least one argument must follow the vector, because the speed is required; the four options
   // make it five at most. With "10 20" and 5, used is 1 and the speed is argv[3]; with 10, 20 and
   // 5, used is 2 and it is argv[4].
   const S32 used = vectorArgument(argc, argv, 2, target, 1, 5);
   if (!used)
   {
      Con::printWarning("z2dSceneObject::moveTo() - Invalid number of parameters!");
      return;
   }
   const F32 speed = platformAtof(argv[2 + used]);
   const TargetOptions options(argc, argv, 3 + used);
   z2dPhysics& physics = object->getPhysics();
   physics.setPositionTarget(target, options.stop, options.callback, options.snap, options.margin);
   physics.setLinearVelocity(z2dVector::zero);
   // The way to the target is rescaled to the wanted speed. From (0, 0) to (30, 40) at speed 10
   // the length is 50, the factor 0.2 and the velocity (6, 8). On the target the length is 0: the
   // test avoids dividing by it, and the velocity stays zero.
   z2dVector way = target - physics.getPosition();
   const F32 length = way.length();
   if (length > 0.0f)
      way = way * (speed / length);
   physics.setLinearVelocity(way);
}

ConsoleMethod(z2dSceneObject, rotateTo, void, 4, 8, "")
{
   const F32 angle = platformAtof(argv[2]);
   // The sign is dropped because the turning direction is worked out below from the two angles.
   const F32 speed = std::fabs(platformAtof(argv[3]));
   if (speed == 0.0f)
      Con::printWarning("z2dSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!");
   const TargetOptions options(argc, argv, 4);
   z2dPhysics& physics = object->getPhysics();
   physics.setRotationTarget(angle, options.stop, options.callback, options.snap, options.margin);
   // Old spin is cleared before the comparison below, so an object already at the angle is left
   // still when the method returns early.
   physics.setAutoRotation(0.0f);
   physics.setAngularVelocity(0.0f);
   // Both angles are brought into the same positive range, since the comparisons below assume they
   // lie within one turn. Angles a full turn apart then count as equal.
   const F32 current = Z2D::wrapDegreesPositive(physics.getRotation());
   const F32 target = Z2D::wrapDegreesPositive(angle);
   if (current == target)
      return;
   F32 direction;
   // Picks the shorter way round. From 10 to 350 going up takes 340 degrees and going down 20, so
   // the direction is -1; from 350 to 10 it is 1. At exactly half a turn neither test holds: 0 to
   // 180 turns with -1, and 180 to 0 with 1.
   if (current < target)
      direction = (target - current) < (current + 360.0f - target) ? 1.0f : -1.0f;
   else
      direction = (current - target) < (target + 360.0f - current) ? -1.0f : 1.0f;
   physics.setAngularVelocity(speed * direction);
}

//------------------------------------------------------------------------------
// Forces

ConsoleMethod(z2dSceneObject, setImpulseForce, void, 3, 5, "")
{
   z2dVector impulse;
   bool gravitic;
   if (!forceArguments(argc, argv, impulse, gravitic))
   {
      Con::printWarning("z2dSceneObject::setImpulseForce() - Invalid number of parameters!");
      return;
   }
   applyImpulse(object, impulse, gravitic);
}

ConsoleMethod(z2dSceneObject, setImpulseForcePolar, void, 4, 5, "")
{
   applyImpulse(object, polarArgument(argv, 2), flagArgument(argc, argv, 4, false));
}

ConsoleMethod(z2dSceneObject, setConstantForce, void, 3, 5, "")
{
   z2dVector force;
   bool gravitic;
   if (!forceArguments(argc, argv, force, gravitic))
   {
      Con::printWarning("z2dSceneObject::setConstantForce() - Invalid number of parameters!");
      return;
   }
   // The gravitic flag is handed on with the force as given, not multiplied by the mass here as
   // applyImpulse does, so it stays a setting that can be changed later.
   object->getPhysics().setConstantForce(force, gravitic);
}

ConsoleMethod(z2dSceneObject, setConstantForcePolar, void, 4, 5, "")
{
   object->getPhysics().setConstantForce(polarArgument(argv, 2), flagArgument(argc, argv, 4, false));
}

ConsoleMethod(z2dSceneObject, setConstantForceX, void, 3, 3, "")
{
   z2dPhysics& physics = object->getPhysics();
   // The setter takes the whole force, so the other component and the flag are read back and
   // passed again. With a force of (3, 4), a new x of 7 gives (7, 4).
   physics.setConstantForce(z2dVector(platformAtof(argv[2]), physics.getConstantForce().y),
                            physics.getConstantForceGravitic());
}

ConsoleMethod(z2dSceneObject, setConstantForceY, void, 3, 3, "")
{
   z2dPhysics& physics = object->getPhysics();
   physics.setConstantForce(z2dVector(physics.getConstantForce().x, platformAtof(argv[2])),
                            physics.getConstantForceGravitic());
}

ConsoleMethod(z2dSceneObject, setGraviticConstantForce, void, 3, 3, "")
{
   z2dPhysics& physics = object->getPhysics();
   // Changes how the present force is applied, not its value.
   physics.setConstantForce(physics.getConstantForce(), platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, stopConstantForce, void, 2, 2, "")
{
   // The flag is reset too, so a component set afterwards starts as a plain force.
   object->getPhysics().setConstantForce(z2dVector::zero, false);
}

ConsoleMethod(z2dSceneObject, getConstantForce, const char*, 2, 2, "")
{
   return formatVector(object->getPhysics().getConstantForce());
}

ConsoleMethod(z2dSceneObject, getConstantForceX, F32, 2, 2, "") { return object->getPhysics().getConstantForce().x; }

ConsoleMethod(z2dSceneObject, getConstantForceY, F32, 2, 2, "") { return object->getPhysics().getConstantForce().y; }

ConsoleMethod(z2dSceneObject, getGraviticConstantForce, bool, 2, 2, "")
{
   return object->getPhysics().getConstantForceGravitic();
}

ConsoleMethod(z2dSceneObject, setForceScale, void, 3, 3, "")
{
   object->getPhysics().setForceScale(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, getForceScale, F32, 2, 2, "") { return object->getPhysics().getForceScale(); }

//------------------------------------------------------------------------------
// Physical properties

ConsoleMethod(z2dSceneObject, setFriction, void, 3, 3, "") { setThroughField(object, "Friction", argv[2]); }

ConsoleMethod(z2dSceneObject, setRestitution, void, 3, 3, "") { setThroughField(object, "Restitution", argv[2]); }

ConsoleMethod(z2dSceneObject, setDensity, void, 3, 3, "") { setThroughField(object, "Density", argv[2]); }

ConsoleMethod(z2dSceneObject, setDamping, void, 3, 3, "") { setThroughField(object, "Damping", argv[2]); }

// Mass goes straight to the body, unlike density or friction, so the field's range test and
// message in setThroughField do not come into play.
ConsoleMethod(z2dSceneObject, setMass, void, 3, 3, "") { object->getPhysics().setMass(platformAtof(argv[2])); }

ConsoleMethod(z2dSceneObject, setInertialMoment, void, 3, 3, "")
{
   object->getPhysics().setInertia(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, setAutoMassInertia, void, 3, 3, "")
{
   setThroughField(object, "AutoMassInertia", argv[2]);
}

ConsoleMethod(z2dSceneObject, setImmovable, void, 2, 3, "")
{
   // Called without an argument, it makes the object immovable; releasing it takes an explicit
   // false.
   object->getPhysics().setImmovable(flagArgument(argc, argv, 2, true));
}

ConsoleMethod(z2dSceneObject, getImmovable, bool, 2, 2, "") { return object->getPhysics().isImmovable(); }

ConsoleMethod(z2dSceneObject, setPhysicsSuppress, void, 3, 3, "")
{
   const bool suppress = platformAtob(argv[2]);
   object->getPhysics().setPhysicsSuppress(suppress);
   // Suppressing also discards the current motion. Lifting the suppression does not bring the old
   // velocities back, so a script that needs them must set them again.
   if (suppress)
      object->getPhysics().setAtRest();
}

ConsoleMethod(z2dSceneObject, getPhysicsSuppress, bool, 2, 2, "") { return object->getPhysics().getPhysicsSuppress(); }

ConsoleMethod(z2dSceneObject, getFriction, F32, 2, 2, "") { return object->getPhysics().getFriction(); }

ConsoleMethod(z2dSceneObject, getRestitution, F32, 2, 2, "") { return object->getPhysics().getRestitution(); }

ConsoleMethod(z2dSceneObject, getDensity, F32, 2, 2, "") { return object->getPhysics().getDensity(); }

ConsoleMethod(z2dSceneObject, getMass, F32, 2, 2, "") { return object->getPhysics().getMass(); }

ConsoleMethod(z2dSceneObject, getInertialMoment, F32, 2, 2, "") { return object->getPhysics().getInertia(); }

ConsoleMethod(z2dSceneObject, getDamping, F32, 2, 2, "") { return object->getPhysics().getDamping(); }

// Reads the flag from the body, although its setter goes through the field.
ConsoleMethod(z2dSceneObject, getAutoMassInertia, bool, 2, 2, "") { return object->getPhysics().getAutoMassInertia(); }
