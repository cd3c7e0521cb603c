// BeMask on a scene of a mask, a texture object and a prototype: copies of
// the texture placed at the nearest repeat, the render stage bound by link,
// the set-up at level load (also after the layer table is rebuilt) and the
// copies made for a prototype.
#include "gameTestEnvironment.h"

#include <cmath>

#include "game/behaviors/beMask.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "game/gameMath.h"
#include "game/scriptGlobals.h"

using namespace gametest;

namespace
{
class MaskTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("$calls = \"\";"
           "function z2dSceneObject::addDependentBehavior(%this, %name)"
           "{ $calls = $calls @ \"dep:\" @ %name @ \" \"; %b = %name.createInstance(); %this.addBehavior(%b); return "
           "%b; }"
           "function z2dSceneObject::setupMountWithOffset(%this, %owner, %a, %b, %c)"
           "{ $calls = $calls @ \"setup:\" @ (%owner == Mask.getId()) @ %a @ %b @ %c @ \" \"; }"
           "function z2dSceneObject::mountWithOffset(%this) { $calls = $calls @ \"mount \"; }"
           "function z2dSceneObject::setTexture(%this, %copy, %flag) { $texture = %copy SPC %flag; }"
           "function copyBehaviorFields(%name, %from, %to) { $calls = $calls @ \"copy:\" @ %name @ \" \"; }"
           "function BeMask::initMaskLayer(%this) { $calls = $calls @ \"init \"; }"
           "function BeMask::enableMask(%this, %on) { $calls = $calls @ \"enable:\" @ %on @ \" \"; }"
           "function BeTexture::getRotationOffset(%this) { return 30; }"
           "new BeMaskTemplate(BeMask);"
           "new BehaviorTemplate(BeTexture); new BehaviorTemplate(BeMountWithOffset);"
           "new BehaviorTemplate(BeDontCollide); new BehaviorTemplate(BePulsatingObject);"
           "new ScriptGlobals(Globals); Globals.updateLayerData();"
           "new z2dSceneGraph(World);"
           "new z2dSceneObject(Texture) { scenegraph = World; Size = \"10 10\"; };"
           "Texture.addBehavior(BeTexture.createInstance());"
           "new z2dStaticSprite(Mask) { scenegraph = World; Size = \"4 4\"; };"
           "$m = BeMask.createInstance(); Mask.addBehavior($m); $m.textureObject = Texture;");
      mask = dynamic_cast<BeMaskInstance*>(Sim::lookupObject(eval("return $m;").c_str()));
      ASSERT_NE(mask, nullptr);
   }
   static z2dSceneObject* object(const std::string& nameOrId)
   {
      return dynamic_cast<z2dSceneObject*>(Sim::lookupObject(nameOrId.c_str()));
   }
   BeMaskInstance* mask = nullptr;
};

TEST_F(MaskTest, CloneTextureMovesTheCopyByWholeTilesToTheNearestPlace)
{
   const struct
   {
      const char* owner;
      float rotation;
      z2dVector expected;
   } cases[] = {
       {"23 -16", 0.0f, z2dVector(20.0f, -20.0f)},
       // r.x = 6 is more than half a tile: one tile further, r = -4.
       {"26 0", 0.0f, z2dVector(30.0f, 0.0f)},
       {"-4 4", 0.0f, z2dVector(0.0f, 0.0f)},
       // A turned texture repeats along its own axes.
       {"3 23", 90.0f, z2dVector(0.0f, 20.0f)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.owner);
      eval(std::string("$calls = \"\"; Mask.Position = \"") + c.owner +
           "\"; Texture.Rotation = " + std::to_string(c.rotation) + ";");
      z2dSceneObject* copy = mask->cloneTexture(false);
      ASSERT_NE(copy, nullptr);
      EXPECT_NEAR(copy->getPosition().x, c.expected.x, 1e-3f);
      EXPECT_NEAR(copy->getPosition().y, c.expected.y, 1e-3f);
      EXPECT_EQ(copy->getName(), nullptr);
      EXPECT_TRUE(copy->isEnabled());
      EXPECT_NE(copy->findBehavior(StringTable_insert("BeTexture")), nullptr);
      EXPECT_EQ(eval("return $calls;"), "dep:BeMountWithOffset setup:1011 mount ");
      EXPECT_EQ(eval("return $texture;"), std::string(copy->getIdText()) + " 1");
   }
   // With "true" the copy is set up but not mounted.
   eval("$calls = \"\"; $m.cloneTexture(true);");
   EXPECT_EQ(eval("return $calls;"), "dep:BeMountWithOffset setup:1011 ");
   // Without a texture object there is nothing to copy.
   eval("$calls = \"\"; $m.textureObject = \"\"; $m.cloneTexture();");
   EXPECT_EQ(eval("return $calls;"), "");
}

