// A button plays its profile's sounds: the hover sound when the pointer
// enters, the click sound when the mouse goes down on it.
#include "audioTestSupport.h"
#include "gui/guiButtonBaseCtrl.h"
#include "gui/guiTypes.h"
#include "sim/simBase.h"

using namespace audiotest;

class ButtonSoundTest : public AudioFixture
{
};

TEST_F(ButtonSoundTest, ButtonsPlayTheirProfilesSounds)
{
   startAudio();
   eval(R"(
      datablock AudioDescription(GuiSound) { volume = 1; type = 2; };
      datablock AudioProfile(OverSound) { filename = "blip.wav"; description = GuiSound; };
      datablock AudioProfile(ClickSound) { filename = "tone.wav"; description = GuiSound; };
      new GuiControlProfile(GuiDefaultProfile) {};
      new GuiControlProfile(SoundLook) { soundButtonOver = OverSound; soundButtonDown = ClickSound; };
      new GuiButtonCtrl(Clicker) { Profile = SoundLook; };
      new GuiButtonCtrl(Inactive) { Profile = SoundLook; };
      new GuiButtonCtrl(Quiet) {};
      Inactive.setActive(false);
   )");
   auto* clicker = dynamic_cast<GuiButtonBaseCtrl*>(Sim::lookupObject("Clicker"));
   auto* inactive = dynamic_cast<GuiButtonBaseCtrl*>(Sim::lookupObject("Inactive"));
   auto* quiet = dynamic_cast<GuiButtonBaseCtrl*>(Sim::lookupObject("Quiet"));
   ASSERT_TRUE(clicker && inactive && quiet);

   GuiInputEvent event;
   // Neither an inactive button nor one whose profile has no sounds makes a sound.
   inactive->onMouseEnter(event);
   inactive->onMouseDown(event);
   quiet->onMouseEnter(event);
   quiet->onMouseDown(event);
   pump(300);
   clicker->onMouseEnter(event);
   pump(300);
   clicker->onMouseDown(event);
   pump(600);

   const Recording mix = stopAudio();
   const F32 over = mix.firstAbove(0.01f);
   ASSERT_GT(over, 0.25f);
   const F32 click = mix.firstAbove(0.01f, over + 0.15f);
   ASSERT_GT(click, over + 0.25f);
   // The blip lasts a tenth of a second, the click four.
   EXPECT_NEAR(mix.lastAbove(0.01f) - click, 0.4f, 0.02f);
   EXPECT_NEAR(mix.peak(over, over + 0.1f), 0.5f, 0.01f);
   EXPECT_LT(mix.peak(over + 0.12f, click - 0.01f), 0.01f);
}
