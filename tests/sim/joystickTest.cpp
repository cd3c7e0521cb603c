// Game controllers through the DirectInput layer: an SDL virtual joystick is
// enumerated, polled into input events and drives action-map bindings.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platformWin32/winDirectInput.h"
#include "sim/actionMap.h"
#include "harness/simTestEnvironment.h"

using simtest::calls;

namespace
{
// Takes the place of Game while the devices are polled and keeps copies of the input events; other
// event types are dropped.
class CapturingGame : public GameInterface
{
 public:
   std::vector<InputEvent> inputs;
   void postEvent(const PlatformEventHeader& event) override
   {
      if (event.type == InputEventType)
         inputs.push_back(static_cast<const InputEvent&>(event));
   }
};

// Logs the command's name and its last argument, so a bound axis shows up as "stickX -1". With no
// arguments, the name is followed by a space alone.
void record(SimObject*, S32 argc, const char** argv)
{
   calls().push_back(std::string(argv[0]) + " " + (argc > 1 ? argv[argc - 1] : ""));
}

// Calls a console method from C++. The name takes argv[0] and an empty slot argv[1], so three
// arguments make a count of 5.
template <class... Args> const char* method(SimObject* object, const char* name, Args... args)
{
   const char* argv[] = {name, "", args...};
   return Con::execute(object, S32(sizeof...(args) + 2), argv);
}

// The parts are device type, object type, object instance, action and value: "3/2/258/1/1.00" is a
// press of button 2.
std::string eventText(const InputEvent& e)
{
   char text[96];
   std::snprintf(text, sizeof(text), "%u/%u/%u/%u/%.2f", e.deviceType, e.objType, e.objInst, e.action, e.fValue);
   return text;
}

class JoystickTest : public simtest::SimFixture
{
 protected:
   CapturingGame game;
   int virtualIndex = -1;
   SDL_Joystick* handle = nullptr;
   DInputManager* manager = nullptr;

   // The virtual stick is attached and opened before the manager is enabled, so the enumeration
   // can find it.
   void SetUp() override
   {
      SimFixture::SetUp();
      ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
      // Three axes, four buttons and two hats, like a small game pad.
      virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 3, 4, 2);
      ASSERT_GE(virtualIndex, 0) << SDL_GetError();
      handle = SDL_JoystickOpen(virtualIndex);
      ASSERT_NE(handle, nullptr);
      manager = new DInputManager;
      ASSERT_TRUE(manager->enable());
      DInputState::active = true;
      DInputState::joystickEnabled = true;
      ASSERT_TRUE(manager->activateJoystick());
      Con::addCommand(nullptr, "stickX", record, "", 1, 0);
      Con::addCommand(nullptr, "fire", record, "", 1, 0);
      // The first poll may report the stick's starting state. Those events are thrown away, so a
      // test sees only its own changes.
      poll();
      game.inputs.clear();
   }

   void TearDown() override
   {
      // The manager goes first, while the stick it polls is still open and attached.
      delete manager;
      DInputState::active = false;
      DInputState::joystickEnabled = false;
      SDL_JoystickClose(handle);
      SDL_JoystickDetachVirtual(virtualIndex);
      SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
      ActionMap::clearHeldInputs();
      SimFixture::TearDown();
   }

   // Game is swapped only while the manager processes its devices, and put back afterwards.
   void poll()
   {
      GameInterface* saved = Game;
      Game = &game;
      manager->process();
      Game = saved;
   }

   // Returns button and hat events as text and leaves out axis moves. It empties the whole buffer,
   // moves included, so axis checks have to come before it.
   std::vector<std::string> changes()
   {
      std::vector<std::string> out;
      for (const InputEvent& e : game.inputs)
         if (e.action != SI_MOVE)
            out.push_back(eventText(e));
      game.inputs.clear();
      return out;
   }
};
} // namespace

TEST(DirectInputValues, HatDirectionsAndAxisScaling)
{
   // Angles are hundredths of a degree, clockwise from up. The bits are 1 up, 2 right, 4 down and
   // 8 left, so 4500 gives 1 + 2 = 3 and 31500 gives 1 + 8 = 9. The first two values mean a
   // centred hat and give no bits.
   struct Hat
   {
      U32 value, bits;
   } hats[] = {{0xFFFFFFFFu, 0}, {0x0000FFFFu, 0}, {0, 1},      {4500, 3},  {9000, 2},
               {13500, 6},       {18000, 4},       {22500, 12}, {27000, 8}, {31500, 9}};
   for (const Hat& h : hats)
      EXPECT_EQ(DInputDevice::hatDirections(h.value), h.bits) << h.value;

   EXPECT_FLOAT_EQ(DInputDevice::scaleAxis(0, 0, 65535), -1.0f);
   // The exact middle of 0 to 65535 is 32767.5, so 32768 lands slightly above zero and needs a
   // tolerance.
   EXPECT_NEAR(DInputDevice::scaleAxis(32768, 0, 65535), 0.0f, 1e-4f);
   EXPECT_FLOAT_EQ(DInputDevice::scaleAxis(65535, 0, 65535), 1.0f);
   EXPECT_FLOAT_EQ(DInputDevice::scaleAxis(-32768, -32768, 32767), -1.0f);
   EXPECT_FLOAT_EQ(DInputDevice::scaleAxis(5, 7, 7), 5.0f) << "an empty range leaves the raw value";
}