TEST_F(MaskTest, LinkBindsStageZeroOnlyOfSprites)
{
   eval("Texture.trackMaskFlip = 1; $m.usePositive = true; $m.useMaskRotationForTexture = true; $m.link();");
   auto* sprite = dynamic_cast<z2dStaticSprite*>(object("Mask"));
   ASSERT_NE(sprite, nullptr);
   z2dSpriteStages& stages = sprite->getStages();
   EXPECT_EQ(stages.getTextureObject(0), object("Texture"));
   EXPECT_TRUE(stages.getEnabled(0));
   EXPECT_TRUE(stages.getRepeat(0));
   EXPECT_TRUE(stages.getTransformTexture());
   EXPECT_TRUE(stages.getUsePositive());
   EXPECT_FLOAT_EQ(sprite->getMaskRotationOffset(), 30.0f);
   EXPECT_TRUE(sprite->getUseMaskRotation());

   // An owner without render stages gets only the mask rotation.
   eval("new z2dTextObject(Label) { scenegraph = World; };"
        "$t = BeMask.createInstance(); Label.addBehavior($t); $t.textureObject = Texture;"
        "$t.useMaskRotationForTexture = true; $t.link();");
   EXPECT_FLOAT_EQ(object("Label")->getMaskRotationOffset(), 30.0f);
   EXPECT_TRUE(object("Label")->getUseMaskRotation());

   // Only parallaxing: link does nothing at all.
   eval("new z2dStaticSprite(Quiet) { scenegraph = World; };"
        "$q = BeMask.createInstance(); Quiet.addBehavior($q); $q.textureObject = Texture;"
        "$q.useOnlyParallaxing = true; $q.link();");
   EXPECT_EQ(dynamic_cast<z2dStaticSprite*>(object("Quiet"))->getStages().getTextureObject(0), nullptr);

   // Missing texture object, or one without a texture behaviour: a warning and nothing bound.
   eval("$q.useOnlyParallaxing = false; $q.textureObject = Nowhere; $q.link();");
   EXPECT_EQ(countLines("Mask: texture object with invalid image/animation: Nowhere"), 1);
   eval("new z2dSceneObject(Bare) { scenegraph = World; }; $q.textureObject = Bare; $q.link();");
   EXPECT_EQ(countLines("Texture Object without texture behavior: " + eval("return Bare.getId();") + " Bare"), 1);
   EXPECT_EQ(dynamic_cast<z2dStaticSprite*>(object("Quiet"))->getStages().getTextureObject(0), nullptr);
}

