// Markup text comes from script and from files: any bytes must lay out (or
// be shown as text) without a crash, a hang or an out-of-range position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "gui/guiTypes.h"
#include "gui/text/guiMLTextCtrl.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

namespace
{
GuiMLTextCtrl* gControl = nullptr;
/// Where fonts the control lets go save their cache files: a folder of this
/// process, emptied now and then so that the faces inputs name do not pile up.
std::string gPrefsFolder;
U32 gInputs = 0;

void clearPrefsFolder()
{
   std::error_code ignored;
   std::filesystem::remove_all(gPrefsFolder, ignored);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   if (!_StringTable)
      StringTable::create();
   if (FrameAllocator::getSize() == 0)
      FrameAllocator::init(3 * 1024 * 1024);
   gPrefsFolder = "/tmp/plxMarkupFuzzPrefs." + std::to_string(getpid());
   setenv("XDG_DATA_HOME", gPrefsFolder.c_str(), 1);
   clearPrefsFolder();
   std::atexit(clearPrefsFolder);
   Con::init();
   // The in-memory log feeds the in-game console; nothing reads or empties it
   // here, so each input's messages would stay for the rest of the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   TextureManager::create();
   ResManager::create();
   // Fonts named by tags are cached on disk: keep them out of the way.
   const char* cache = std::getenv("PLX_FUZZ_FONT_CACHE");
   Con::setVariable("$GUI::fontCacheDirectory", cache ? cache : "/tmp/plxMarkupFuzzFonts");
   Sim::startUp();
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);

   GuiControlProfile* profile = new GuiControlProfile;
   profile->fontType = StringTable_insert("DejaVu Sans");
   profile->fontSize = 14;
   profile->addToSimNamed("MarkupFuzzProfile");
   gControl = new GuiMLTextCtrl;
   gControl->addToSim();
   gControl->setProfile(profile);
   gControl->setExtent(Point2I(200, 20));
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 8192)
      return 0;
   const std::string text(reinterpret_cast<const char*>(data), size);
   gControl->setExtent(Point2I(200, 20));
   gControl->setText(text.c_str(), U32(text.size()));
   gControl->reflow();

   const U32 count = gControl->getCharCount();
   // Every layout ends with a line; none means the base font is missing and
   // the run would test nothing.
   if (!gControl->mLineList)
      __builtin_trap();
   for (GuiMLTextCtrl::MLLine* line = gControl->mLineList; line; line = line->next)
   {
      if (line->textStart + line->len > count)
         __builtin_trap();
      for (GuiMLTextCtrl::MLTextRun* run = line->runs; run; run = run->next)
         if (run->textStart + run->len > count)
            __builtin_trap();
   }
   const Point2I probes[] = {{0, 0}, {199, 5}, {50, 30}, {-5, -5}, {100, 100000}};
   for (const Point2I& p : probes)
      if (gControl->textIndexAt(p) > count)
         __builtin_trap();
   gControl->setCursorPosition(S32(count / 2));
   Point2I top, bottom;
   ColorI color;
   gControl->getCursorGeometry(top, bottom, color);

   delete[] GuiMLTextCtrl::stripControlChars(reinterpret_cast<const UTF8*>(text.c_str()));

   // The control holds only the fonts this text names; any other font is gone.
   U32 held = 0;
   for (GuiMLTextCtrl::MLFontRef* font = gControl->mFontCache; font; font = font->next)
      held++;
   if (GFont::getInstanceCount() > held)
      __builtin_trap();
   if (++gInputs % 4096 == 0)
      clearPrefsFolder();
   return 0;
}
