// Particle effects: onStopEffect from every place that stops a playing
// effect, deleting the effect itself (its emitters go with it), changing its
// emitters, or deleting its scene.

// A playing effect with one emitter in the scene CbW. An effect's emitters go
// with it at once, even when it is deleted from its own callback.
function cbEffect(%class)
{
   if (!isObject(CbW))
      new z2dSceneGraph(CbW);
   new z2dParticleEffect(CbFx) { class = %class; scenegraph = CbW; };
   $cb::emitter = CbFx.addEmitter();
   CbFx.playEffect();
   $cb::doomed = "CbFx CbW";
}
function CbFxSelf::onStopEffect(%this) { %this.delete(); }
function CbFxClear::onStopEffect(%this) { if ($cb::clearOnStop) %this.clearEmitters(); }
function CbFxScene::onStopEffect(%this) { %this.getSceneGraph().delete(); }

cbRow("particles", "an effect deleting itself in onStopEffect of stopEffect()",
   "cbEffect(CbFxSelf); CbFx.stopEffect(false); $cb::gone = !isObject($cb::emitter);",
   "$cb::gone && !isObject(CbFx)");
cbRow("particles", "an effect deleting itself in onStopEffect of addEmitter(): no emitter is made",
   "cbEffect(CbFxSelf); $cb::added = CbFx.addEmitter();",
   "$cb::added == 0 && !isObject(CbFx) && !isObject($cb::emitter)");
cbRow("particles", "an effect deleting itself in onStopEffect of removeEmitter()",
   "cbEffect(CbFxSelf); CbFx.removeEmitter($cb::emitter); $cb::gone = !isObject($cb::emitter);",
   "$cb::gone && !isObject(CbFx)");
cbRow("particles", "an effect clearing its emitters in onStopEffect of removeEmitter()",
   "cbEffect(CbFxClear); CbFx.addEmitter(); CbFx.playEffect(); $cb::clearOnStop = true;"
   @ "CbFx.removeEmitter($cb::emitter); $cb::clearOnStop = false;",
   "isObject(CbFx) && CbFx.getEmitterCount() == 0 && !isObject($cb::emitter)");
cbRow("particles", "an effect deleting itself in onStopEffect of saveEffect()",
   "cbEffect(CbFxSelf); $cb::saved = CbFx.saveEffect(\"callbackDeletion/cb.eff\");",
   "!$cb::saved && !isObject(CbFx) && !isObject($cb::emitter)");
cbRow("particles", "an effect deleting itself in onStopEffect of its emitter's saveEmitter()",
   "cbEffect(CbFxSelf); $cb::saved = $cb::emitter.saveEmitter(\"callbackDeletion/cb.emt\");",
   "!$cb::saved && !isObject(CbFx) && !isObject($cb::emitter)");
cbRow("particles", "an effect deleting itself in onStopEffect of loadEffect()",
   "cbEffect(\"\"); CbFx.stopEffect(false); CbFx.saveEffect(\"callbackDeletion/cb.eff\"); CbFx.delete();"
   @ "cbEffect(CbFxSelf); $cb::loaded = CbFx.loadEffect(\"callbackDeletion/cb.eff\");",
   "!$cb::loaded && !isObject(CbFx) && !isObject($cb::emitter)");
cbRow("particles", "an effect deleting itself in onStopEffect when its life ends",
   "cbEffect(CbFxSelf); CbFx.setEffectLifeMode(KILL, 0.05);",
   "!isObject($cb::emitter)", "!isObject(CbFx)");
cbRow("particles", "an effect deleting its scene in onStopEffect when its life ends",
   "cbEffect(CbFxScene); CbFx.setEffectLifeMode(STOP, 0.05);",
   "!isObject(CbFx) && !isObject($cb::emitter)", "!isObject(CbW)");
