// Graph fields, particle emission and update with a fixed seed, the effect's
// life modes and run-ahead, particle collisions, the effect and emitter
// blocks against golden files made by tests/data/z2d/makeParticleGoldens.py,
// effect files, and the safe forms of loading and ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Z2D/particles/z2dGraphField.h"
#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/particles/z2dParticleEmitter.h"
#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "math/mRandom.h"
#include "platform/platform.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::sawLine;

namespace
{
//------------------------------------------------------------------------------
// Graph fields

TEST(Z2DGraphFieldTest, BoundsAreCorrectedAndKeysReset)
{
   // Each row gives the four arguments of setBounds, the four values the graph must hold
   // afterwards and the log text of the correction, or null when the bounds are accepted
   // unchanged.
   struct Case
   {
      F32 maxTime, minValue, maxValue, defaultValue;
      F32 wantMaxTime, wantMin, wantMax, wantDefault;
      const char* message;
   };
   // The rows take one correction each. Equal limits of 5 and 5 are widened to 5 and 5.001, limits
   // of 100 and 0 are swapped, a maximum time of 0 becomes 1, and a default of 7 outside 0 to 1
   // falls to 0.
   const Case cases[] = {
       {1000, 0, 100, 1, 1000, 0, 100, 1, nullptr},
       {1000, 5, 5, 5, 1000, 5, 5.001f, 5, "Value Range has no scale! (minValue:5.000000 / maxValue:5.000000)"},
       {1000, 100, 0, 50, 1000, 0, 100, 50, "Value Range is not normalised! (minValue:100.000000 / maxValue:0.000000)"},
       {0, 0, 1, 0.5f, 1, 0, 1, 0.5f, "Max Time is not valid! (maxTime:0.000000"},
       {10, 0, 1, 7, 10, 0, 1, 0,
        "Default Value is out of range! (minValue:0.000000 / maxValue:1.000000 / "
        "defaultValue:7.000000)"},
   };
   for (const Case& c : cases)
   {
      // The log is emptied for each row, so a message from the row before can neither satisfy
      // sawLine nor spoil the check that a valid row logs nothing.
      z2dtest::lines().clear();
      z2dGraphField graph;
      // Added before the bounds are set, so that the count of 1 below shows setBounds dropping
      // earlier keys instead of putting its default beside them.
      graph.addDataKey(0.5f, 3.0f);
      graph.setBounds(c.maxTime, c.minValue, c.maxValue, c.defaultValue);
      EXPECT_FLOAT_EQ(graph.getMaxTime(), c.wantMaxTime);
      EXPECT_FLOAT_EQ(graph.getMinValue(), c.wantMin);
      EXPECT_FLOAT_EQ(graph.getMaxValue(), c.wantMax);
      ASSERT_EQ(graph.getDataKeyCount(), 1u) << "setBounds leaves the single default key";
      EXPECT_FLOAT_EQ(graph.getDataKeyValue(0), c.wantDefault);
      // With one key the curve is flat, so times before, at and far past the maximum time all give
      // the default value.
      for (F32 t : {0.0f, 1.0f, 500.0f, 5000.0f})
         EXPECT_FLOAT_EQ(graph.getGraphValue(t), c.wantDefault);
      // A correction is reported as well as made; valid bounds must leave the log empty.
      if (c.message)
         EXPECT_TRUE(sawLine(std::string("z2dGraphField::setBounds() - ") + c.message)) << c.message;
      else
         EXPECT_TRUE(z2dtest::lines().empty());
   }
}

// Two keys, 0 at time 0 and 10 at time 1000, make a straight ramp whose values are easy to work
// out by hand. The repeat and the scale are then laid over the same ramp.
TEST(Z2DGraphFieldTest, InterpolatesRepeatsAndScales)
{
   z2dGraphField graph;
   graph.setBounds(1000, 0, 100, 0);
   // The result is the index of the new key. It is 1 because setBounds has already put the default
   // key at index 0.
   ASSERT_EQ(graph.addDataKey(1000, 10), 1);
   struct Probe
   {
      F32 time, value;
   };
   // Halfway through the ramp gives 5 and a quarter gives 2.5. Times outside the keys take the
   // nearest end: 2000 gives the last value, 10, and -3 gives the first, 0.
   for (const Probe& p : {Probe{500, 5}, Probe{2000, 10}, Probe{-3, 0}, Probe{1000, 10}, Probe{250, 2.5f}})
      EXPECT_NEAR(graph.getGraphValue(p.time), p.value, 1e-4) << "t=" << p.time;

   // A repeat of 1 means one extra play, so the ramp runs twice within the 1000 units. Time 499.99
   // reads the curve at 999.98, just under 10, while 500.01 has wrapped round to 0.02 and reads
   // almost 0.
   ASSERT_TRUE(graph.setTimeRepeat(1));
   EXPECT_FLOAT_EQ(graph.getTimeRepeat(), 1.0f);
   EXPECT_NEAR(graph.getGraphValue(499.99f), 10.0f, 0.01f);
   EXPECT_LT(graph.getGraphValue(500.01f), 0.01f) << "the second play starts over";
   EXPECT_FALSE(graph.setTimeRepeat(-1));
   EXPECT_TRUE(sawLine("z2dGraphField::setTimeRepeat() - Invalid Time Repeat! (-1.000000)"));

   // The scale multiplies the interpolated value, and the repeat set above still applies: time 250
   // reads the curve at 500, which gives 5, and the scale of 2 makes it 10.
   ASSERT_TRUE(graph.setValueScale(2));
   EXPECT_NEAR(graph.getGraphValue(250), 10.0f, 1e-3);
   // A negative scale is refused and the earlier scale of 2 stays in force.
   EXPECT_FALSE(graph.setValueScale(-0.5f));
   EXPECT_FLOAT_EQ(graph.getValueScale(), 2.0f);
}

// Follows one key list through insertions, refusals and removals. The index returned by each call
// depends on the keys left by the calls before it, so the order of these lines matters.
TEST(Z2DGraphFieldTest, KeysInsertReplaceAndRefuse)
{
   z2dGraphField graph;
   // Leaves the default key of value 1 at time 0, which holds index 0 while the next keys go in
   // behind it.
   graph.setBounds(10, 0, 100, 1);
   EXPECT_EQ(graph.addDataKey(5, 50), 1);
   EXPECT_EQ(graph.addDataKey(2, 20), 1) << "inserted before the later key";
   // The list stays sorted by time. The key at 2 took index 1 and pushed the key at 5 to index 2,
   // so changing the value at 5 reports index 2 and the count stays at 3.
   EXPECT_EQ(graph.addDataKey(5, 55), 2) << "an existing time takes the new value";
   EXPECT_EQ(graph.getDataKeyCount(), 3u);
   EXPECT_FLOAT_EQ(graph.getDataKeyValue(2), 55);
   // Time 11 lies past the maximum of 10, and -1 is the result for a refused key.
   EXPECT_EQ(graph.addDataKey(11, 1), -1);
   EXPECT_TRUE(sawLine("z2dGraphField::addDataKey() - Time is out of bounds! (time:11.000000)"));
   // The key goes in front of the one at time 0, so the list now holds the times -1, 0, 2 and 5.
   EXPECT_EQ(graph.addDataKey(-1, 7), 0) << "a time below 0 is not refused";

   EXPECT_FALSE(graph.removeDataKey(0));
   EXPECT_TRUE(sawLine("removeDataKey() - Cannot remove first Data-Key!"));
   // Four keys are present here, and the message names the highest valid index, 3, not the count.
   EXPECT_FALSE(graph.removeDataKey(9));
   EXPECT_TRUE(sawLine("removeDataKey() - Index out of range! (9 of 3)"));
   // The index is unsigned, so -1 wraps to the largest value and fails the range check; the
   // message prints it as signed again. The caller gets 0 for the time.
   EXPECT_FLOAT_EQ(graph.getDataKeyTime(U32(-1)), 0.0f);
   EXPECT_TRUE(sawLine("getDataKeyTime() - Index out of range! (-1 of 3)"));
   // Index 4 is the first one past the end of the four keys.
   EXPECT_FALSE(graph.setDataKeyValue(4, 1));
   // Takes out the key at time 0, which now sits at index 1, and leaves -1, 2 and 5. Index 0 alone
   // is protected, whatever time it holds.
   EXPECT_TRUE(graph.removeDataKey(1));
   EXPECT_EQ(graph.getDataKeyCount(), 3u);

   // Clearing puts back the single default key with the value given to setBounds, here 1.
   graph.clearDataKeys();
   EXPECT_EQ(graph.getDataKeyCount(), 1u);
   EXPECT_FLOAT_EQ(graph.getDataKeyValue(0), 1.0f);

   // The target starts with 9 at time 0 and 30 at time 3, and the source holds 1 at time 0 and 40
   // at time 4. The copy merges them: time 0 takes the source's 1, time 3 stays and time 4 is
   // added, which makes three keys.
   z2dGraphField copy;
   copy.setBounds(10, 0, 100, 9);
   copy.addDataKey(3, 30);
   graph.addDataKey(4, 40);
   graph.copyTo(copy);
   EXPECT_EQ(copy.getDataKeyCount(), 3u) << "copying keeps the target's other keys";
   EXPECT_FLOAT_EQ(copy.getDataKeyValue(0), 1.0f);
}

//------------------------------------------------------------------------------
// Effects and emitters

class Z2DParticleTest : public z2dtest::Z2DFixture
{
 protected:
   // Made anew for each test in SetUp; makeEffect puts each effect into it.
   z2dSceneGraph* scene = nullptr;

