// A level of objects with physics, behaviours and mounts goes through both
// stored forms and comes back the same, field by field: the binary scene file
// (saveScene, loadScene) and the level script (save, exec, performPostInit).
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("z2dSceneFiles: " @ %what);
}

// What the binary block carries of every object.
$blockFields = "Position Size Rotation Layer GraphGroup Visible Paused FlipX FlipY SortPoint Lifetime " @
               "WorldLimitMode WorldLimitMin WorldLimitMax WorldLimitCallback CollisionActiveSend " @
               "CollisionActiveReceive CollisionPhysicsSend CollisionPhysicsReceive CollisionLayers " @
               "CollisionGroups CollisionCallback BlendingEnabled SrcBlendFactor DstBlendFactor BlendColor " @
               "UseMouseEvents LinearVelocity AngularVelocity Mass Inertia Density Friction Restitution " @
               "ConstantForce ConstantForceGravitic ForceScale Immovable AutoMassInertia CollisionDetectionMode " @
               "CollisionResponseMode CollisionMaxIterations CollisionPolyList CollisionPolyScale " @
               "CollisionCircleScale MountRotation AutoMountRotation AutoRotation MaxLinearVelocity " @
               "MaxAngularVelocity MountOffset MountForce MountTrackRotation MountOwned";
// The script form carries every field, the dynamic ones and the behaviours too.
$scriptFields = $blockFields @ " Damping ForwardOnly tag";

function snapshot(%object, %fields)
{
   %text = %object.getClassName();
   for (%i = 0; %i < getWordCount(%fields); %i++)
   {
      %field = getWord(%fields, %i);
      %text = %text NL %field @ "=" @ %object.getFieldValue(%field);
   }
   return %text;
}

function sceneSnapshot(%scene, %fields)
{
   %text = "";
   for (%i = 0; %i < %scene.getSceneObjectCount(); %i++)
      %text = %text @ snapshot(%scene.getSceneObject(%i), %fields) @ "\n--\n";
   return %text;
}

function differences(%before, %after)
{
   %count = getRecordCount(%before);
   for (%i = 0; %i < %count; %i++)
      if (getRecord(%before, %i) !$= getRecord(%after, %i))
         return "line " @ %i @ ": '" @ getRecord(%before, %i) @ "' became '" @ getRecord(%after, %i) @ "'";
   return getRecordCount(%after) == %count ? "" : "a different number of lines";
}

new BehaviorTemplate(Bouncer);
Bouncer.addBehaviorField(height, "How high", float, 1);

function buildLevel()
{
   %scene = new z2dSceneGraph(Level);
   %ground = new z2dSceneObject(Ground) { scenegraph = Level; class = "LevelThing";
      Position = "0 40"; Size = "200 10"; Immovable = true; Layer = 3; GraphGroup = 2;
      CollisionActiveReceive = true; Friction = 0.8; BlendColor = "1 0.2 0.4 0.6"; };
   %crate = new z2dSceneObject(Crate) { scenegraph = Level; class = "LevelThing";
      Paused = true; Position = "-10 -20"; Size = "8 8"; Rotation = 30; LinearVelocity = "3 -4"; AngularVelocity = 15;
      CollisionActiveSend = true; CollisionLayers = 8; CollisionGroups = 4; Layer = 1;
      ConstantForce = "0 20"; ConstantForceGravitic = true; Restitution = 0.25; Damping = 0.5;
      FlipX = true; SortPoint = "0.5 -0.5"; Lifetime = 30; WorldLimitMode = "CLAMP";
      WorldLimitMin = "-100 -100"; WorldLimitMax = "100 100"; UseMouseEvents = true; tag = "crate"; };
   %crate.addBehavior(Bouncer.createInstance());
   %crate.getBehavior(Bouncer).height = 7;
   %wheel = new z2dSceneObject(Wheel) { scenegraph = Level; class = "LevelThing";
      Size = "2 2"; CollisionDetectionMode = "CIRCLE"; tag = "wheel"; };
   check(%wheel.mount(%crate, "0.5 1", 0, true, true, false, false) > 0, "the wheel mounts");
   return %scene;
}

