// The slider's hover sound and the text field's refusal sound reach the
// audio layer and are heard in the mix.
#include "audioTestSupport.h"
#include "console/console.h"
#include "dgl/gTexManager.h"
#include "gui/controls/guiSliderCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/guiCanvas.h"
#include "harness/testEnvironment.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "sim/simBase.h"

using namespace audiotest;

class GuiControlSoundTest : public AudioFixture
{
};

TEST_F(GuiControlSoundTest, SliderHoverAndRefusedCharacterAreHeard)
{
   // The field only takes characters its font has, so it needs a font.
   if (!TextureManager::isCreated())
      TextureManager::create();
   static const std::string fontCache = plxtest::makeScratchDir("soundFonts");
   Con::setVariable("$GUI::fontCacheDirectory", fontCache.c_str());
   startAudio();
   eval(R"(
      datablock AudioDescription(GuiSound) { volume = 1; type = 2; };
      datablock AudioProfile(OverSound) { filename = "blip.wav"; description = GuiSound; };
      datablock AudioProfile(InputDeniedSound) { filename = "tone.wav"; description = GuiSound; };
      new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
      new GuiControlProfile(SliderLook) { soundButtonOver = OverSound; };
      new GuiSliderCtrl(Slide) { Profile = SliderLook; };
      new GuiTextEditCtrl(Field) { maxLength = 1; };
      new GuiControl(Screen) { };
      Screen.add(Slide);
      Screen.add(Field);
   )");
   auto* slider = dynamic_cast<GuiSliderCtrl*>(Sim::lookupObject("Slide"));
   auto* field = dynamic_cast<GuiTextEditCtrl*>(Sim::lookupObject("Field"));
   auto* screen = dynamic_cast<GuiControl*>(Sim::lookupObject("Screen"));
   ASSERT_TRUE(slider && field && screen);
   // The refusal sound was taken from the object of that name at construction.
   EXPECT_EQ(eval("return Field.deniedSound;"), eval("return InputDeniedSound.getId();"));
   screen->awaken();
   ASSERT_TRUE(field->isAwake());

   pump(300);
   GuiInputEvent event;
   slider->onMouseEnter(event);
   pump(300);
   // The first character fills the field; the second is refused.
   event.keyCode = KEY_A;
   event.character = 'a';
   field->onKeyDown(event);
   field->onKeyDown(event);
   EXPECT_STREQ(field->getEditText(), "a");
   pump(600);
   screen->sleep();

   const Recording mix = stopAudio();
   const F32 over = mix.firstAbove(0.01f);
   ASSERT_GT(over, 0.25f);
   const F32 denied = mix.firstAbove(0.01f, over + 0.15f);
   ASSERT_GT(denied, over + 0.25f);
   EXPECT_NEAR(mix.lastAbove(0.01f) - denied, 0.4f, 0.02f) << "one refusal, one tone";
}