   // The base fixture is set up first because makeScene builds on it. The fixed seed makes random
   // emission repeatable from run to run, whichever tests ran before.
   void SetUp() override
   {
      Z2DFixture::SetUp();
      scene = makeScene("ParticleScene");
      gSceneRandom.reseed(1234);
   }

   // Console variables outlive a single test, so the two preferences that tests here change are
   // cleared before the base fixture goes down.
   void TearDown() override
   {
      Con::setVariable("$pref::Z2D::particleEngineQuantityScale", "");
      Con::setVariable("$pref::Z2D::disableParticleInterpolation", "");
      Z2DFixture::TearDown();
   }

   // Builds an effect, registers it with or without a name, and puts it into the root group and
   // the scene. The result has no emitters, so playEffect refuses it until a test adds one.
   z2dParticleEffect* makeEffect(const z2dVector& position = z2dVector(0, 0), const z2dVector& size = z2dVector(10, 10),
                                 const char* name = nullptr, const char* scriptClass = nullptr)
   {
      z2dParticleEffect* effect = new z2dParticleEffect;
      // Set before the effect is registered, so that the object already carries its script class
      // when it enters the simulation.
      if (scriptClass)
         effect->setFieldText(StringTable_insert("class"), nullptr, scriptClass);
      effect->setSize(size);
      effect->setPosition(position);
      // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
      // function that returns a pointer.
      EXPECT_TRUE(name ? effect->addToSimNamed(name) : effect->addToSim());
      Sim::getRootGroup()->addObject(effect);
      scene->addToScene(effect, false);
      return effect;
   }