TEST_F(MaskTest, LevelLoadSubscribesAndSwitchesLayersByTheLayerRecord)
{
   const struct
   {
      const char* layer;
      const char* layersSetting;
      bool subscribed;
      const char* calls;
   } cases[] = {
       {"main", "0", true, "dep:BeDontCollide init enable:0 "},
       {"main", "1", true, "dep:BeDontCollide init "},
       {"background_paper", "0", false, "dep:BeDontCollide init "},
       {"noSuchLayer", "0", false, "dep:BeDontCollide init "},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.layer) + " " + c.layersSetting);
      eval(std::string("$calls = \"\"; $settings::Performance::Layers = ") + c.layersSetting +
           "; $x = BeMask.createInstance(); Mask.addBehavior($x); $x.textureObject = Texture;"
           "$x.layer = \"" +
           c.layer +
           "\";"
           // The table is rebuilt after the layer was named: the mask finds its record again.
           "Globals.updateLayerData(); $x.onLevelLoadFinished10();");
      EXPECT_EQ(eval("return $calls;"), c.calls);
      EXPECT_EQ(eval("return isObject(onShowParalaxLayers) && onShowParalaxLayers.isMember($x) &&"
                     " onHideParalaxLayers.isMember($x);"),
                c.subscribed ? "1" : "0");
      eval("Mask.removeBehavior($x);");
   }
   auto* fresh = dynamic_cast<BeMaskInstance*>(Sim::lookupObject(eval("return BeMask.createInstance();").c_str()));
   ASSERT_NE(fresh, nullptr);
   EXPECT_EQ(eval("return " + std::string(fresh->getIdText()) + ".layer;"), "main");
   fresh->deleteFromSim();
   // Without a hub object (or after its table is cleared) there is no record.
   eval("$x = BeMask.createInstance(); $x.layer = main; $x.dontCollide = false;");
   eval("Globals.delete(); $calls = \"\"; Mask.addBehavior($x); $x.onLevelLoadFinished10();");
   EXPECT_EQ(eval("return $calls;"), "init ");
}

TEST_F(MaskTest, PrototypeCopiesScaleAndMountTheTexture)
{
   // The prototype is twice as wide as the mask and as high: k = max(0.5, 1) = 1.
   eval("new z2dSceneObject(Proto) { scenegraph = World; Size = \"8 4\"; Position = \"100 0\"; Rotation = 10; };"
        "new z2dSceneObject(ProtoTexture) { scenegraph = World; Size = \"6 6\"; Position = \"102 1\"; };"
        "ProtoTexture.addBehavior(BeTexture.createInstance());"
        "Proto.textureObject = ProtoTexture;"
        "Proto.addBehavior(BePulsatingObject.createInstance());"
        "Mask.Position = \"0 0\"; Mask.Rotation = 40;"
        "$m.protoObject = Proto; $calls = \"\"; $m.applyProtoObject();");
   z2dSceneObject* copy = mask->getTextureObject();
   ASSERT_NE(copy, nullptr);
   EXPECT_NE(copy, object("ProtoTexture"));
   EXPECT_EQ(eval("return Mask.textureObject;"), copy->getIdText());
   EXPECT_EQ(eval("return $m.textureObject;"), copy->getIdText());
   EXPECT_NEAR(copy->getSize().x, 6.0f, 1e-4f);
   EXPECT_NEAR(copy->getPosition().x, 2.0f, 1e-4f);
   EXPECT_NEAR(copy->getPosition().y, 1.0f, 1e-4f);
   EXPECT_FALSE(copy->isMounted());
   EXPECT_EQ(eval("return $calls;"), "dep:BePulsatingObject copy:BePulsatingObject ");

   // Tracking the angle turns the offset by the rotation difference (30 degrees)
   // and, for a texture mounted on the prototype, mounts the copy on the mask.
   eval("ProtoTexture.mount(Proto, \"0.5 0.5\", 0, false, true, true, false);"
        "Mask.Size = \"16 4\"; $m.trackTextureAngle = true; $m.applyProtoObject();");
   copy = mask->getTextureObject();
   ASSERT_NE(copy, nullptr);
   EXPECT_NEAR(copy->getSize().x, 12.0f, 1e-4f);
   const z2dVector source = object("ProtoTexture")->getPosition() - object("Proto")->getPosition();
   z2dVector v = source * 2.0f;
   const float w = GameMath::shortestAngleDifference(10.0f, 40.0f);
   EXPECT_NEAR(std::fabs(w), 30.0f, 1e-4f);
   v.rotateReverse(-w);
   EXPECT_NEAR(copy->getPosition().x, v.x, 1e-3f);
   EXPECT_NEAR(copy->getPosition().y, v.y, 1e-3f);
   EXPECT_EQ(copy->getMountParent(), object("Mask"));

   // A prototype whose texture object is missing warns and changes nothing.
   eval("Proto.textureObject = \"\"; $m.applyProtoObject();");
   EXPECT_EQ(countLines("Prototype Mask without valid Texture Object!"), 1);
   EXPECT_EQ(mask->getTextureObject(), copy);
}
} // namespace
