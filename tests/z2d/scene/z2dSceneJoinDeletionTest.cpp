// Scene objects whose callbacks delete them, or the object they are copied
// from, while they join a scene or are cloned: the scene and the script go on,
// and nothing holds what went.
#include <gtest/gtest.h>

#include <string>

#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::Z2DFixture;

TEST_F(Z2DFixture, SceneObjectsDeletedAsTheyJoinOrAreClonedLeaveTheSceneRunning)
{
   struct Case
   {
      const char* what;
      /// Callbacks of the class K, armed by $armed; $n counts its onAdd calls.
      const char* callbacks;
      /// Run with the scene S; sets $v to a new object's id, or leaves it "".
      const char* script;
      /// Whether $v names an object afterwards, whether O exists, and how
      /// many objects S gained.
      bool valueExists;
      bool sourceExists;
      S32 sceneObjects;
   };
   const Case cases[] = {
       {"an object deleted by its first update as it joins", "function K::onUpdate(%this) { %this.delete(); }",
        "new z2dSceneObject(O) { class = K; }; O.enableUpdateCallback(); S.addToScene(O);", false, false, 0},
       {"the same through the set's add", "function K::onUpdate(%this) { %this.delete(); }",
        "new z2dSceneObject(O) { class = K; }; O.enableUpdateCallback(); S.add(O);", false, false, 0},
       {"a new object deleting itself in onAdd", "function K::onAdd(%this) { if ($armed) %this.delete(); }",
        "$armed = 1; $v = new z2dSceneObject(O) { class = K; scenegraph = S; };", false, false, 0},
       {"a clone deleting itself once its state is copied",
        "function K::onAdd(%this) { if ($armed) { $n++; if ($n == 2) %this.delete(); } }",
        "new z2dSceneObject(O) { class = K; scenegraph = S; }; $armed = 1; $v = O.cloneWithBehaviors();", false, true,
        1},
       {"a particle effect clone deleting itself once its state is copied",
        "function K::onAdd(%this) { if ($armed) { $n++; if ($n == 2) %this.delete(); } }",
        "new z2dParticleEffect(O) { class = K; scenegraph = S; }; O.addEmitter(); $armed = 1;"
        "$v = O.cloneWithBehaviors();",
        false, true, 1},
       {"a clone deleting the object it is cloned from",
        "function K::onAdd(%this) { if ($armed) { $n++; if ($n == 1) O.delete(); } }",
        "new z2dSceneObject(O) { class = K; scenegraph = S; }; $armed = 1; $v = O.cloneWithBehaviors();", true, false,
        1},
   };

   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      eval("function K::onUpdate(%this) {} function K::onAdd(%this) {}");
      eval(c.callbacks);
      eval("$armed = 0; $n = 0; $v = \"\"; $after = \"\"; new z2dSceneGraph(S);");
      const S32 before = std::stoi(eval("return S.getSceneObjectCount();"));
      eval(std::string(c.script) + " $after = \"ran\";");

      EXPECT_EQ(eval("return $after;"), "ran");
      EXPECT_EQ(eval("return isObject($v);"), c.valueExists ? "1" : "0");
      EXPECT_EQ(eval("return isObject(O);"), c.sourceExists ? "1" : "0");
      EXPECT_EQ(std::stoi(eval("return S.getSceneObjectCount();")) - before, c.sceneObjects);

      eval("$armed = 0; if (isObject($v)) $v.delete(); if (isObject(O)) O.delete(); S.delete();");
   }
}