   /// Live particle positions, newest first.
   static std::vector<z2dVector> positions(z2dParticleEmitter& emitter)
   {
      std::vector<z2dVector> out;
      for (U32 n = 0; n < emitter.getActiveParticleCount(); n++)
         out.push_back(emitter.getParticle(n).position);
      return out;
   }
};

// Pins the names, graph counts and starting values of a new emitter, on which the numbers in the
// later tests rest: a life of 2 seconds, 10 particles a second and a full circle of emission.
TEST_F(Z2DParticleTest, FreshEmitterHasItsGraphsAndDefaults)
{
   z2dParticleEffect* effect = makeEffect();
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   ASSERT_NE(emitter, nullptr);
   EXPECT_STREQ(emitter->getEmitterName(), "Emitter_1");
   // Names without an explicit choice are numbered from 1 in the order in which the effect gains
   // its emitters.
   EXPECT_STREQ(effect->addEmitter(nullptr)->getEmitterName(), "Emitter_2");
   EXPECT_EQ(emitter->getParentEffect(), effect);
   ASSERT_EQ(emitter->getGraphList().size(), 32u);
   ASSERT_EQ(effect->getGraphList().size(), 15u);
   struct Default
   {
      const char* name;
      F32 value;
   };
   // One name is in capitals to show that findGraph ignores case.
   for (const Default& d : {Default{"particlelife_base", 2}, Default{"QUANTITY_BASE", 10},
                            Default{"emissionarc_base", 360}, Default{"visibility_life", 1}, Default{"spin_base", 0}})
   {
      z2dGraphField* graph = emitter->findGraph(d.name);
      ASSERT_NE(graph, nullptr) << d.name;
      EXPECT_EQ(graph->getDataKeyCount(), 1u);
      EXPECT_FLOAT_EQ(graph->getDataKeyValue(0), d.value) << d.name;
   }
   EXPECT_FLOAT_EQ(effect->findGraph("emissionforce_base")->getDataKeyValue(0), 5.0f);
   // Corners 0 and 2 are diagonal opposites of a unit square centred on the particle.
   EXPECT_EQ(emitter->getQuadCorner(0), z2dVector(-0.5f, -0.5f));
   EXPECT_EQ(emitter->getQuadCorner(2), z2dVector(0.5f, 0.5f));
}

// Steps the emitter directly instead of through the scene, so the number and length of the updates
// are exact.
TEST_F(Z2DParticleTest, DefaultEmitterEmitsOneThenTenPerSecond)
{
   z2dParticleEffect* effect = makeEffect();
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   ASSERT_TRUE(effect->playEffect(true));
   // At ten a second a step of 0.01 s earns only a tenth of a particle, so the one that appears
   // comes from the first update and not from the rate.
   emitter->integrateParticles(0, 0.01f, nullptr);
   EXPECT_EQ(emitter->getActiveParticleCount(), 1u) << "the first update emits one particle";
   // Ten per second with a life of 2 seconds: about 20 live once it settles.
   for (int i = 0; i < 300; i++)
      emitter->integrateParticles(0, 0.01f, nullptr);
   // Settled count is rate times life, 10 x 2 = 20, with one either way for where a birth or a
   // death falls within a step.
   EXPECT_GE(emitter->getActiveParticleCount(), 19u);
   EXPECT_LE(emitter->getActiveParticleCount(), 21u);

   // The same seed gives the same particles.
   gSceneRandom.reseed(77);
   effect->playEffect(true);
   // 50 steps of 0.02 s make one second, which gives ten particles. None reaches its life of 2
   // seconds, so the list holds all that were emitted.
   for (int i = 0; i < 50; i++)
      emitter->integrateParticles(0, 0.02f, nullptr);
   const std::vector<z2dVector> first = positions(*emitter);
   // The seed is set again before the effect restarts, so both runs draw the same numbers from
   // their first emission on. The positions can then be compared exactly, without a tolerance.
   gSceneRandom.reseed(77);
   effect->playEffect(true);
   for (int i = 0; i < 50; i++)
      emitter->integrateParticles(0, 0.02f, nullptr);
   EXPECT_EQ(positions(*emitter), first);
   ASSERT_EQ(first.size(), 10u);
   // Speed 10 and force 5 in any direction: each has moved 50 units a second.
   for (U32 n = 0; n < emitter->getActiveParticleCount(); n++)
      EXPECT_NEAR(emitter->getParticle(n).position.length(), 50.0f * emitter->getParticle(n).age, 1e-3);
}

TEST_F(Z2DParticleTest, ParticlesDyingOutOfOrderKeepTheirOwnFields)
{
   // Lives of 0.5 to 1.5 s: particles die between older ones, the survivors
   // close up, and the store runs out of room and grows many times over.
   z2dParticleEffect* effect = makeEffect();
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   // A key at time 0 replaces the default key, so this sets a constant rate of 200 a second.
   emitter->findGraph("quantity_base")->addDataKey(0, 200);
   emitter->findGraph("particlelife_base")->addDataKey(0, 1);
   // The variation is spread evenly about the base: 1 with a base of 1 gives lives from 0.5 to 1.5
   // seconds.
   emitter->findGraph("particlelife_var")->addDataKey(0, 1);
   // Together with the default key of 1 at time 0 this fades visibility in a straight line to 0 at
   // the end of life, which ties each particle's colour to its own age and life.
   emitter->findGraph("visibility_life")->addDataKey(1, 0);
   ASSERT_TRUE(effect->playEffect(true));
   U32 peak = 0;
   for (int step = 0; step < 300; step++)
   {
      emitter->integrateParticles(0, 0.01f, nullptr);
      const U32 count = emitter->getActiveParticleCount();
      // The peak is kept because the size of the store follows the largest count reached, not the
      // count left at the end.
      peak = std::max(peak, count);
      for (U32 n = 0; n < count; n++)
      {
         const z2dParticle& p = emitter->getParticle(n);
         ASSERT_LE(p.age, p.life);
         if (n > 0)
         {
            // Equal ages are allowed, since 200 a second in steps of 0.01 s puts about two births
            // into the same update.
            ASSERT_GE(p.age, emitter->getParticle(n - 1).age) << "newest first";
         }
         // The quad and the colour went wherever their particle went.
         const z2dVector* c = emitter->getParticleQuad(n).worldCorners;
         // The midpoint of two opposite corners is the quad's centre, which has to be the position
         // of the same particle. A quad left behind when the survivors close up would show here.
         ASSERT_NEAR((c[0].x + c[2].x) * 0.5f, p.position.x, 1e-3);
         ASSERT_NEAR((c[0].y + c[2].y) * 0.5f, p.position.y, 1e-3);
         // The colour must match this particle's own age: an age of 0.3 in a life of 1.2 leaves an
         // alpha of 0.75.
         ASSERT_NEAR(emitter->getParticleColour(n).alpha, 1.0f - p.age / p.life, 1e-4);
      }
   }
   // About 200 particles are live once births and deaths balance, 200 a second times a mean life
   // of 1 second, so 150 leaves room for chance.
   EXPECT_GT(peak, 150u);
   // The whole-number division rounds the peak up to full blocks: a peak of 201 gives 216 / 16 =
   // 13 blocks, or 208 records. The store keeps that size when the count falls.
   EXPECT_EQ(emitter->getAllocatedParticleCount(), (peak + 15) / 16 * 16) << "records come in blocks of 16";
}

// The count after one second is the rate times the quantity scale preference, except for the first
// particle and the upper limit of the graph.
TEST_F(Z2DParticleTest, EmissionRateTable)
{
   struct Case
   {
      const char* quantityScalePref;
      F32 quantity;
      U32 expected; // after 1 s in steps of 0.01 s
   };
   // With a scale of 0.5 a quantity of 10 gives 5 particles in the second. A scale of 0 still
   // leaves the one particle of the first update.
   const Case cases[] = {
       {"", 10, 10},
       {"0.5", 10, 5},
       {"0", 10, 1},     // the first emission ignores the rate
       {"", 5000, 1000}, // the rate is clamped to quantity_base's maximum of 1000
   };
   for (const Case& c : cases)
   {
      Con::setVariable("$pref::Z2D::particleEngineQuantityScale", c.quantityScalePref);
      z2dParticleEffect* effect = makeEffect();
      z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
      // Resets the graph to a default of 0 and a maximum of 1000, so the key added next is the
      // sole source of the rate and the limit is known.
      emitter->findGraph("quantity_base")->setBounds(1000, 0, 1000, 0);
      emitter->findGraph("quantity_base")->addDataKey(0, c.quantity);
      // A life of 100 seconds outlasts the run, so the live count equals the number emitted.
      emitter->findGraph("particlelife_base")->addDataKey(0, 100);
      ASSERT_TRUE(effect->playEffect(true));
      for (int i = 0; i < 100; i++)
         emitter->integrateParticles(0, 0.01f, nullptr);
      // A whole particle is due exactly on the last step; float sums may tip it either way.
      EXPECT_NEAR(F32(emitter->getActiveParticleCount()), F32(c.expected), c.expected > 1 ? 1.0f : 0.0f)
          << "quantity " << c.quantity << " scale '" << c.quantityScalePref << "'";
   }
}

// Reuses one effect for three setups. Each playEffect starts over, so particles of the setup
// before do not count in the next.
TEST_F(Z2DParticleTest, LifeSingleParticleAndLineEmission)
{
   // The centre lies away from the origin and the sides differ in length, so a mix-up of axes or
   // of local and world places would show in the line check.
   z2dParticleEffect* effect = makeEffect(z2dVector(100, 50), z2dVector(10, 4));
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   emitter->findGraph("particlelife_base")->addDataKey(0, 0);
   ASSERT_TRUE(effect->playEffect(true));
   emitter->integrateParticles(0, 0.1f, nullptr);
   EXPECT_EQ(emitter->getActiveParticleCount(), 1u);
   // A step of zero length adds no age and earns no new particle, yet the particle has reached its
   // life of 0 and goes.
   emitter->integrateParticles(0, 0.0f, nullptr);
   EXPECT_EQ(emitter->getActiveParticleCount(), 0u) << "a life of 0 dies at its first update";

   // A single particle stays where it was born and never dies of age.
   emitter->findGraph("particlelife_base")->addDataKey(0, 1);
   emitter->setSingleParticle(true);
   effect->playEffect(true);
   // 200 steps of 0.05 s are 10 seconds, ten times the life set above, and the emitter's default
   // speed is still in place.
   for (int i = 0; i < 200; i++)
      emitter->integrateParticles(0, 0.05f, nullptr);
   ASSERT_EQ(emitter->getActiveParticleCount(), 1u);
   EXPECT_EQ(emitter->getParticle(0).position, z2dVector(100, 50));
   emitter->setSingleParticle(false);

   // LINEX on a 10 x 4 effect turned by 90 degrees: a vertical line through its centre.
   effect->setRotation(90);
   emitter->mEmitterType = z2dParticleEmitter::LINEX;
   // Without speed the particles stay where they were emitted, so their positions trace the
   // emission line itself.
   emitter->findGraph("speed_base")->addDataKey(0, 0);
   emitter->findGraph("particlelife_base")->addDataKey(0, 100);
   effect->playEffect(true);
   // Five seconds at ten a second emit about 50 particles, enough to show a spread along the line.
   for (int i = 0; i < 100; i++)
      emitter->integrateParticles(0, 0.05f, nullptr);
   ASSERT_GT(emitter->getActiveParticleCount(), 20u);
   // The limits start reversed, so the first particle sets both.
   F32 lowest = 1e9f, highest = -1e9f;
   for (const z2dVector& p : positions(*emitter))
   {
      EXPECT_NEAR(p.x, 100.0f, 1e-3);
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
   }
   // The effect is 10 wide, so the turned line reaches 5 either side of the centre: from 45 to 55.
   // The height of 4 plays no part.
   EXPECT_GE(lowest, 45.0f - 1e-3f);
   EXPECT_LE(highest, 55.0f + 1e-3f);
   // Catches particles that all come from one point, which would pass the two limits above.
   EXPECT_GT(highest - lowest, 5.0f) << "spread along the line";
}

// Three effects run side by side through real scene ticks, each with a life of one second and a
// different mode, and are looked at twice: just after that second and once the old particles have
// died.
TEST_F(Z2DParticleTest, LifeModesThroughTheSceneTick)
{
   // The callback counts its calls in a global, so the test can tell one stop from several.
   eval("function StopProbe::onStopEffect(%this) { $stopCalls++; }");
   Con::setVariable("$stopCalls", "0");

   z2dParticleEffect* kill = makeEffect(z2dVector(0, 0), z2dVector(10, 10), "KillFx");
   kill->addEmitter(nullptr)->findGraph("particlelife_base")->addDataKey(0, 0.5f);
   kill->setEffectLifeMode(z2dParticleEffect::KILL, 1.0f);
   z2dParticleEffect* stop = makeEffect(z2dVector(0, 0), z2dVector(10, 10), "StopFx", "StopProbe");
   stop->addEmitter(nullptr)->findGraph("particlelife_base")->addDataKey(0, 0.5f);
   stop->setEffectLifeMode(z2dParticleEffect::STOP, 1.0f);
   z2dParticleEffect* cycle = makeEffect();
   // The particles live 5 seconds, so within this test a low count can only come from the restart
   // clearing them.
   cycle->addEmitter(nullptr)->findGraph("particlelife_base")->addDataKey(0, 5.0f);
   cycle->setEffectLifeMode(z2dParticleEffect::CYCLE, 1.0f);
   for (z2dParticleEffect* e : {kill, stop, cycle})
      ASSERT_TRUE(e->playEffect(true));

   runTicks(70); // 1.12 s: the modes have fired; the particles of 0.5 s still live
   // Waiting means the life is over but particles are still live; the effect ends once they are
   // gone.
   EXPECT_TRUE(kill->getWaiting());
   EXPECT_TRUE(stop->getWaiting());
   // At 1.12 s the effect restarted about 0.12 s ago, time for one or two new particles at ten a
   // second.
   EXPECT_LT(cycle->getEffectAge(), 0.2f) << "a cycle restarts its age";
   EXPECT_LT(cycle->getParticleCount(), 4u) << "and clears its particles";

   // Brings the time to about 2.08 s. The last particles of the other two effects were born near 1
   // s and lived 0.5 s, so both have finished.
   runTicks(60);
   // Looked up by name because the pointer kill is dead once the effect has deleted itself.
   EXPECT_EQ(Sim::lookupObject("KillFx"), nullptr) << "KILL deletes the effect when its particles are gone";
   ASSERT_NE(Sim::lookupObject("StopFx"), nullptr);
   EXPECT_FALSE(stop->getIsEffectPlaying());
   EXPECT_EQ(Con::getIntVariable("$stopCalls"), 1);
   EXPECT_TRUE(cycle->getIsEffectPlaying());
}

// moveEffectTo runs the emitters ahead and reports the largest particle count with its time;
// findParticlePeak looks for the peak under a limit. The refusals come first, each with its own
// message.
TEST_F(Z2DParticleTest, RunAheadFindsThePeak)
{
   z2dParticleEffect* effect = makeEffect();
   U32 count = 0;
   F32 time = 0;
   EXPECT_FALSE(effect->moveEffectTo(5, 0.1f, count, time));
   EXPECT_TRUE(sawLine("z2dParticleEffect::MoveEffectTo() - Cannot Play; no emitters!"));
   effect->addEmitter(nullptr);
   // The move of 0.05 s is shorter than one step of 0.1 s, so not even a single step fits.
   EXPECT_FALSE(effect->moveEffectTo(0.05f, 0.1f, count, time));
   EXPECT_TRUE(sawLine("z2dParticleEffect::MoveEffectTo() - Time-Step is invalid!"));
   EXPECT_FALSE(effect->moveEffectTo(-1, 0.1f, count, time));
   EXPECT_TRUE(sawLine("z2dParticleEffect::MoveEffectTo() - Move-Time is invalid!"));

   ASSERT_TRUE(effect->moveEffectTo(5, 0.1f, count, time));
   // Ten a second with a life of 2 seconds settles at 20, and the bounds allow for the extra first
   // particle and for rounding.
   EXPECT_GE(count, 20u);
   EXPECT_LE(count, 22u);
   EXPECT_GT(time, 1.9f) << "the peak is reached once the first particles die";
   EXPECT_TRUE(effect->getIsEffectPlaying());
   EXPECT_FLOAT_EQ(effect->getEffectAge(), 0.0f) << "the move does not age the effect";

   // Searches up to 10 seconds in steps of 0.1 s with a limit of 5 particles. One particle arrives
   // with each step, so five are live at about 0.5 s; the tolerance is one step.
   ASSERT_TRUE(effect->findParticlePeak(10, 0.1f, 5, count, time));
   EXPECT_EQ(count, 5u) << "the last peak within the limit";
   EXPECT_NEAR(time, 0.5f, 0.11f);
   // Unlike moveEffectTo, the search leaves the effect stopped and empty.
   EXPECT_FALSE(effect->getIsEffectPlaying());
   EXPECT_EQ(effect->getParticleCount(), 0u);
}

TEST_F(Z2DParticleTest, ParticlesBounceOffOrDieAtAWall)
{
   // A wall at x 50..60 across the path of particles sent along +x at 100 units a second.
   z2dSceneObject* wall = makeObject(z2dVector(55, 0), z2dVector(10, 100));
   scene->addToScene(wall, false);
   struct Case
   {
      S32 response;
      bool survives;
   };
   // Response 2 turns the particle back at the wall, and response 5 removes it.
   for (const Case& c : {Case{2, true}, Case{5, false}})
   {
      z2dParticleEffect* effect = makeEffect(z2dVector(40, 0), z2dVector(2, 2));
      // Switched off for the effect itself; the particle check called below still has to report
      // the hit.
      effect->setEffectCollisionStatus(false);
      effect->getPhysics().setCollisionResponse(c.response);
      // Full restitution keeps the whole speed, so the rebound is an exact mirror of the approach.
      effect->getPhysics().setRestitution(1.0f);
      z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
      // A rate of 0 leaves just the particle of the first update, so there is one path to follow.
      emitter->findGraph("quantity_base")->addDataKey(0, 0);
      // An angle of 90 points along +x, and the arc of 0 set next takes away the random spread.
      effect->findGraph("emissionangle_base")->addDataKey(0, 90);
      effect->findGraph("emissionarc_base")->addDataKey(0, 0);
      // The velocity holds the force of 10, and the emitter's default speed of 10 multiplies it as
      // the particle moves, which gives the 100 units a second.
      effect->findGraph("emissionforce_base")->addDataKey(0, 10);
      ASSERT_TRUE(effect->playEffect(true));
      // A step of zero length emits the particle and leaves it at x 40.
      emitter->integrateParticles(0, 0.0f, nullptr);
      ASSERT_EQ(emitter->getActiveParticleCount(), 1u);
      EXPECT_NEAR(emitter->getParticle(0).velocity.x, 10.0f, 1e-4);
      // Called before the update of the same tick. The contact places the particle at the wall,
      // and the following integrateParticles must not move it a second time.
      const bool hit = emitter->checkParticleCollisions(effect, 0.2f); // a 20 unit move meets the wall at 50
      EXPECT_TRUE(hit);
      if (c.survives)
      {
         ASSERT_EQ(emitter->getActiveParticleCount(), 1u);
         EXPECT_NEAR(emitter->getParticle(0).position.x, 50.0f, 1e-3);
         EXPECT_NEAR(emitter->getParticle(0).velocity.x, -10.0f, 1e-3) << "mirrored with restitution 1";
         emitter->integrateParticles(0, 0.2f, nullptr);
         EXPECT_NEAR(emitter->getParticle(0).position.x, 50.0f, 1e-3) << "the contact already moved it this tick";
      }
      else
         EXPECT_EQ(emitter->getActiveParticleCount(), 0u);
      // Each case gets a scene with only the wall and its own effect in it.
      effect->deleteFromSim();
   }
}

TEST_F(Z2DParticleTest, InterpolationAndAttachingKeepScreenPlaces)
{
   z2dParticleEffect* effect = makeEffect(z2dVector(20, 30));
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   ASSERT_TRUE(effect->playEffect(true));
   // The zero step emits a particle and the next step moves it, so its previous and current tick
   // positions differ.
   emitter->integrateParticles(0, 0.0f, nullptr);
   emitter->integrateParticles(0, 0.1f, nullptr);
   // The list runs newest first, so the last entry is the particle that has moved. No update
   // follows, so it stays live and in place while p is used.
   z2dParticle* p = &emitter->getParticle(emitter->getActiveParticleCount() - 1);
   const z2dVector before = p->previousTickPosition, after = p->currentTickPosition;
   // Equal positions would let the interpolation checks below pass whatever the factor did.
   ASSERT_NE(before, after);
   // The factor is the weight of the previous tick: 0.25 takes a quarter of the old place and
   // three quarters of the current one.
   effect->interpolateObject(0.25f);
   EXPECT_NEAR(p->renderPosition.x, 0.25f * before.x + 0.75f * after.x, 1e-4);
   Con::setVariable("$pref::Z2D::disableParticleInterpolation", "1");
   // If interpolation still ran, a factor of 1 would put the particle at its previous tick
   // position.
   effect->interpolateObject(1.0f);
   EXPECT_NEAR(p->renderPosition.x, 0.25f * before.x + 0.75f * after.x, 1e-4) << "left at the last place";

   const U32 oldest = emitter->getActiveParticleCount() - 1;
   const z2dVector corner = emitter->getParticleQuad(oldest).worldCorners[0];
   // Attaching turns stored positions from world places into offsets from the effect at (20, 30),
   // and detaching adds the offset back. The quad corner must come through the round trip
   // unchanged, so nothing jumps on screen.
   emitter->setAttachPositionToEmitter(true);
   EXPECT_EQ(p->position, after - z2dVector(20, 30));
   emitter->setAttachPositionToEmitter(false);
   EXPECT_EQ(p->position, after);
   EXPECT_EQ(emitter->getParticleQuad(oldest).worldCorners[0], corner);
}

//------------------------------------------------------------------------------
// Ownership and script misuse

TEST_F(Z2DParticleTest, DeletingEitherSideLeavesNothingDangling)
{
   z2dParticleEffect* a = makeEffect();
   z2dParticleEffect* b = makeEffect();
   // Created by effect a, which therefore owns it; b only lists it as a second user.
   z2dParticleEmitter* shared = a->addEmitter(nullptr);
   // The id is kept because the pointer cannot be used once a has taken the emitter with it.
   const SimObjectId sharedId = shared->getId();
   b->addEmitter(shared);
   z2dParticleEmitter* own = b->addEmitter(nullptr);
   ASSERT_TRUE(b->playEffect(true));
   b->integrateObject(0, 0.1f, nullptr);

   // The emitter deleted from script: its entries are skipped.
   own->deleteFromSim();
   b->integrateObject(0, 0.1f, nullptr);
   // Drawing walks the same emitter list as the update, so it has to pass over the dead entry too.
   b->renderObject(RectF(), RectF());
   // The entry keeps its slot and reads as null, so the index of the shared emitter does not
   // shift.
   EXPECT_EQ(b->getEmitter(1), nullptr);
   EXPECT_EQ(b->findEmitterObject("Emitter_1"), S32(sharedId));

   // The owning effect deleted: the emitter goes with it, the other list skips it.
   a->deleteFromSim();
   EXPECT_EQ(Sim::lookupObjectById(sharedId), nullptr);
   EXPECT_EQ(b->getEmitter(0), nullptr);
   b->integrateObject(0, 0.1f, nullptr);
   U32 count = 0;
   F32 time = 0;
   // The list still has entries, so the move is not refused for want of emitters. It runs and
   // finds no particles.
   EXPECT_TRUE(b->moveEffectTo(1, 0.1f, count, time));
   EXPECT_EQ(count, 0u);

   // An emitter whose effect is gone keeps a null parent and does nothing.
   z2dParticleEffect* c = makeEffect();
   z2dParticleEmitter* orphan = c->addEmitter(nullptr);
   b->addEmitter(orphan);
   // Passing false takes the emitter off c's list without deleting it, so it survives when c is
   // deleted on the next line.
   c->removeEmitter(orphan->getId(), false);
   c->deleteFromSim();
   EXPECT_EQ(orphan->getParentEffect(), nullptr);
   b->playEffect(true);
   b->integrateObject(0, 0.1f, nullptr);
   EXPECT_EQ(orphan->getActiveParticleCount(), 0u);
   EXPECT_FALSE(orphan->saveEmitter("orphan.eff"));
}

// Script that runs in the middle of copyStateTo deletes the object being copied from. The copy
// keeps what it had taken by then and takes no more.
TEST_F(Z2DParticleTest, ACopyWhoseStopDeletesTheSourceTakesNothingMoreFromIt)
{
   // The playing copy is stopped before it takes the emitters: its callback
   // sees the source's life already, and deletes the source.
   eval("function CopyStop::onStopEffect(%this) { if (%this.getName() $= \"CopyFx\") {"
        " $seenLife = %this.getEffectLifeMode(); SourceFx.delete(); } }");
   // One class for both: the copy takes the source's.
   z2dParticleEffect* source = makeEffect(z2dVector(0, 0), z2dVector(10, 10), "SourceFx", "CopyStop");
   source->addEmitter(nullptr);
   source->setEffectLifeMode(z2dParticleEffect::KILL, 5.0f);
   // A scale of 3 marks the source's graphs; finding 1 in the copy at the end shows that they were
   // not copied.
   source->findGraph("quantity_scale")->setValueScale(3.0f);
   ASSERT_TRUE(source->playEffect(true));
   z2dParticleEffect* copy = makeEffect(z2dVector(0, 0), z2dVector(10, 10), "CopyFx", "CopyStop");
   copy->addEmitter(nullptr);
   // The copy has to be playing, since stopping it is what calls onStopEffect.
   ASSERT_TRUE(copy->playEffect(true));
   {
      // As from the console: the deleted source's memory stays until the call returns.
      Con::NativeFrameScope frame;
      source->copyStateTo(copy);
   }
   EXPECT_EQ(Sim::lookupObject("SourceFx"), nullptr);
   // The life mode and time were copied before the stop, so the callback already reads the
   // source's values from the copy.
   EXPECT_EQ(eval("return $seenLife;"), "KILL 5.000000");
   EXPECT_EQ(copy->getEffectLifeMode(), z2dParticleEffect::KILL);
   EXPECT_EQ(copy->getEffectTime(), 5.0f);
   EXPECT_EQ(copy->findGraph("quantity_scale")->getValueScale(), 1.0f) << "no graphs from a deleted source";
   EXPECT_FALSE(copy->getIsEffectPlaying());
   // The one emitter is the copy's own from before; none came from the source.
   EXPECT_EQ(copy->getEmitterCount(), 1u);
}

TEST_F(Z2DParticleTest, EmitterListMovesAndRefusals)
{
   z2dParticleEffect* effect = makeEffect();
   std::vector<SimObjectId> ids;
   for (int i = 0; i < 3; i++)
      ids.push_back(effect->addEmitter(nullptr)->getId());
   // Moving the first of A, B, C to index 2 closes the gap and gives B, C, A.
   effect->moveEmitter(0, 2);
   EXPECT_EQ(effect->getEmitterId(0), ids[1]);
   EXPECT_EQ(effect->getEmitterId(1), ids[2]);
   EXPECT_EQ(effect->getEmitterId(2), ids[0]);
   // Index 3 is the first one past the end; a bad source or target index is reported.
   effect->moveEmitter(3, 0);
   EXPECT_TRUE(sawLine("z2dParticleEffect::moveEmitter() - Invalid From-Emitter-Index (3)"));
   effect->moveEmitter(0, -1);
   EXPECT_TRUE(sawLine("z2dParticleEffect::moveEmitter() - Invalid To-Emitter-Index (-1)"));
   // A bad index gives the id 0 along with its message.
   EXPECT_EQ(effect->getEmitterId(5), 0u);
   EXPECT_TRUE(sawLine("z2dParticleEffect::getEmitterId() - Invalid Emitter Index (5)"));
   effect->removeEmitter(999999, true);
   EXPECT_TRUE(sawLine("z2dParticleEffect::removeEmitter() - Invalid Emitter Id! (999999)"));

   z2dParticleEffect* empty = makeEffect();
   EXPECT_FALSE(empty->playEffect(true));
   EXPECT_TRUE(sawLine("z2dParticleEffect::playEffect() - Cannot Play; no emitters!"));
   // Registered but put into no scene. It gets an emitter so that playEffect passes the emitter
   // check and comes to the scene check.
   z2dParticleEffect* loose = new z2dParticleEffect;
   ASSERT_TRUE(loose->addToSim());
   loose->addEmitter(nullptr);
   EXPECT_FALSE(loose->playEffect(true));
   EXPECT_TRUE(sawLine("z2dParticleEffect::playEffect() - Cannot Play; not in a scene!"));
   // Neither the root group nor a scene holds this effect, so it is deleted here by hand.
   loose->deleteFromSim();
}

//------------------------------------------------------------------------------
// Blocks and files

/// Until the scene object writes a body of its own, an empty one stands in,
/// so that effect files can be written and read whole.
class SceneObjectBodyStandIn
{
 public:
   // Changes the shared stream table of all scene objects, so an instance has to live for as long
   // as effects are saved or loaded.
   SceneObjectBodyStandIn()
   {
      auto& table = z2dSceneObject::getStreamTable();
      const auto* row = table.findRow(table.getCurrentVersion());
      // Steps in only when the current version has a row without a save handler, so real handlers
      // are not replaced.
      mInstalled = row && !row->save;
      // Both handlers report success without touching the stream, so writing and reading agree on
      // a body of no bytes.
      if (mInstalled)
         table.setHandlers(
             table.getCurrentVersion(),
             [](z2dSceneObject*, Stream&, z2dSceneGraph*, z2dLoadedObjects*, bool) { return true; },
             [](z2dSceneObject*, Stream&, U32, U32) { return true; });
   }
   // Puts the empty handlers back only if the constructor replaced them, so later tests see the
   // table as it was.
   ~SceneObjectBodyStandIn()
   {
      if (mInstalled)
         z2dSceneObject::getStreamTable().setHandlers(z2dSceneObject::getStreamTable().getCurrentVersion(), nullptr,
                                                      nullptr);
   }

