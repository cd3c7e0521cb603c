/*
 * Copies console output into files. One callback, registered with the console a single time, walks
 * a shared list of attached loggers and writes the text to those whose level admits it. Creating a
 * logger from script stores the file name and then attaches, which opens the stream and joins the
 * list; detaching or destroying it closes the stream and leaves the list. The mLogging flag
 * mirrors list membership, so a logger is listed at most once.
 */
#include "console/consoleLogger.h"

#include <algorithm>
#include <vector>

#include "console/consoleRegistration.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "core/stringTable.h"
#include "platform/platform.h"

IMPLEMENT_CONOBJECT(ConsoleLogger);

namespace
{
const EnumTable::Enums levelEnums[] = {
    {ConsoleLogger::LevelNormal, "normal"},
    {ConsoleLogger::LevelWarning, "warning"},
    {ConsoleLogger::LevelError, "error"},
};
const EnumTable gLevelTable(S32(sizeof(levelEnums) / sizeof(levelEnums[0])), levelEnums);

/// Attached loggers in attach order.
std::vector<ConsoleLogger*>& attachedLoggers()
{
   // Built on first use, so the list is ready however early a caller needs it.
   static std::vector<ConsoleLogger*> loggers;
   return loggers;
}

bool sInitialized = false;
} // namespace

ConsoleLogger::ConsoleLogger() = default;

// Leaves the shared list, so logCallback() is not handed a destroyed logger.
ConsoleLogger::~ConsoleLogger() { detach(); }

void ConsoleLogger::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Logging");
   addField("level", TypeEnum, Offset(mLevel, ConsoleLogger), 1, &gLevelTable);
   endFieldGroup("Logging");
}

bool ConsoleLogger::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return false;
   setFilename(argv[0], argc > 1 && platformAtob(argv[1]));
   init();
   // The result is not passed on: the script object is accepted even when nothing was attached.
   attach();
   return true;
}

// Only records the name and mode; a stream that is already open keeps its file until the next
// detach() and attach().
void ConsoleLogger::setFilename(const char* fileName, bool append)
{
   mFilename = fileName ? _StringTable->insert(fileName) : nullptr;
   mAppend = append;
}

void ConsoleLogger::init()
{
   if (sInitialized)
      return;
   Con::addOutputListener(logCallback);
   sInitialized = true;
}

bool ConsoleLogger::attach()
{
   if (!mFilename || !mFilename[0])
   {
      Con::printError("ConsoleLogger failed to attach: no filename supplied.");
      return false;
   }
   init();
   if (mLogging)
      return false;

   // The file goes below the preferences folder like every script write; a
   // name that cannot go there leaves the logger attached with nothing written.
   StringTableEntry path = ScriptFilePaths::writePath(mFilename);
   if (path && ResourceManager &&
       ResourceManager->openFileForWrite(mStream, path, mAppend ? FileStream::WriteAppend : FileStream::Write))
   {
      if (mAppend)
         mStream.setPosition(mStream.getStreamSize());
   }
   else
      Con::printWarning("ConsoleLogger - '%s' cannot be written; the logger's output is lost.", mFilename);

   // Joining after the warning above keeps that message from coming back to this logger.
   attachedLoggers().push_back(this);
   mLogging = true;
   return true;
}

bool ConsoleLogger::detach()
{
   if (!mLogging)
      return false;
   mStream.close();
   std::vector<ConsoleLogger*>& loggers = attachedLoggers();
   loggers.erase(std::remove(loggers.begin(), loggers.end(), this), loggers.end());
   mLogging = false;
   return true;
}

void ConsoleLogger::logCallback(Con::ConsoleLogLevel level, const char* text)
{
   const U32 length = platformStrlen(text);
   for (ConsoleLogger* logger : attachedLoggers())
   {
      // A logger with level 1 skips a message of level 0 and takes levels 1 and 2.
      if (logger->mLevel > S32(level))
         continue;
      logger->mStream.write(length, text);
      logger->mStream.write(U32(2), "\r\n");
   }
}

ConsoleMethod(ConsoleLogger, attach, bool, 2, 2, "() Starts copying console output into the file.")
{
   return object->attach();
}

ConsoleMethod(ConsoleLogger, detach, bool, 2, 2, "() Stops copying console output and closes the file.")
{
   return object->detach();
}
