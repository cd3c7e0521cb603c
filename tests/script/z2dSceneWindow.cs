// The scene window's script interface: every method, the argument forms of
// areas, positions, layer lists and points, misuse refused, and the picture
// classes' methods.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("z2dSceneWindow: " @ %what);
}

function hasMethods(%object, %names)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
      check(%object.isMethod(getWord(%names, %i)), %object.getClassName() @ " has " @ getWord(%names, %i));
}

new z2dSceneGraph(World);
new z2dSceneWindow(View) { extent = "400 300"; };
hasMethods(View, "setSceneGraph resetSceneGraph getSceneGraph getWindowExtents activateGrabber setCurrentCameraArea"
   SPC "getCurrentCameraArea getCurrentCameraSize setCurrentCameraPosition getCurrentCameraPosition"
   SPC "setCurrentCameraZoom getCurrentCameraZoom setTargetCameraArea setTargetCameraPosition setTargetCameraZoom"
   SPC "setCameraRotation getCameraRotation setCameraInterpolationTime setCameraInterpolationMode startCameraMove"
   SPC "stopCameraMove completeCameraMove undoCameraMove getIsCameraMoving getIsCameraMounted startCameraShake"
   SPC "stopCameraShake mount dismount setMountForce setAngularVelocity setViewLimitOn setViewLimitOff"
   SPC "setRenderLayers setRenderGroups setRenderMasks getRenderLayerMask getRenderGroupMask setDontRenderObject"
   SPC "getDontRenderObject setDebugBanner setUseWindowMouseEvents getUseWindowMouseEvents setUseObjectMouseEvents"
   SPC "getUseObjectMouseEvents setObjectMouseEventGroupFilter setObjectMouseEventLayerFilter"
   SPC "setObjectMouseEventInvisibleFilter setObjectMouseEventFilter setLockMouse getLockMouse getMousePosition"
   SPC "setMousePosition getWorldPoint getWindowPoint getCanvasPoint getIsWindowPoint");
check($EventModifier::SHIFT == 3 && $EventModifier::CTRL == 12 && $EventModifier::RALT == 32, "modifier bits");
check(View.useWindowMouseEvents && !View.useObjectMouseEvents && !View.lockMouse, "mouse field defaults");

check(View.getSceneGraph() $= "", "no scene at first");
View.setSceneGraph(NoSuchScene);
check(View.getSceneGraph() $= "", "an unknown scene is refused");
View.setSceneGraph(World);
check(View.getSceneGraph() == World.getId(), "attached");
View.setSceneGraph();
check(View.getSceneGraph() $= "", "detached without an argument");
View.setSceneGraph(World);

// Areas: four words, two pairs, four numbers; corners ordered; the target one larger by one.
View.setCurrentCameraArea("10 20 0 0");
check(View.getCurrentCameraArea() $= "0.000000 0.000000 10.000000 20.000000", "area from four words");
View.setCurrentCameraArea("4 3", "0 1");
check(View.getCurrentCameraArea() $= "0.000000 1.000000 4.000000 3.000000", "area from two pairs");
View.setCurrentCameraArea(1, 2, 3);
check(View.getCurrentCameraArea() $= "0.000000 1.000000 4.000000 3.000000", "three numbers refused");
View.setCurrentCameraPosition("50 40 100 80");
check(View.getCurrentCameraPosition() $= "50.000000 40.000000", "centre from four words");
check(View.getCurrentCameraSize() $= "100.000000 80.000000", "size from four words");
View.setCurrentCameraPosition(10, 20);
check(View.getCurrentCameraSize() $= "100.000000 80.000000", "size kept");
check(View.getCurrentCameraArea() $= "-40.000000 -20.000000 60.000000 60.000000", "area around the centre");
View.setCurrentCameraZoom(2);
check(View.getCurrentCameraZoom() == 2, "zoom");
View.setCameraRotation(30);
check(View.getCameraRotation() == 30, "rotation");
View.setCameraRotation(0);

// Layer and group lists.
View.setRenderLayers("0 5 40");
check(View.getRenderLayerMask() == 33, "layers 0 and 5 from one list");
View.setRenderLayers(0, 5);
check(View.getRenderLayerMask() == 33, "layers 0 and 5 from two numbers");
View.setRenderLayers("");
check(View.getRenderLayerMask() == 33, "an empty list changes nothing");
View.setRenderGroups(1);
check(View.getRenderGroupMask() == 2, "group 1");
View.setRenderMasks(3);
check(View.getRenderLayerMask() == 3 && View.getRenderGroupMask() == 2, "layer mask alone keeps the groups");