 private:
   bool mInstalled = false;
};

// Returns the file as raw bytes, ready to be compared with a written block or read through a
// MemStream.
std::vector<U8> golden(const char* name)
{
   const std::string text = plxtest::readFile(plxtest::dataPath(std::string("z2d/particles/") + name));
   return std::vector<U8>(text.begin(), text.end());
}

// Runs the body against a write-only memory stream and cuts the buffer to the stream's end
// position. The result holds just the bytes written; a block has to fit into 65536 bytes.
template <class Body> std::vector<U8> writeBlock(Body body)
{
   std::vector<U8> buffer(1 << 16);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   EXPECT_TRUE(body(stream));
   buffer.resize(stream.getPosition());
   return buffer;
}

TEST_F(Z2DParticleTest, BlocksMatchTheGoldenFiles)
{
   z2dParticleEffect* effect = makeEffect();
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   // Taken before the write and passed in, with a new key for each separate block written.
   const U32 key = Z2DStream::newWriteKey();
   EXPECT_EQ(writeBlock([&](Stream& s) { return emitter->saveStream(s, key); }), golden("emitterDefault.bin"));
   const U32 key2 = Z2DStream::newWriteKey();
   EXPECT_EQ(writeBlock([&](Stream& s) { return z2dParticleEffect::getStreamTable().saveBlock(effect, s, key2, 0); }),
             golden("effectDefault.bin"));

   // Reading the golden effect back and writing it again gives the same bytes.
   z2dParticleEffect* loaded = makeEffect();
   std::vector<U8> bytes = golden("effectDefault.bin");
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   ASSERT_TRUE(z2dParticleEffect::getStreamTable().loadBlock(loaded, in, scene, nullptr, false));
   // The reader must use up the whole block; bytes left over would mean that reading and writing
   // disagree about the layout.
   EXPECT_EQ(in.getPosition(), bytes.size());
   const U32 key3 = Z2DStream::newWriteKey();
   EXPECT_EQ(writeBlock([&](Stream& s) { return z2dParticleEffect::getStreamTable().saveBlock(loaded, s, key3, 0); }),
             bytes);
}

TEST_F(Z2DParticleTest, VersionOneBlocksLoadWithTheirDefaults)
{
   // The warning about old versions that is checked below is asked for through this preference.
   Con::setVariable("$pref::Z2D::warnFileDeprecated", "1");
   z2dParticleEffect* effect = makeEffect();
   // Set by hand before the load, so that the check below can tell an untouched flag from one the
   // load has written.
   effect->setEffectCollisionStatus(false);
   std::vector<U8> bytes = golden("effectV1.bin");
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   ASSERT_TRUE(z2dParticleEffect::getStreamTable().loadBlock(effect, in, scene, nullptr, false));
   EXPECT_FALSE(effect->getEffectCollisionStatus()) << "version 1 has no collision flag: the current value stays";
   ASSERT_EQ(effect->getEmitterCount(), 1u);
   z2dParticleEmitter* emitter = effect->getEmitter(0);
   EXPECT_STREQ(emitter->getEmitterName(), "Emitter_0") << "an empty stored name takes its index in the file";
   EXPECT_TRUE(sawLine("z2dParticleEmitter::loadStream() - Loading Deprecated Version 1! (Save as higher version!)"));
   EXPECT_TRUE(emitter->getBlending());
   EXPECT_EQ(emitter->getSrcBlendFactor(), 0x0302u);
   EXPECT_EQ(emitter->getDstBlendFactor(), 0x0303u);
   z2dGraphField* life = emitter->findGraph("particlelife_base");
   // One key of the file falls on time 0 and overwrites the default; the other is added, which
   // makes two and not three.
   EXPECT_EQ(life->getDataKeyCount(), 2u) << "the stored key at 0 replaced the default key";
   EXPECT_FLOAT_EQ(life->getTimeRepeat(), 2.0f);
   EXPECT_FLOAT_EQ(life->getValueScale(), 1.0f);
   EXPECT_FLOAT_EQ(effect->findGraph("quantity_scale")->getDataKeyValue(0), 4.0f);
}

// Each case damages its own copy of the default effect block in one place. The load must return
// false, log the cause and leave the effect not playing.
TEST_F(Z2DParticleTest, DamagedBlocksFailTheWholeLoad)
{
   const std::vector<U8> good = golden("effectDefault.bin");
   struct Case
   {
      const char* what;
      std::vector<U8> bytes;
      const char* message;
   };
   std::vector<Case> cases;
   // The emitter block's header id sits right after the effect's 15 graphs, selection, flag and count.
   std::vector<U8> badEmitter = good;
   const std::vector<U8> emitterId = {'2', 'D', 'P', 'E'};
   // The position is searched for instead of fixed, so the case does not depend on the exact size
   // of the data before the emitter block.
   auto at = std::search(badEmitter.begin(), badEmitter.end(), emitterId.begin(), emitterId.end());
   ASSERT_NE(at, badEmitter.end());
   at[3] = 'X';
   cases.push_back({"foreign emitter id", badEmitter, "Could not load Emitter #0; the effect is damaged!"});
   std::vector<U8> badGraph = good;
   // The text reaches as far as the s so that it finds the effect's quantity_scale and not the
   // emitter's quantity_base.
   const std::vector<U8> graphName = {'q', 'u', 'a', 'n', 't', 'i', 't', 'y', '_', 's'};
   auto name = std::search(badGraph.begin(), badGraph.end(), graphName.begin(), graphName.end());
   name[0] = 'Q';
   // A capital alone would not do, because graph names are matched without regard to case; the
   // second changed letter makes the name unknown. The length stays the same, so the rest of the
   // block can still be read.
   name[1] = 'x';
   cases.push_back({"unknown graph", badGraph, "z2dParticleEffect::loadStream() - Unknown Graph 'Qxantity_scale'!"});
   // Half of the block still holds the effect's graphs but ends within the emitter, so the failure
   // is reported for emitter 0.
   cases.push_back(
       {"cut short", std::vector<U8>(good.begin(), good.begin() + good.size() / 2), "Could not load Emitter #0"});

   // Taken by non-const reference because MemStream is given a writable pointer to the bytes.
   for (Case& c : cases)
   {
      z2dtest::lines().clear();
      z2dParticleEffect* effect = makeEffect();
      MemStream in(U32(c.bytes.size()), c.bytes.data(), true, false);
      EXPECT_FALSE(z2dParticleEffect::getStreamTable().loadBlock(effect, in, scene, nullptr, false)) << c.what;
      EXPECT_TRUE(sawLine(c.message)) << c.what;
      EXPECT_FALSE(effect->getIsEffectPlaying());
   }
}

// Adds a resource manager and a scratch data directory, so files are written under a path of the
// test's own and the user's data is left alone.
class Z2DParticleFileTest : public Z2DParticleTest
{
 protected:
   std::string prefs;
   std::string savedData;
   // Tells a variable that was not set from one that was, so TearDown can remove it or restore it.
   bool hadData = false;

