#pragma once
// Start-up shared by the fuzz targets: the string table, the script parser
// registration and console output sent nowhere (it would slow the run).
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/scanner.h"
#include "core/stringTable.h"

inline void fuzzSetup()
{
   static bool done = false;
   if (done)
      return;
   done = true;
   if (!_StringTable)
      StringTable::create();
   Con::init();
   // Compile errors go to the console, whose in-memory log nothing reads or
   // empties here: each input's messages would stay for the rest of the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   const ScriptParserEntry* p = scriptParserCallbacks();
   Con::addScriptParser(p->ext, p->getCurrentFile, p->getCurrentLine, p->parse, p->restart, p->setScanBuffer, true);
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
}
