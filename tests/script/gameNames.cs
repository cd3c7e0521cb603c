// The game code's script interface: every class can be created, and every
// method and global function it offers is there.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("gameNames: " @ %what);
}

function hasMethods(%object, %names)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
      check(%object.isMethod(getWord(%names, %i)), %object.getClassName() @ " has " @ getWord(%names, %i));
}

new z2dSceneGraph(World);
%globals = new ScriptGlobals();
hasMethods(%globals, "updateLayerData storeLayerNodes setCamera setPlayer setStatistics setAchievements");
%camera = new MirnCamera() { scenegraph = World; };
hasMethods(%camera, "rotateToAngle startRotation finishRotation snapToClosestAngle onUpdateFreeRotation onUpdateFrame10"
   SPC "onUpdateFrame20 onUpdateFrame30 setCameraRotation setViewWindowRotation setZoom updateViewWindow isInside"
   SPC "getIsRotating getCurrentRotation getLastRotation getZoom onLevelLoadFinished");
check(%camera.timeToRotate == 0.5 && %camera.maxZoom == 2 && z2dVectorCompare(%camera.horizontalVector, "1 0") && %camera.rotate,
   "camera field defaults");
%player = new MirnPlayer() { scenegraph = World; };
hasMethods(%player, "updateMovement getGroundVelocity getHorizontalVelocity getVerticalVelocity addHorizontalVelocity"
   SPC "addVerticalVelocity setHorizontalVelocity setVerticalVelocity enableSpeedHint onRotationSnap setState getState"
   SPC "updateStateMachine initStateMachine");
check(%player.maxSlope == 10 && %player.isFalling && %player.baseVelocityAdaptionFactor == 1, "player field defaults");
hasMethods(new Smoother(), "init start pause reverseSmoothing setIsFinished setSincParams smoothValue getValue"
   SPC "getProgressPercentage getTimeLeft getIsReverse getMaximumReached getTargetReached getIsInitialized getIsFinished");
hasMethods(new Statistics(), "getLevelTime getEnvironmentTime getEnvironmentLevelOffset getReadableTime");
hasMethods(new RallyMode(), "onUpdateTick20");
hasMethods(new SpeedRunMode(), "onUpdateTick20");
hasMethods(new SelfDiscovery(), "setActive setAlphaValue setBlendValue setScaleValue mountToLayerNode setFadeValue onUpdateFrame");
hasMethods(new SpawnPosition() { scenegraph = World; }, "spawnStone onRotationFinish");
check(isObject(new Flame() { scenegraph = World; }), "a flame");
check(isObject(new EventSet()), "an event set");

%functions = "triggerEvent subscribeToEvent subscribeToEvents unSubscribeFromEvent unSubscribeFromEvents emptySubscriber"
   SPC "echoSubscriptions z2dShortestAngleDifference normaliseAngle modulo negModulo getSign min max floatRandom"
   SPC "getRandomWord normValues mapValues equalsAngleTolerance equalsMinMax equalsTolerance getImpactSpeed"
   SPC "z2dVectorDivide absRot calcDistanceFactor isCorvidPlayer isGrabberActive setTimeScale";
for (%i = 0; %i < getWordCount(%functions); %i++)
   check(isFunction(getWord(%functions, %i)), "function " @ getWord(%functions, %i));

// Misuse answers with warnings, not crashes.
check(%player.getState() $= "", "no state before the state machine");
%player.setState(99);
check(!%camera.isInside(NoSuchObject), "unknown object outside the view");
check(getRandomWord("") $= "", "no word from an empty list");
quit();
