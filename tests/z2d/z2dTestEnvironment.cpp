/*
 * Gives each 2D scene test a freshly started object manager and an empty console record, and
 * undoes the settings it may have changed. SetUp resets datablock ids and tick timing before
 * starting the manager; TearDown shuts it down before restoring variables and hooks. The helpers
 * in between register objects, run script and advance time.
 */
#include "z2dTestEnvironment.h"

#include "Z2D/scene/z2dGameHooks.h"
#include "core/iTickable.h"
#include "core/stringTable.h"
#include "harness/consoleEnvironment.h"
#include "sim/simDatablock.h"

namespace z2dtest
{
namespace
{
// Exists only for its initialiser, which installs the environment during static initialisation.
[[maybe_unused]] const bool gEnvironment = plxtest::installConsoleEnvironment();
} // namespace

std::vector<std::string>& lines() { return plxtest::consoleLines(); }

bool sawLine(const std::string& text) { return countLines(text) > 0; }

int countLines(const std::string& text) { return plxtest::countConsoleLines(text); }

std::string eval(const std::string& script)
{
   // A null result becomes an empty string, since std::string cannot be built from null.
   const char* result = Con::evaluate(script.c_str(), false, nullptr);
   return result ? result : "";
}

void Z2DFixture::SetUp()
{
   lines().clear();
   SimDataBlock::resetNextDatablockId();
   ITickable::resetTiming();
   Sim::startUp();
}

void Z2DFixture::TearDown()
{
   Sim::shutDown();
   // Every setting a test may have changed goes back to its start.
   Con::setVariable("$pref::Z2D::warnFileDeprecated", "");
   Con::setVariable("$pref::Z2D::warnSceneOccupancy", "");
   // Hooks set by one test must not be called in the next.
   Z2DGameHooks::setCameraHooks(nullptr);
   ITickable::resetTiming();
}

z2dSceneGraph* Z2DFixture::makeScene(const char* name)
{
   z2dSceneGraph* scene = new z2dSceneGraph;
   if (name)
      scene->assignName(name);
   EXPECT_TRUE(scene->addToSim());
   Sim::getRootGroup()->addObject(scene);
   return scene;
}

z2dSceneObject* Z2DFixture::makeObject(const z2dVector& position, const z2dVector& size, const char* scriptClass)
{
   z2dSceneObject* object = new z2dSceneObject;
   if (scriptClass)
      object->setFieldText(StringTable_insert("class"), nullptr, scriptClass);
   object->setSize(size);
   object->setPosition(position);
   EXPECT_TRUE(object->addToSim());
   Sim::getRootGroup()->addObject(object);
   return object;
}

void Z2DFixture::runTicks(U32 count) { ITickable::advanceTime(count * ITickable::TickMs); }
} // namespace z2dtest