function LevelThing::onLevelLoaded(%this) { $levelLoaded = $levelLoaded SPC %this.getName(); }

buildLevel();
check(Level.getSceneObjectCount() == 4, "the level holds its tile map and three objects");
$binaryBefore = sceneSnapshot(Level, $blockFields);

//------------------------------------------------------------------------------
// The binary scene file.

check(Level.saveScene("sceneTest/level.bin"), "saveScene");
check(isFile("sceneTest/level.bin"), "the scene file is there");
Level.clearScene();
check(Level.getSceneObjectCount() == 0, "everything deleted");
check(!isObject(Crate) && !isObject(Wheel), "the objects are gone");
check(Level.loadScene("sceneTest/level.bin"), "loadScene");
check(Level.getSceneObjectCount() == 4, "four objects back: " @ Level.getSceneObjectList());
%diff = differences($binaryBefore, sceneSnapshot(Level, $blockFields));
check(%diff $= "", "the binary file keeps every field: " @ %diff);
%crate = Level.getSceneObject(2);
%wheel = Level.getSceneObject(3);
check(%wheel.getIsMounted() && trim(%crate.getMountedChildren()) $= %wheel.getId(), "the mount comes back");
check(Level.getGlobalTileMap() == Level.getSceneObject(0), "the file's tile map is the scene's");

// Misuse: files that are not there, names that lead outside the preferences folder.
check(!Level.loadScene("sceneTest/missing.bin"), "a missing file does not load");
check(Level.getSceneObjectCount() == 4, "a file that does not open leaves the scene alone");
check(!Level.saveScene("../../../outside.bin"), "no scene is written outside the preferences folder");
%log = new FileObject();
%log.openForWrite("sceneTest/notAScene.bin");
%log.writeLine("hello, this is no scene");
%log.close();
%log.delete();
check(!Level.loadScene("sceneTest/notAScene.bin"), "a text file is no scene");
check(Level.getSceneObjectCount() == 0, "a failed load leaves the scene empty");
Level.delete();

//------------------------------------------------------------------------------
// Chains of mounts through the binary file. A mount puts the child directly
// behind its parent in the scene's list, so a chain mounted from its first
// link on (A on B, then B on C) is written with A before its parent; one
// mounted from its end, each child after its parent. Each link comes back
// on the same parent with every mount setting. Links are told apart by layer.

function mountSnapshot(%scene)
{
   %text = "";
   for (%layer = 0; %layer < %scene.getSceneObjectCount(); %layer++)
      for (%i = 0; %i < %scene.getSceneObjectCount(); %i++)
      {
         %object = %scene.getSceneObject(%i);
         if (%object.Layer != %layer)
            continue;
         %parent = %object.getMountedParent();
         %text = %text NL %layer @ ": on" SPC (isObject(%parent) ? %parent.Layer : "nothing")
            SPC %object.MountOffset SPC %object.MountForce SPC %object.MountTrackRotation SPC %object.MountOwned
            SPC %object.MountInheritAttributes;
      }
   return %text;
}

function mountChain(%count, %fromFirst)
{
   %scene = new z2dSceneGraph(Chain);
   for (%i = 0; %i < %count; %i++)
      %link[%i] = new z2dSceneObject() { scenegraph = Chain; Layer = %i; Position = %i * 4 SPC 0; Size = "2 2"; };
   for (%step = 0; %step < %count - 1; %step++)
   {
      %i = %fromFirst ? %step : %count - 2 - %step;
      // Settings that differ from link to link.
      %mounted = %link[%i].mount(%link[%i + 1], %i % 2 ? "0 0.5" : "0.5 0", %i == 1 ? 2 : 0, %i % 2 == 0, true,
                                 %i == 0, %i != 2);
      check(%mounted > 0, "link " @ %i @ " mounts");
   }
   return %scene;
}

