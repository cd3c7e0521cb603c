// A fountain of sparks for the sample scene: one particle effect with one
// emitter drawing spark.png (a white four-pointed star fading out to its rim,
// drawn by demo/art/makeArt.py) additively. The sparks leave upwards in a
// narrow cone, fall back under a fixed force, shrink and turn from white
// through yellow to red as they fade.
//
// exec this file, then createDemoSparks(%scene, %position) returns the playing
// effect.

if (!isObject(DemoSparkMap))
   new z2dImageMapDatablock(DemoSparkMap)
   {
      imageName = "./spark";
      imageMode = FULL;
   };

function setDemoGraph(%target, %graph, %keys)
{
   %target.selectGraph(%graph);
   for (%i = 0; %i < getWordCount(%keys); %i += 2)
      %target.addDataKey(getWord(%keys, %i), getWord(%keys, %i + 1));
}

function createDemoSparks(%scene, %position)
{
   %effect = new z2dParticleEffect()
   {
      scenegraph = %scene;
      Position = %position;
      Size = "4 2";
   };
   %effect.setEffectLifeMode(INFINITE);

   %emitter = %effect.addEmitter();
   %emitter.setEmitterName(sparks);
   %emitter.setImageMap(DemoSparkMap);
   %emitter.setIntenseParticles(true);
   %emitter.setEmitterType(LINEX);
   %emitter.setUseEffectEmission(false);
   %emitter.setFixedForceAngle(180);
   setDemoGraph(%emitter, quantity_base, "0 60");
   setDemoGraph(%emitter, particlelife_base, "0 1.2");
   setDemoGraph(%emitter, particlelife_var, "0 0.8");
   setDemoGraph(%emitter, sizex_base, "0 3.5");
   setDemoGraph(%emitter, sizex_var, "0 1");
   setDemoGraph(%emitter, sizex_life, "0 1 1 0.3");
   setDemoGraph(%emitter, speed_base, "0 1");
   setDemoGraph(%emitter, emissionforce_base, "0 30");
   setDemoGraph(%emitter, emissionforce_var, "0 12");
   setDemoGraph(%emitter, emissionarc_base, "0 40");
   setDemoGraph(%emitter, fixedforce_base, "0 45");
   setDemoGraph(%emitter, green_life, "0 1 0.5 0.8 1 0.2");
   setDemoGraph(%emitter, blue_life, "0 0.8 0.3 0");
   setDemoGraph(%emitter, visibility_life, "0 1 0.7 0.8 1 0");

   %effect.playEffect();
   return %effect;
}
