// Every script method of the scene object, its sets and its groups is there,
// and each class can be made by name: a method lost from a registration shows
// up here at once.
$missing = "";

%sceneObject =
   "addLinkPoint addToScene attachGui behavior castCollision castCollisionList clone cloneWithBehaviors" SPC
   "copy detachGui disableUpdateCallback dismount enableUpdateCallback getAllLinkpointIDs getAllMountedChildren" SPC
   "getAngularVelocity getArea getAreaMax getAreaMin getAtRest getAttachedToPath getAutoMassInertia" SPC
   "getAutoMountRotation getAutoRotation getBlendAlpha getBlendColor getBlendColour getBlending" SPC
   "getBlendingStatus getChildrenOfLinkpoint getCollisionActive getCollisionActiveReceive getCollisionActiveSend" SPC
   "getCollisionCallback getCollisionCircleScale getCollisionCircleSuperscribed getCollisionDetection" SPC
   "getCollisionGroups getCollisionLayers getCollisionMasks getCollisionMaxIterations getCollisionPhysics" SPC
   "getCollisionPhysicsReceive getCollisionPhysicsSend getCollisionPoly getCollisionPolyCount getCollisionPolyScale" SPC
   "getCollisionRadius getCollisionReceiveCallback getCollisionResponse getCollisionSuppress getConfigDatablock" SPC
   "getConstantForce getConstantForceX getConstantForceY getContactPointVelocity getDamping getDensity" SPC
   "getDstBlendFactor getFlip getFlipX getFlipY getForceScale getForwardMovementOnly getFriction" SPC
   "getGraphGroup getGraviticConstantForce getHeight getImmovable getInertialMoment getIsChild getIsMounted" SPC
   "getIsPointInObject getIsTimerRunning getLastPickNormal getLayer getLifetime getLinearVelocity" SPC
   "getLinearVelocityPolar getLinearVelocityX getLinearVelocityY getLinkCount getLinkPoint getLocalLinkPoint" SPC
   "getLocalPoint getMass getMaxAngularVelocity getMaxLinearVelocity getMinAngularVelocity getMinLinearVelocity" SPC
   "getMountForce getMountInheritAttributes getMountOwned getMountRotation getMountTrackRotation" SPC
   "getMountedChildren getMountedParent getMouseLocked getPaused getPhysicsSuppress getPosition" SPC
   "getPositionX getPositionY getRenderPosition getRenderRotation getRestitution getRotation getSceneGraph" SPC
   "getSceneObjectGroup getSize getSizeVelocity getSizeX getSizeY getSortPoint getSortPointX getSortPointY" SPC
   "getSrcBlendFactor getUseMouseEvents getVisible getWidth getWorldLimit getWorldPoint loadCopy" SPC
   "mount mountToLinkpoint moveTo recursiveDelete removeAllLinkPoints removeFromScene removeLinkPoint" SPC
   "rotateTo safeDelete saveCopy setAlphaVelocity setAngularVelocity setArea setAtRest setAutoMassInertia" SPC
   "setAutoMountRotation setAutoRotation setBlendAlpha setBlendColor setBlendColour setBlending" SPC
   "setBlendingStatus setCollisionActive setCollisionActiveReceive setCollisionActiveSend setCollisionAgainst" SPC
   "setCollisionCallback setCollisionCircleScale setCollisionCircleSuperscribed setCollisionDetection" SPC
   "setCollisionGroups setCollisionLayers setCollisionMasks setCollisionMaterial setCollisionMaxIterations" SPC
   "setCollisionPhysics setCollisionPhysicsReceive setCollisionPhysicsSend setCollisionPolyCustom" SPC
   "setCollisionPolyPrimitive setCollisionPolyScale setCollisionReceiveCallback setCollisionResponse" SPC
   "setCollisionSuppress setConfigDatablock setConstantForce setConstantForcePolar setConstantForceX" SPC
   "setConstantForceY setDamping setDebugOff setDebugOn setDefaultWorldLimit setDensity setDstBlendFactor" SPC
   "setEnabled setFlip setFlipX setFlipY setForceScale setForwardMovementOnly setForwardSpeed setFriction" SPC
   "setGraphGroup setGraviticConstantForce setHeight setImmovable setImpulseForce setImpulseForcePolar" SPC
   "setInertialMoment setLayer setLifetime setLinearVelocity setLinearVelocityPolar setLinearVelocityX" SPC
   "setLinearVelocityY setLinkPoint setMaskRotationOffset setMass setMaxAngularVelocity setMaxLinearVelocity" SPC
   "setMinAngularVelocity setMinLinearVelocity setMountForce setMountInheritAttributes setMountOwned" SPC
   "setMountRotation setMountTrackRotation setMouseLocked setPauseUpdateMount setPaused setPhysicsSuppress" SPC
   "setPivotRotation setPivotSizeVelocity setPivotVelocityToAngle setPosition setPositionTarget" SPC
   "setPositionTargetOff setPositionX setPositionY setRestitution setRotation setRotationTarget" SPC
   "setRotationTargetOff setSize setSizeVelocity setSizeX setSizeY setSortPoint setSortPointX setSortPointY" SPC
   "setSrcBlendFactor setTimerOff setTimerOn setUpdateMountOffsetFromVelocity setUseMaskRotation" SPC
   "setUseMouseEvents setVisible setWidth setWorldLimit stopConstantForce viewSafeDelete viewSafeReset";
%set =
   "getFlipX getFlipY getGraphGroup getHeight getLayer getPosition getPositionX getPositionY getRotation" SPC
   "getSize getWidth setFlipX setFlipY setGraphGroup setHeight setLayer setPositionX setPositionY" SPC
   "setRotation setWidth";

%object = new z2dSceneObject();
%group = new z2dSceneObjectGroup();
%plainSet = new z2dSceneObjectSet();
if (!isObject(%object) || !isObject(%group) || !isObject(%plainSet))
   quitWithErrorMessage("z2dSceneObjectNames: a class cannot be made by name");

for (%i = 0; %i < getWordCount(%sceneObject); %i++)
{
   %name = getWord(%sceneObject, %i);
   if (!%object.isMethod(%name))
      $missing = $missing SPC "z2dSceneObject::" @ %name;
}
// Groups take every method of sets.
for (%i = 0; %i < getWordCount(%set); %i++)
{
   %name = getWord(%set, %i);
   if (!%plainSet.isMethod(%name))
      $missing = $missing SPC "z2dSceneObjectSet::" @ %name;
   if (!%group.isMethod(%name))
      $missing = $missing SPC "z2dSceneObjectGroup::" @ %name;
}

if ($missing !$= "")
   quitWithErrorMessage("z2dSceneObjectNames: missing" @ $missing);
quit();