   void SetUp() override
   {
      Z2DParticleTest::SetUp();
      if (const char* data = std::getenv("XDG_DATA_HOME"))
      {
         hadData = true;
         // Copied because the pointer from getenv may stop being valid when setenv changes the
         // variable.
         savedData = data;
      }
      ::setenv("XDG_DATA_HOME", plxtest::makeScratchDir("particlePrefs").c_str(), 1);
      // Created after the variable has changed, so that the manager and the preferences path both
      // use the scratch directory.
      ResManager::create();
      prefs = getPrefsPath();
   }
   void TearDown() override
   {
      // Undoes SetUp in reverse: the manager goes while the scratch directory is still in force,
      // then the environment is restored.
      ResManager::destroy();
      if (hadData)
         ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
      else
         ::unsetenv("XDG_DATA_HOME");
      Z2DParticleTest::TearDown();
   }
};

TEST_F(Z2DParticleFileTest, SavedEffectReloadsStoppedWithItsSettings)
{
   SceneObjectBodyStandIn standIn;
   eval("function SavedProbe::onEffectSaved(%this) { $saved++; }");
   Con::setVariable("$saved", "0");
   z2dParticleEffect* effect = makeEffect(z2dVector(0, 0), z2dVector(10, 10), "SavedFx", "SavedProbe");
   z2dParticleEmitter* first = effect->addEmitter(nullptr);
   first->setEmitterName("sparks");
   first->findGraph("sizex_life")->addDataKey(0.5f, 3);
   first->setPivotPoint(0, 1);
   // Only the second emitter gets this flag and only the first gets the name, so the checks after
   // loading also prove the order of the list.
   effect->addEmitter(nullptr)->mIntenseParticles = true;
   effect->setEffectLifeMode(z2dParticleEffect::CYCLE, 3);
   effect->selectGraph("spin_scale");
   ASSERT_TRUE(effect->playEffect(true));
   effect->integrateObject(0, 0.5f, nullptr);
   // Live particles are needed here to make the later checks meaningful: saving stops a running
   // effect, and the loaded copy starts with none.
   ASSERT_GT(effect->getParticleCount(), 0u);

   ASSERT_TRUE(effect->saveEffect((prefs + "/effects/saved.eff").c_str()));
   EXPECT_EQ(Con::getIntVariable("$saved"), 1);
   EXPECT_FALSE(effect->getIsEffectPlaying()) << "saving stops the effect";

   z2dParticleEffect* copy = makeEffect();
   ASSERT_TRUE(copy->loadEffect((prefs + "/effects/saved.eff").c_str()));
   ASSERT_EQ(copy->getEmitterCount(), 2u);
   EXPECT_EQ(copy->getParticleCount(), 0u);
   EXPECT_EQ(copy->getEffectLifeMode(), S32(z2dParticleEffect::CYCLE));
   EXPECT_FLOAT_EQ(copy->getEffectTime(), 3.0f);
   // Compared with the copy's own graph, so the selection has to be resolved in the loading
   // object.
   EXPECT_EQ(copy->getSelectedGraph(), copy->findGraph("spin_scale"));
   EXPECT_STREQ(copy->getEmitter(0)->getEmitterName(), "sparks");
   EXPECT_FLOAT_EQ(copy->getEmitter(0)->findGraph("sizex_life")->getGraphValue(0.5f), 3.0f);
   EXPECT_EQ(copy->getEmitter(0)->getPivotPoint(), z2dVector(0, 1));
   EXPECT_TRUE(copy->getEmitter(1)->mIntenseParticles);
   // The path is searched for within the stored name, so the check also holds if the name has more
   // text around it.
   EXPECT_NE(std::string(copy->getEffectFile()).find(prefs + "/effects/saved.eff"), std::string::npos);

   // One emitter alone, and refusals that change nothing.
   ASSERT_TRUE(copy->getEmitter(0)->saveEmitter((prefs + "/effects/one.emt").c_str()));
   z2dParticleEmitter* target = copy->getEmitter(1);
   // Loading replaces the settings of an existing emitter, so the second one now carries the name
   // sparks.
   ASSERT_TRUE(target->loadEmitter((prefs + "/effects/one.emt").c_str()));
   EXPECT_STREQ(target->getEmitterName(), "sparks");
   EXPECT_FALSE(copy->loadEffect((prefs + "/effects/none.eff").c_str()));
   EXPECT_TRUE(sawLine("z2dParticleEffect::loadEffect() - Could not Open File"));
   // The missing file is noticed before the emitter list is changed.
   EXPECT_EQ(copy->getEmitterCount(), 2u);
   // Failed loads close their files: no descriptor is left open.
   auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
   // The directory iterator opens a descriptor of its own, but it does so in both counts and
   // cancels out.
   const auto before = openFiles();
   EXPECT_FALSE(copy->loadEffect((prefs + "/effects/one.emt").c_str())) << "an emitter file is no effect file";
   EXPECT_TRUE(sawLine("z2dParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!"));
   const std::string whole = plxtest::readFile(prefs + "/effects/one.emt");
   // Makes sure that the 700 bytes written below really are a shortened file.
   ASSERT_GT(whole.size(), 700u);
   FileStream cut;
   ASSERT_TRUE(ResourceManager->openFileForWrite(cut, (prefs + "/effects/cut.emt").c_str()));
   cut.write(700, whole.data());
   // Closed before the load reads the file, and so that it does not add to the count of open files
   // at the end.
   cut.close();
   EXPECT_FALSE(target->loadEmitter((prefs + "/effects/cut.emt").c_str()));
   EXPECT_TRUE(sawLine("z2dParticleEmitter::loadEmitter() - Error Loading Emitter!"));
   EXPECT_EQ(openFiles(), before);
}

TEST_F(Z2DParticleFileTest, ScriptInterfaceAndMisuse)
{
   z2dParticleEffect* effect = makeEffect(z2dVector(0, 0), z2dVector(10, 10), "ScriptFx");
   // The rows share one effect and run in order, so later rows lean on earlier ones. The refusals
   // for a missing graph selection come before the row that selects SPIN_SCALE, and $e stays set
   // after the row that adds the emitter.
   const struct
   {
      // Statements run before the expression in the same script; what they change stays for the
      // rows after.
      const char* setup;
      const char* expression;
      const char* result;
      // Null means that only the result is compared, not that the log has to be empty.
      const char* message;
   } cases[] = {
       {"", "ScriptFx.addDataKey(1, 2)", "-1", "z2dParticleEffect::addDataKey() - No Graph Selected!"},
       {"", "ScriptFx.getDataKey(0)", "0.000000 0.000000", "z2dParticleEffect::getDataKeyTime() - No Graph Selected!"},
       {"", "ScriptFx.setDataKeyValue(0, 1)", "0", "z2dParticleEffect::setDataKey() - No Graph Selected!"},
       {"", "ScriptFx.selectGraph(nothing)", "",
        "z2dParticleEffect::selectGraph() - Invalid Graph Selected! (nothing)"},
       {"", "ScriptFx.setEffectLifeMode(cycle)", "",
        "z2dParticleEffect::setEffectLifeMode() - Missing 'time' parameter for selected mode!"},
       {"", "ScriptFx.setEffectLifeMode(KILL, 0)", "",
        "z2dParticleEffect::setEffectLifeMode() - 'time' parameter has to be greater than zero!"},
       {"", "ScriptFx.getEffectLifeMode()", "INFINITE 0.000000", nullptr},
       {"ScriptFx.setEffectLifeMode(Cycle, 2); ", "ScriptFx.getEffectLifeMode()", "CYCLE 2.000000", nullptr},
       {"ScriptFx.setEffectLifeMode(whatever, 2); ", "ScriptFx.getEffectLifeMode()", "INFINITE 0.000000", nullptr},
       {"ScriptFx.selectGraph(SPIN_SCALE); ", "ScriptFx.addDataKey(10, 3)", "1", nullptr},
       {"", "ScriptFx.getDataKey(1)", "10.000000 3.000000", nullptr},
       {"", "ScriptFx.getMinValue() SPC ScriptFx.getMaxTime()", "-100 1000", nullptr},
       {"", "ScriptFx.moveEffectTo(1, 0.1)", "false", "z2dParticleEffect::MoveEffectTo() - Cannot Play; no emitters!"},
       {"$e = ScriptFx.addEmitter(); ", "ScriptFx.getEmitterCount()", "1", nullptr},
       {"", "$e.getParentEffect() == ScriptFx.getId()", "1", nullptr},
       {"$e.setPivotPoint(\"0 1\"); ", "$e.getPivotPoint()", "0.000000 1.000000", nullptr},
       {"$e.setPivotPoint(0.5, 0.5); $e.setPivotPoint(0, 1); ", "$e.getPivotPoint()", "0.000000 1.000000", nullptr},
       {"$e.setPivotPoint(\"0 1 2\"); ", "$e.getPivotPoint()", "0.000000 1.000000",
        "z2dParticleEmitter::setPivotPoint() - Invalid number of parameters!"},
       {"$e.setBlending(true, ONE); ", "$e.getBlending()", "1 ONE ONE_MINUS_SRC_ALPHA", nullptr},
       {"$e.setBlending(false, nope, DST_ALPHA); ", "$e.getBlending()", "0 SRC_ALPHA DST_ALPHA",
        "z2dParticleEmitter::setBlending() - Invalid srcBlendFactor 'nope', defaulting to SRC_ALPHA!"},
       {"$e.setParticleOrientationMode(random); ", "$e.getParticleOrientation()", "RANDOM", nullptr},
       {"$e.setParticleOrientationMode(sideways); ", "$e.getParticleOrientationMode()", "FIXED", nullptr},
       {"$e.setEmitterType(area); ", "$e.getEmitterType()", "AREA", nullptr},
       {"", "$e.setImageMap(NoSuchMap)", "0",
        "z2dParticleEmitter::setImageMap() - z2dImageMapDatablock Datablock is invalid! (NoSuchMap)"},
       {"", "$e.clearDataKeys()", "0", "z2dParticleEmitter::clearDataKeys() - No Graph Selected!"},
       {"$e.setAlignKeepAligned(true); ", "$e.getAlignKeepAligned()", "1", nullptr},
       {"$e.setEmitterCollisionStatus(false); ", "$e.getEffectCollisionStatus()", "0", nullptr},
       {"", "ScriptFx.findEmitterObject(emitter_1) == $e", "1", nullptr},
       {"", "ScriptFx.findEmitterObject(none)", "-1", nullptr},
       {"ScriptFx.playEffect(); ", "ScriptFx.findParticlePeak(5, 0.1, 3)", "true 3 0.300000", nullptr},
       {"", "ScriptFx.getIsEffectPlaying()", "0", nullptr},
   };
   // The key read back as 10 and 3 was added by the row before. Near the end findParticlePeak
   // stops the effect, which is why the last row reads 0 although playEffect ran in the row above.
   for (const auto& c : cases)
   {
      z2dtest::lines().clear();
      // The setup is joined to a return statement: a setup of $e.setEmitterType(area) is run first
      // and then the text of $e.getEmitterType() is handed back for comparison.
      const std::string script = std::string(c.setup) + "return " + c.expression + ";";
      EXPECT_EQ(eval(script), c.result) << script;
      if (c.message)
      {
         EXPECT_TRUE(sawLine(c.message)) << script;
      }
   }
   (void)effect;
}
} // namespace