for (%count = 3; %count <= 4; %count++)
   for (%fromFirst = 0; %fromFirst < 2; %fromFirst++)
   {
      %case = "a chain of " @ %count @ (%fromFirst ? " mounted from its first link" : " mounted from its end");
      mountChain(%count, %fromFirst);
      %before = mountSnapshot(Chain);
      check(Chain.saveScene("sceneTest/chain.bin"), %case @ ": saved");
      Chain.delete();
      new z2dSceneGraph(Chain);
      check(Chain.loadScene("sceneTest/chain.bin"), %case @ ": loaded");
      %diff = differences(%before, mountSnapshot(Chain));
      check(%diff $= "", %case @ " keeps every mount: " @ %diff);
      Chain.delete();
   }

//------------------------------------------------------------------------------
// Load callbacks that take a mount's child or parent out of the scene. The
// file holds A (layer 1, mounted on B), C (layer 3), then B (layer 2, a tile
// map with one layer); B's onAddToScene, or its layer's, acts. The load goes
// on and succeeds; a mount whose child or parent has left is dropped.

function sceneObjectOfLayer(%scene, %layer)
{
   for (%i = 0; %i < %scene.getSceneObjectCount(); %i++)
      if (%scene.getSceneObject(%i).Layer == %layer)
         return %scene.getSceneObject(%i);
   return 0;
}

function saveMountFile(%parentFirst)
{
   new z2dSceneGraph(Saved);
   Saved.getGlobalTileMap().delete();
   %a = new z2dSceneObject() { scenegraph = Saved; Layer = 1; Size = "2 2"; };
   %b = new z2dTileMap() { scenegraph = Saved; Layer = 2; Position = "10 0"; };
   %b.createTileLayer("2 2 1 1");
   %c = new z2dSceneObject() { scenegraph = Saved; Layer = 3; Size = "2 2"; };
   check(%a.mount(%b, "0 0", 0, true, false, false, false) > 0, "A mounts on B");
   // A moves behind B: B A C. A mount moves the child, and a dismount leaves
   // it where it is: B mounted on C and dismounted gives A C B; C on B, B C A.
   if (%parentFirst)
   {
      %c.mount(%b);
      %c.dismount();
   }
   else
   {
      %b.mount(%c);
      %b.dismount();
   }
   check(Saved.saveScene("sceneTest/callbacks.bin"), "the callback file is saved");
   Saved.delete();
}

$loadAct = "";
function z2dTileMap::onAddToScene(%this, %scene) { if ($loadAct !$= "") eval($loadAct); }
function z2dTileLayer::onAddToScene(%this, %scene) { if ($layerAct !$= "") eval($layerAct); }
function z2dSceneObject::onAddToScene(%this, %scene)
{
   if ($objectAct !$= "" && sceneObjectOfLayer(%scene, 2))
      eval($objectAct);
}

function loadWithCallbacks(%case, %parentFirst, %loadAct, %layerAct, %objectAct)
{
   saveMountFile(%parentFirst);
   new z2dSceneGraph(Loaded);
   new z2dSceneGraph(Elsewhere);
   $loadAct = %loadAct;
   $layerAct = %layerAct;
   $objectAct = %objectAct;
   $loadedA = 0;
   %ok = Loaded.loadScene("sceneTest/callbacks.bin");
   $loadAct = $layerAct = $objectAct = "";
   check(%ok, %case @ ": the file loads");
   if (!isObject($loadedA))
      $loadedA = sceneObjectOfLayer(Loaded, 1);
   check(isObject($loadedA) && !$loadedA.getIsMounted(), %case @ ": A is there, unmounted");
   check(isObject(sceneObjectOfLayer(Loaded, 3)), %case @ ": C is loaded");
}

