#pragma once
// A scratch game folder that is both the working folder and the main script
// folder, as when the program runs with "-project", with the script parser
// registered and a fresh script-execution state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/consoleFunctions.h"
#include "console/scanner.h"
#include "consoleTestEnvironment.h"
#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"

class GameFolderTest : public ::testing::Test
{
 protected:
   explicit GameFolderTest(const char* folderName) : mFolderName(folderName) {}

   void SetUp() override
   {
      setenv("PLX_HEADLESS", "1", 1);
      if (!Con::getScriptParserForFile(nullptr))
      {
         const ScriptParserEntry* p = scriptParserCallbacks();
         Con::addScriptParser(p->ext, p->getCurrentFile, p->getCurrentLine, p->parse, p->restart, p->setScanBuffer,
                              true);
      }
      mSavedWorking = Platform::workingDirectory();
      mSavedMain = Platform::mainScriptDirectory();
      mDir = plxtest::makeScratchDir(mFolderName);
      Platform::setWorkingDirectory(mDir.c_str());
      Platform::setMainScriptDirectory(mDir.c_str());
      ResManager::create();
      Con::resetScriptExecution();
   }

   void TearDown() override
   {
      ResManager::destroy();
      Con::resetScriptExecution();
      Platform::setWorkingDirectory(mSavedWorking.c_str());
      Platform::setMainScriptDirectory(mSavedMain.c_str());
   }

   std::string path(const std::string& relative) const { return mDir + "/" + relative; }

   /// Writes a game file and lets the resource manager find it.
   void writeScript(const std::string& relative, const std::string& text)
   {
      std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
      ASSERT_TRUE(plxtest::writeFile(path(relative), text));
      ResourceManager->addPath(mDir.c_str());
   }

   std::string mDir;

 private:
   const char* mFolderName;
   std::string mSavedWorking;
   std::string mSavedMain;
};