// The hidden object.
%ball = new z2dSceneObject() { scenegraph = World; };
check(View.setDontRenderObject(%ball) && View.getDontRenderObject() == %ball, "hidden object");
check(View.setDontRenderObject(NoSuchObject) && View.getDontRenderObject() == 0, "unknown name clears it");

// Mounting.
View.mount(NoSuchObject);
check(!View.getIsCameraMounted(), "mounting nothing refused");
View.mount(%ball, "0 -1", 5, false);
check(View.getIsCameraMounted(), "mounted with offset, force and no jump");
View.mount(%ball, "0 -1", 5, false, 1);
View.dismount();
check(!View.getIsCameraMounted(), "dismounted");
// Each dismount gives back the link point its mount took; the object's own stays.
%own = %ball.addLinkPoint("0 -1");
for (%i = 0; %i < 3; %i++)
{
   View.mount(%ball, "0 -1");
   View.dismount();
   View.mount(%ball, "0.5 0.5");
   View.dismount();
}
check(%ball.LinkPoints $= "0.000 -1.000", "only the object's own link point is left: " @ %ball.LinkPoints);
%ball.removeLinkPoint(%own);
check(%ball.LinkPoints $= "", "its own link point goes with its last reference");
View.mount(%ball);
%ball.delete();
check(!View.getIsCameraMounted(), "deleting the followed object dismounts");

// Points: wrong forms give empty results and false.
check(View.getWorldPoint(1) $= "" && View.getWindowPoint("1 2 3") $= "" && !View.getIsWindowPoint(1), "bad points");
check(getWordCount(View.getCanvasPoint(1, 2)) == 2, "canvas point");

// Shake and moves.
View.startCameraShake(10, 1);
View.stopCameraShake();
View.setCameraInterpolationMode(linear);
View.setTargetCameraPosition("0 0 10 10");
View.startCameraMove(0);
check(!View.getIsCameraMoving() && View.getCurrentCameraPosition() $= "0.000000 0.000000", "a zero-time move jumps");

// Mouse filters.
View.setObjectMouseEventFilter(1, 2, true);
View.setObjectMouseEventLayerFilter("3 99");
View.setLockMouse(true);
check(View.getLockMouse(), "lock mouse");
View.setUseObjectMouseEvents(true);
check(View.getUseObjectMouseEvents(), "object mouse events");

// The picture classes exist with their methods; failures are refused cleanly.
new z2dImageMapDatablock(Missing) { imageMode = CELL; };
check(Missing.getFrameCount() == 0 && Missing.getFrameSize(0) $= "", "an empty map has no frames");
check(Missing.getImageMapMode() $= "CELL" && Missing.getFilterMode() $= "SMOOTH", "mode names");
%sprite = new z2dStaticSprite() { scenegraph = World; };
hasMethods(%sprite, "setImageMap setFrame getImageMap getFrame setTexObjectName setRenderTexture setRepeatTexture"
   SPC "setUsePositive setTrackMaskFlip setTransformTexture setInvertMainTex");
check(!%sprite.setImageMap(Missing) && %sprite.getImageMap() $= "", "an invalid map is refused");
%sprite.setRenderTexture(true);
%sprite.setTexObjectName(NoSuchObject, 7);
%player = new z2dAnimatedSprite() { scenegraph = World; };
hasMethods(%player, "playAnimation setAnimation setAnimationFrame setPauseAnimation setFrameChangeCallback"
   SPC "getIsAnimationFinished getAnimationName getAnimation getAnimationFrame getAnimationTime setTexObjectName"
   SPC "setRenderTexture setRepeatTexture setUsePositive setTrackMaskFlip setTransformTexture setInvertMainTex");
check(!%player.playAnimation(NoSuchAnimation) && %player.getIsAnimationFinished(), "no animation plays");
%player.animationName = NoSuchAnimation;
check(%player.animationName $= "", "the field reads the animation playing");
check(isFunction(recompileAllImageMaps), "recompileAllImageMaps");
recompileAllImageMaps();

World.delete();
check(View.getSceneGraph() $= "", "a deleted scene detaches its windows");
quit();