// The callbacks find A and B by their layers, read before the callbacks run.
loadWithCallbacks("B's onAddToScene taking A out of the scene", false,
   "$loadedA = sceneObjectOfLayer(%scene, 1); %scene.removeFromScene($loadedA);");
check(!isObject($loadedA.getSceneGraph()) && Loaded.getSceneObjectCount() == 3, "A stays out, B and its layer stay in");
loadWithCallbacks("B's onAddToScene moving A into another scene", false,
   "$loadedA = sceneObjectOfLayer(%scene, 1); Elsewhere.addToScene($loadedA);");
check($loadedA.getSceneGraph() == Elsewhere.getId() && Loaded.getSceneObjectCount() == 3, "A stays where it was moved");
loadWithCallbacks("B's layer's onAddToScene deleting B", false, "",
   "$loadedA = sceneObjectOfLayer(%scene, 1); sceneObjectOfLayer(%scene, 2).delete();");
check(Loaded.getSceneObjectCount() == 2, "A and C stay");
// A parent loaded first and taken away before its child is read.
loadWithCallbacks("C's onAddToScene taking B, loaded first, out of the scene", true, "", "",
   "%scene.removeFromScene(sceneObjectOfLayer(%scene, 2));");
Loaded.delete();
Elsewhere.delete();

//------------------------------------------------------------------------------
// Mounts on tile layers. Each layer is written inside its map's blocks; a
// child mounted on a layer comes back on that layer, written before or after
// the layer's map. Objects are told apart by their scene layers: A 1, B 2,
// the map M 3, its layer L 4, X 5, Y 6, Z 7.

function layerMountScene(%name)
{
   %scene = new z2dSceneGraph(%name);
   %scene.getGlobalTileMap().delete();
   new z2dSceneObject() { scenegraph = %scene; Layer = 1; Size = "2 2"; };
   new z2dSceneObject() { scenegraph = %scene; Layer = 2; Size = "2 2"; };
   %map = new z2dTileMap() { scenegraph = %scene; Layer = 3; };
   %layer = %map.createTileLayer("4 4 2.5 2.5");
   %layer.setSize("10 10");
   %layer.Layer = 4;
   for (%i = 5; %i <= 7; %i++)
      new z2dSceneObject() { scenegraph = %scene; Layer = %i; Size = "1 1"; Position = %i * 3 SPC 0; };
   return %scene;
}

function mountedOnLayer(%object)
{
   %parent = %object.getMountedParent();
   return isObject(%parent) && %parent.getClassName() $= "z2dTileLayer" && %parent.Layer == 4;
}

/// Saves %scene, loads the file into a new scene %into and deletes %scene.
function throughFile(%scene, %into)
{
   check(%scene.saveScene("sceneTest/layers.bin"), "the layer scene is saved");
   %scene.delete();
   new z2dSceneGraph(%into);
   check(%into.loadScene("sceneTest/layers.bin"), "the layer scene loads");
   return %into;
}

// X mounted on L, then M behind Y (so X is written before M), and B deleted
// after an earlier save gave every object an id.
%scene = layerMountScene(LayerScene);
check(%scene.saveScene("sceneTest/layersFirst.bin"), "the first save");
%x = sceneObjectOfLayer(%scene, 5);
check(%x.mount(sceneObjectOfLayer(%scene, 4), "0.5 0.5") > 0, "X mounts on the layer");
sceneObjectOfLayer(%scene, 3).mount(sceneObjectOfLayer(%scene, 6));
sceneObjectOfLayer(%scene, 2).delete();
%scene = throughFile(%scene, LayerLoaded);
check(mountedOnLayer(sceneObjectOfLayer(%scene, 5)), "X, written before the map, comes back on the layer");
check(!sceneObjectOfLayer(%scene, 6).getIsMounted(), "Y stays unmounted");
// The same edit of a loaded file: the layer's id is the one it was read with.
%x = sceneObjectOfLayer(%scene, 5);
%x.dismount();
sceneObjectOfLayer(%scene, 3).dismount();
sceneObjectOfLayer(%scene, 7).mount(sceneObjectOfLayer(%scene, 4), "-0.5 0", 0, false, true, false, false);
sceneObjectOfLayer(%scene, 3).mount(sceneObjectOfLayer(%scene, 1));
%scene = throughFile(%scene, LayerLoadedAgain);
check(mountedOnLayer(sceneObjectOfLayer(%scene, 7)), "Z comes back on the layer");
%z = sceneObjectOfLayer(%scene, 7);
check(getWord(%z.MountOffset, 0) == -0.5 && getWord(%z.MountOffset, 1) == 0 && !%z.MountTrackRotation && !%z.MountOwned && !%z.MountInheritAttributes,
   "with every setting of its record: " @ %z.MountOffset SPC %z.MountTrackRotation SPC %z.MountOwned);
