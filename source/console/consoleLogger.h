#pragma once
// A script object that copies console output at or above a level into a file
// of its own (below the preferences folder), beside the console's log file.
#include "console/console.h"
#include "core/fileStream.h"
#include "sim/simObject.h"

class ConsoleLogger : public SimObject
{
 public:
   typedef SimObject Parent;

   enum Level
   {
      LevelNormal = 0,
      LevelWarning = 1,
      LevelError = 2
   };

   ConsoleLogger();
   ~ConsoleLogger() override;

   /// Arguments: the file name and, optionally, whether to append to it.
   bool processArguments(S32 argc, const char** argv) override;

   /// Opens the file and starts copying output; false without a file name or
   /// when already attached.
   bool attach();
   /// Stops copying and closes the file; false when not attached.
   bool detach();
   bool isAttached() const { return mLogging; }
   void setFilename(const char* fileName, bool append);
   void setLevel(S32 level) { mLevel = level; }
   S32 getLevel() const { return mLevel; }

   static void declareFields();
   DECLARE_CONOBJECT(ConsoleLogger);

 private:
   /// Adds the output listener once per process.
   static void init();
   static void logCallback(Con::ConsoleLogLevel level, const char* text);

   bool mLogging = false;
   FileStream mStream;
   bool mAppend = false;
   StringTableEntry mFilename = nullptr;
   S32 mLevel = LevelNormal;
};