TEST_F(JoystickTest, EnumeratedWithItsAxes)
{
   EXPECT_GE(DInputState::joystickCount, 1);
   DInputDevice* stick = nullptr;
   for (U32 i = 0; i < manager->size(); ++i)
   {
      auto* device = static_cast<DInputDevice*>(manager->at(i));
      // Matched by SDL instance id, since other controllers may be connected to the machine; the
      // count above is only a lower bound for the same reason.
      if (device->mInstance.joystickId == SDL_JoystickInstanceID(handle))
         stick = device;
   }
   ASSERT_NE(stick, nullptr);
   EXPECT_EQ(std::string(stick->getDeviceName()).rfind("joystick", 0), 0u);
   EXPECT_EQ(stick->getDeviceType(), DInputDevice::JoystickKind);
   EXPECT_STREQ(stick->getJoystickAxesString(), "3\tX\tY\tZ");
   EXPECT_TRUE(stick->isAcquired());
}

TEST_F(JoystickTest, AxesButtonsAndHatsBecomeInputEvents)
{
   SDL_JoystickSetVirtualAxis(handle, 0, 32767);
   SDL_JoystickSetVirtualButton(handle, 2, SDL_PRESSED);
   poll();
   bool sawAxis = false;
   for (const InputEvent& e : game.inputs)
      if (e.action == SI_MOVE && e.objType == SI_XAXIS)
      {
         EXPECT_FLOAT_EQ(e.fValue, 1.0f);
         EXPECT_EQ(e.deviceType, JoystickDeviceType);
         sawAxis = true;
      }
   EXPECT_TRUE(sawAxis);
   // Button 2 is reported as instance 258, with action 1 for the press; its release below has
   // action 2 and value 0.
   EXPECT_EQ(changes(), (std::vector<std::string>{"3/2/258/1/1.00"}));

   SDL_JoystickSetVirtualButton(handle, 2, SDL_RELEASED);
   poll();
   EXPECT_EQ(changes(), (std::vector<std::string>{"3/2/258/2/0.00"}));

   // Up, then up-right posts only the right make; then right drops up.
   SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_UP);
   poll();
   EXPECT_EQ(changes(), (std::vector<std::string>{"3/3/518/1/1.00"}));
   SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHTUP);
   poll();
   EXPECT_EQ(changes(), (std::vector<std::string>{"3/3/521/1/1.00"}));
   SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHT);
   // Right was already held, so only the release of up (518) is posted.
   poll();
   EXPECT_EQ(changes(), (std::vector<std::string>{"3/3/518/2/0.00"}));
   poll();
   EXPECT_TRUE(changes().empty()) << "nothing when no direction changed";

   // The second hat uses the codes 532 to 535.
   SDL_JoystickSetVirtualHat(handle, 1, SDL_HAT_LEFTDOWN);
   poll();
   EXPECT_EQ(changes(), (std::vector<std::string>{"3/3/533/1/1.00", "3/3/534/1/1.00"}));
}

TEST_F(JoystickTest, DrivesActionMapBindings)
{
   ActionMap* map = new ActionMap;
   map->addToSimNamed("PadMap");
   EXPECT_STREQ(method(map, "bind", "joystick0", "xaxis", "stickX"), "1");
   EXPECT_STREQ(method(map, "bind", "joystick0", "button1", "fire"), "1");

   SDL_JoystickSetVirtualAxis(handle, 0, -32768);
   SDL_JoystickSetVirtualButton(handle, 1, SDL_PRESSED);
   poll();
   calls().clear();
   // The bindings name joystick0, so events from other devices are left out.
   for (const InputEvent& e : game.inputs)
      if (e.deviceInst == 0)
         map->dispatchInput(e);
   // Other calls may be logged as well, so the two expected ones are searched for instead of
   // comparing the whole list.
   EXPECT_NE(std::find(calls().begin(), calls().end(), "stickX -1"), calls().end());
   EXPECT_NE(std::find(calls().begin(), calls().end(), "fire 1"), calls().end());
}