check(!sceneObjectOfLayer(%scene, 5).getIsMounted() && !sceneObjectOfLayer(%scene, 1).getIsMounted(),
   "nothing else mounts");
%scene.delete();

//------------------------------------------------------------------------------
// The order of the scene's list. A mount moves its child behind its parent,
// so the list's order is the scene's own; a load gives it back as it was
// saved, and a second save writes the same file.

/// The scene layers of the scene's objects, in list order.
function listOrder(%scene)
{
   %text = "";
   for (%i = 0; %i < %scene.getSceneObjectCount(); %i++)
      %text = %text SPC %scene.getSceneObject(%i).Layer;
   return trim(%text);
}

/// Each object's mount, in list order: the file holds the settings of a
/// mount only.
function mountsInOrder(%scene)
{
   %text = "";
   for (%i = 0; %i < %scene.getSceneObjectCount(); %i++)
   {
      %object = %scene.getSceneObject(%i);
      %parent = %object.getMountedParent();
      %text = %text NL %object.Layer @ ": " @ (isObject(%parent) ? "on" SPC %parent.Layer SPC %object.MountOffset
         SPC %object.MountForce SPC %object.MountTrackRotation SPC %object.MountOwned SPC
         %object.MountInheritAttributes : "on nothing");
   }
   return %text;
}

/// Saves %scene, loads it into a new scene and saves that: the same order,
/// mounts and bytes. %case names the files.
function checkReload(%scene, %case)
{
   %order = listOrder(%scene);
   %mounts = mountsInOrder(%scene);
   check(%scene.saveScene("sceneTest/" @ %case @ "First.bin"), %case @ ": saved");
   %scene.delete();
   %loaded = new z2dSceneGraph();
   check(%loaded.loadScene("sceneTest/" @ %case @ "First.bin"), %case @ ": loaded");
   check(listOrder(%loaded) $= %order, %case @ ": the list comes back as " @ listOrder(%loaded) @ ", not " @ %order);
   check(mountsInOrder(%loaded) $= %mounts, %case @ ": the mounts come back");
   check(%loaded.saveScene("sceneTest/" @ %case @ "Second.bin"), %case @ ": saved again");
   check(getFileCRC("sceneTest/" @ %case @ "First.bin") == getFileCRC("sceneTest/" @ %case @ "Second.bin"),
      %case @ ": saved again, the same file");
   %loaded.delete();
}

// A parent with two children mounted one after the other: P C2 C1.
%scene = new z2dSceneGraph();
%p = new z2dSceneObject() { scenegraph = %scene; Layer = 1; Size = "2 2"; };
%c1 = new z2dSceneObject() { scenegraph = %scene; Layer = 2; Size = "1 1"; };
%c2 = new z2dSceneObject() { scenegraph = %scene; Layer = 3; Size = "1 1"; };
%c1.mount(%p, "0.5 0");
%c2.mount(%p, "-0.5 0");
check(listOrder(%scene) $= "0 1 3 2", "the second child stands before the first: " @ listOrder(%scene));
checkReload(%scene, "twoChildren");

