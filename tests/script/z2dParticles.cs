// The particle script interface: every method of effects and emitters, the
// effect's persistent fields, argument forms and misuse, and an emitter
// written to a file and read back by the same name.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("z2dParticles: " @ %what);
}

function hasMethods(%object, %names)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
      check(%object.isMethod(getWord(%names, %i)), %object.getClassName() @ " has " @ getWord(%names, %i));
}

$graphMethods = "selectGraph addDataKey removeDataKey clearDataKeys setDataKeyValue getDataKey getDataKeyCount"
   SPC "getMinValue getMaxValue getMinTime getMaxTime getGraphValue setTimeRepeat getTimeRepeat setValueScale"
   SPC "getValueScale";

new z2dSceneGraph(World);
new z2dParticleEffect(Fx) { scenegraph = World; effectMode = "cycle"; effectTime = -3; useEffectCollisions = false; };
hasMethods(Fx, $graphMethods SPC "onLevelShutdown addEmitter removeEmitter clearEmitters getEmitterCount"
   SPC "findEmitterObject getEmitterObject moveEmitter playEffect stopEffect getIsEffectPlaying setEffectLifeMode"
   SPC "getEffectLifeMode setEffectCollisionStatus getEffectCollisionStatus moveEffectTo findParticlePeak"
   SPC "loadEffect saveEffect");
check(Fx.effectMode $= "CYCLE" && Fx.effectTime == 0, "the mode field reads its name; a negative time is 0");
check(!Fx.useEffectCollisions && !Fx.getEffectCollisionStatus(), "useEffectCollisions field");
check(Fx.effectFile $= "", "no effect file");

%e = Fx.addEmitter();
check(isObject(%e) && %e.getClassName() $= "z2dParticleEmitter", "addEmitter makes an emitter");
hasMethods(%e, $graphMethods SPC "getParentEffect setVisible setEmitterName setFixedAspect setFixedForceAngle"
   SPC "setParticleOrientationMode setAlignAngleOffset setAlignKeepAligned setRandomAngleOffset setRandomArc"
   SPC "setFixedAngleOffset setEmitterType setImageMap setAnimationName setPivotPoint setUseEffectEmission"
   SPC "setLinkEmissionRotation setIntenseParticles setSingleParticle setAttachPositionToEmitter"
   SPC "setAttachRotationToEmitter setFirstInFrontOrder setBlending getVisible getEmitterName getFixedAspect"
   SPC "getFixedForceAngle getParticleOrientation getParticleOrientationMode getAlignAngleOffset"
   SPC "getAlignKeepAligned getRandomAngleOffset getRandomArc getFixedAngleOffset getEmitterType"
   SPC "getImageMapNameFrame getAnimationName getPivotPoint getUseEffectEmission getLinkEmissionRotation"
   SPC "getIntenseParticles getSingleParticle getAttachPositionToEmitter getAttachRotationToEmitter"
   SPC "getFirstInFrontOrder getUsingAnimation getBlending loadEmitter saveEmitter setEmitterCollisionStatus"
   SPC "getEffectCollisionStatus setFlipX setFlipY setInverseRotation");
check(%e.getParentEffect() == Fx.getId(), "parent effect");
check(%e.getEmitterName() $= "Emitter_1" && Fx.findEmitterObject("EMITTER_1") == %e, "named by the counter");
check(Fx.getEmitterObject(0) == %e && Fx.getEmitterObject(3) == 0, "emitter by index");
check(%e.getImageMapNameFrame() $= " 0" && %e.getAnimationName() $= "", "no picture yet");
check(!%e.setAnimationName(NoSuchAnimation) && !%e.getUsingAnimation(), "an unknown animation changes nothing");
check(%e.getBlending() $= "1 SRC_ALPHA ONE_MINUS_SRC_ALPHA", "default blending");
%e.setFixedForceAngle(90);
check(%e.getFixedForceAngle() == 90, "fixed-force angle");

// Life modes from script.
Fx.setEffectLifeMode(KILL);
check(Fx.getEffectLifeMode() $= "CYCLE 0.000000", "KILL without a time changes nothing");
Fx.setEffectLifeMode(STOP);
check(getWord(Fx.getEffectLifeMode(), 0) $= "STOP", "STOP without a time keeps the stored time");
Fx.setEffectLifeMode(infinite, 5);
check(Fx.getEffectLifeMode() $= "INFINITE 0.000000", "INFINITE stores time 0");

// Graph editing on the emitter.
%e.selectGraph(particlelife_base);
check(%e.getDataKeyCount() == 1 && %e.getMaxValue() == 1000 && %e.getMinTime() == 0, "graph bounds");
check(%e.addDataKey(10, 4) == 1 && %e.getGraphValue(5) == 3, "a key and interpolation");
check(%e.setDataKeyValue(1, 6) && getWord(%e.getDataKey(1), 1) == 6, "key value");
check(%e.removeDataKey(1) && !%e.removeDataKey(0), "removing keys");
check(%e.setTimeRepeat(2) && %e.getTimeRepeat() == 2 && %e.setValueScale(0.5) && %e.getValueScale() == 0.5,
   "repeat and scale");
check(%e.clearDataKeys() && %e.getDataKeyCount() == 1, "clear keys");
%e.setValueScale(1);

// Playing, peaks and stopping.
check(Fx.playEffect() && Fx.getIsEffectPlaying(), "plays");
%peak = Fx.moveEffectTo(3, 0.1);
check(getWord(%peak, 0) $= "true" && getWord(%peak, 1) >= 19, "moveEffectTo reaches the default peak: " @ %peak);
Fx.stopEffect(false);
check(!Fx.getIsEffectPlaying(), "stopped at once");

// An emitter file written and read back by the same name.
%e.setEmitterName(sparks);
%e.setPivotPoint(0, 1);
check(%e.saveEmitter("effects/sparks.emt"), "emitter saved");
%other = Fx.addEmitter();
check(%other.loadEmitter("effects/sparks.emt"), "emitter loaded by the same name");
check(%other.getEmitterName() $= "sparks" && %other.getPivotPoint() $= "0.000000 1.000000", "loaded settings");
check(!%other.loadEmitter("effects/none.emt"), "a missing file is refused");
check(!Fx.loadEffect("effects/sparks.emt"), "an emitter file is no effect file");
check(Fx.getEmitterCount() == 2 && isObject(%other), "a file refused at its first block changes nothing");

%lone = new z2dParticleEffect();
check(!%lone.playEffect() && !%lone.saveEffect("effects/lone.eff"), "an effect without emitters or scene");
%lone.delete();

Fx.removeEmitter(%other);
check(Fx.getEmitterCount() == 1 && !isObject(%other), "removed and deleted");
Fx.delete();
check(!isObject(%e), "the effect deletes its emitters");
World.delete();
quit();