// Scenes of six objects mounted and dismounted at random (a mount that
// would close a loop is refused), and a layer on the scene's tile map.
for (%seed = 1; %seed <= 40; %seed++)
{
   setRandomSeed(%seed);
   %scene = new z2dSceneGraph();
   if (%seed % 4 == 0)
      %scene.getGlobalTileMap().createTileLayer("2 2 1 1").Layer = 7;
   for (%i = 0; %i < 6; %i++)
      %o[%i] = new z2dSceneObject() { scenegraph = %scene; Layer = %i + 1; Size = "1 1"; Position = %i SPC 0; };
   for (%step = 0; %step < 10; %step++)
   {
      %child = %o[getRandom(0, 5)];
      %parent = %o[getRandom(0, 5)];
      if (getRandom(0, 3) == 0)
         %child.dismount();
      else if (%child != %parent && !%parent.getIsMounted())
         %child.mount(%parent, getRandom(-1, 1) SPC getRandom(-1, 1), getRandom(0, 1), getRandom(0, 1), false,
                      getRandom(0, 1), getRandom(0, 1));
   }
   checkReload(%scene, "random" @ %seed);
}

//------------------------------------------------------------------------------
// What the scenes loaded from files do as they tick. Each step runs once the
// scene it names has ticked for a tenth of a second.

function afterTicks(%scene, %step)
{
   $tickStart[%scene] = %scene.getSceneTime();
   schedule(1, 0, waitForTicks, %scene, %step);
}

function waitForTicks(%scene, %step)
{
   if (%scene.getSceneTime() < $tickStart[%scene] + 0.1)
      schedule(1, 0, waitForTicks, %scene, %step);
   else
      eval(%step @ "();");
}

function near(%point, %x, %y) { return mAbs(getWord(%point, 0) - %x) < 0.01 && mAbs(getWord(%point, 1) - %y) < 0.01; }

// X mounted half way to the corner of a layer moved to (30, 5) and turned by
// 30 degrees, its map at the origin. After the load it stays on the layer,
// turned with it and visible (the map hides itself every tick, its layers
// do not), and follows it.
function layerFollowScene(%name, %onParent)
{
   %scene = new z2dSceneGraph(%name);
   %layer = %scene.getGlobalTileMap().createTileLayer("4 4 2.5 2.5");
   %layer.setSize("10 10");
   if (%onParent)
      %scene.getGlobalTileMap().setAllLayersToParent();
   else
   {
      %layer.setPosition("30 5");
      %layer.setRotation(30);
   }
   %x = new z2dSceneObject() { scenegraph = %scene; Layer = 5; Size = "1 1"; };
   check(%x.mount(%layer, "0.5 0.5") > 0, "X mounts on the layer");
   return %scene;
}

function startLayerTicks()
{
   %scene = throughFile(layerFollowScene(Follow, false), FollowLoaded);
   $followX = sceneObjectOfLayer(%scene, 5);
   check($followX.getMountedParent().getClassName() $= "z2dTileLayer", "X comes back on the turned layer");
   afterTicks(%scene, followTicked);
}

function followTicked()
{
   check(near($followX.Position, 30.915, 8.415) && mAbs($followX.Rotation - 30) < 0.01 && $followX.Visible,
      "X stands on the layer's corner, turned with it and visible: " @ $followX.Position SPC $followX.Rotation
      SPC $followX.Visible);
   $followX.getMountedParent().setPosition("40 5");
   afterTicks(FollowLoaded, followMoved);
}

function followMoved()
{
   check(near($followX.Position, 40.915, 8.415), "X follows the layer: " @ $followX.Position);
   FollowLoaded.delete();
   %scene = throughFile(layerFollowScene(Follow, true), FollowLoaded);
   $followX = sceneObjectOfLayer(%scene, 5);
   afterTicks(%scene, followOnParentTicked);
}

function followOnParentTicked()
{
   check($followX.Visible && $followX.getMountedParent().getClassName() $= "z2dTileLayer",
      "X on a layer that lies on its map stays visible");
   FollowLoaded.delete();
   startForceTicks();
}

// L1 force-mounted on L2, which moves, and written before it: L1 L3 L2. The
// scene saved and the one loaded from its file tick side by side, L1 chasing
// L2 in each after L2 has moved.
function startForceTicks()
{
   new z2dSceneGraph(Forced);
   Forced.getGlobalTileMap().delete();
   $forcedL1 = new z2dSceneObject() { scenegraph = Forced; Layer = 1; Size = "1 1"; Position = "10 1"; };
   %l2 = new z2dSceneObject() { scenegraph = Forced; Layer = 2; Size = "1 1"; Position = "10 0";
      LinearVelocity = "30 20"; };
   %l3 = new z2dSceneObject() { scenegraph = Forced; Layer = 3; Size = "1 1"; Position = "0 10"; };
   check($forcedL1.mount(%l2, "0.5 0.5", 3, false, false, false, false) > 0, "L1 force-mounts on L2");
   %l2.mount(%l3, "0 0", 0, false, false, false, false);
   %l2.dismount();
   check(listOrder(Forced) $= "1 3 2", "L1 stands before its parent: " @ listOrder(Forced));
   check(Forced.saveScene("sceneTest/forced.bin"), "the forced scene is saved");
   new z2dSceneGraph(ForcedLoaded);
   check(ForcedLoaded.loadScene("sceneTest/forced.bin"), "the forced scene loads");
   $forcedLoadedL1 = sceneObjectOfLayer(ForcedLoaded, 1);
   afterTicks(ForcedLoaded, forceTicked);
}

function forceTicked()
{
   check(Forced.getSceneTime() == ForcedLoaded.getSceneTime(), "the two scenes ticked alike");
   check($forcedL1.Position $= $forcedLoadedL1.Position && $forcedL1.Position !$= "10.000 1.000",
      "L1 moves in the loaded scene as in the scene saved: " @ $forcedLoadedL1.Position @ " against " @
      $forcedL1.Position);
   Forced.delete();
   ForcedLoaded.delete();
   startLevelScript();
}

//------------------------------------------------------------------------------
// The level script. The crate is paused, so the level stands still once the
// wheel has followed it for a tick; the script form is compared in that state.

function startLevelScript()
{
   buildLevel();
   schedule(100, 0, saveLevelScript);
}

function saveLevelScript()
{
   $scriptBefore = sceneSnapshot(Level, $scriptFields);
   check(Level.save("sceneTest/level.cs"), "the level script is written");
   Level.delete();
   check(!isObject(Crate), "the level is gone");
   $levelLoaded = "";
   exec("sceneTest/level.cs");
   check(isObject(Level) && isObject(Crate) && isObject(Wheel), "the level script makes the level again");
   check(!Wheel.getIsMounted(), "mounts wait for the post-load pass");
   Level.performPostInit();
   check(Wheel.getIsMounted() && trim(Crate.getMountedChildren()) $= Wheel.getId(), "the post-load pass mounts");
   check(Wheel.mountID $= "" && Wheel.mountToID $= "", "the mount ids are cleared");
   check($levelLoaded $= " Ground Crate Wheel", "onLevelLoaded for each object: " @ $levelLoaded);
   check(Crate.getBehaviorCount() == 1 && Crate.getBehavior(Bouncer).height == 7, "the behaviour comes back");
   schedule(100, 0, compareLevelScript);
}

function compareLevelScript()
{
   %diff = differences($scriptBefore, sceneSnapshot(Level, $scriptFields));
   check(%diff $= "", "the level script keeps every field: " @ %diff);
   Level.delete();
   quit();
}

startLayerTicks();
