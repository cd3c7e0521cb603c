/*
 * Checks how native code calls into the console by name: argument counts, results turned into
 * text, warnings, method calls, tab completion, threads and the clipboard. The registration
 * objects are built before the tests run, and the tests then call what they registered through
 * Con. Some callbacks leave what they saw in file-level variables, since a call gives back just
 * text. Object, script and thread behaviour is replaced through hook tables shared by the process,
 * so a test that changes one saves it first and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "consoleTestEnvironment.h"
#include "harness/displayLock.h"
#include "math/mPoint.h"
#include "platform/platform.h"

// Two records for one name in one file: the first one constructed wins.
static const char* firstDuplicate(SimObject*, S32, const char**) { return "first"; }
static const char* secondDuplicate(SimObject*, S32, const char**) { return "second"; }
// Globals in one file are constructed from top to bottom, so the order of these two definitions is
// what the test relies on.
static ConsoleRegistration gDuplicateOne(nullptr, "ctDuplicate", firstDuplicate, "", 1, 1);
static ConsoleRegistration gDuplicateTwo(nullptr, "ctDuplicate", secondDuplicate, "", 1, 1);

// Precedence between files follows the file names, whatever the construction order.
static ConsoleRegistration gFromFileB(nullptr, "ctAcrossFiles", secondDuplicate, "", 1, 1, false,
                                      "b/registrations.cpp");
// Built after the record for b, so "first" can win only if the file name decides.
static ConsoleRegistration gFromFileA(nullptr, "ctAcrossFiles", firstDuplicate, "", 1, 1, false, "a/registrations.cpp");

// A method of a class whose namespace has nothing else.
static const char* lonelyMethod(SimObject*, S32, const char**) { return "lonely"; }
static ConsoleRegistration gLonely("CtLonelyClass", "onlyMethod", lonelyMethod, "", 2, 2);

// The two limits count the function name in argv[0], so 3 means exactly two arguments.
ConsoleFunction(ctSum, S32, 3, 3, "(a, b)") { return platformAtoi(argv[1]) + platformAtoi(argv[2]); }

ConsoleFunction(ctHalf, F32, 2, 2, "(x)") { return platformAtof(argv[1]) / 2; }

ConsoleFunction(ctIsEmpty, bool, 2, 2, "(text)") { return argv[1][0] == 0; }

// A maximum of 0 sets no upper limit; the minimum of 2 still applies.
ConsoleFunction(ctAnyArgs, S32, 2, 0, "(a, ...)") { return argc; }

static S32 gToolCalls = 0;
static void toolOnly(SimObject*, S32, const char**) { gToolCalls++; }
static ConsoleRegistration gToolOnly(nullptr, "ctToolOnly", toolOnly, "", 1, 1, true);

// Writes into the return buffer, as any callback that produces text does.
ConsoleFunction(ctClobber, const char*, 1, 1, "")
{
   char* buffer = Con::allocReturnBuffer(64);
   platformStrcpy(buffer, "clobbered by the inner call");
   return buffer;
}

static std::string gSeenAfterCall;
static std::string gRawAfterCall;
ConsoleFunction(ctCopiesArgs, const char*, 3, 3, "(a, b)")
{
   // The copies have to be made before the inner call. argv[1] may point into the return buffer,
   // which ctClobber writes again, so the raw pointer read afterwards shows whatever is there by
   // then.
   ConsoleArgs args(argc, argv);
   Con::executeFunctionArgs(1, "ctClobber");
   gSeenAfterCall = std::string(args[1]) + "," + args[2];
   gRawAfterCall = argv[1];
   return "";
}

namespace
{
class ConsoleCallTest : public ::testing::Test
{
 protected:
   void SetUp() override { contest::clearLines(); }
};

const char* tagFree(SimObject*, S32, const char**) { return ""; }

// A stand-in object: id 1234, whose namespace is "CtObjectClass".
int gObject;
// Just an address to compare and pass around: it points to an int, so nothing may read it as a
// SimObject. fakeId and fakeNamespace answer for it through the hooks.
SimObject* fakeObject() { return reinterpret_cast<SimObject*>(&gObject); }
U32 fakeId(SimObject*) { return 1234; }
Namespace* fakeNamespace(SimObject* object)
{
   return object == fakeObject() ? Con::lookupNamespace("CtObjectClass") : nullptr;
}

std::string gMethodSaw;
const char* recordMethod(SimObject* object, S32 argc, const char** argv)
{
   // Reads argv[1] without a check, so it needs at least a name and an object id. The word "this"
   // is added when the object passed in is the fake one and gEvalState.thisObject agrees.
   gMethodSaw = std::string(argv[0]) + " " + argv[1] + " " + std::to_string(argc) +
                (object == fakeObject() && gEvalState.thisObject == object ? " this" : "");
   for (S32 i = 2; i < argc; i++)
      gMethodSaw += std::string(" ") + argv[i];
   return "done";
}
} // namespace

TEST_F(ConsoleCallTest, CallbacksReturnTheirResultsAsText)
{
   EXPECT_STREQ(Con::executeFunctionArgs(3, "ctSum", "2", "40"), "42");
   EXPECT_STREQ(Con::executeFunctionArgs(2, "ctHalf", "3"), "1.5");
   EXPECT_STREQ(Con::executeFunctionArgs(2, "ctIsEmpty", ""), "1");
   EXPECT_STREQ(Con::executeFunctionArgs(2, "CTISEMPTY", "x"), "0") << "names ignore case";
}

TEST_F(ConsoleCallTest, ArgumentTextsOfNumbersAndPoints)
{
   EXPECT_STREQ(Con::formatIntArg(-7), "-7");
   EXPECT_STREQ(Con::formatFloatArg(0.25f), "0.25");
   EXPECT_STREQ(Con::formatVector2Arg(Point2F(1.5f, -0.25f)), "1.5 -0.25");
   EXPECT_STREQ(Con::formatVector2Arg(Point2F(-3.4e38f, 1e-30f)), "-3.4e+38 1e-30");
}

TEST_F(ConsoleCallTest, WrongArgumentCountsWarnAndReturnNothing)
{
   EXPECT_STREQ(Con::executeFunctionArgs(2, "ctSum", "1"), "");
   EXPECT_TRUE(contest::sawLine("::ctSum - wrong number of arguments."));
   EXPECT_TRUE(contest::sawLine("usage: (a, b)"));
   EXPECT_STREQ(Con::executeFunctionArgs(1, "ctAnyArgs"), "");
   EXPECT_STREQ(Con::executeFunctionArgs(2, "ctAnyArgs", "a"), "2");
   EXPECT_STREQ(Con::executeFunctionArgs(6, "ctAnyArgs", "a", "b", "c", "d", "e"), "6");
}

TEST_F(ConsoleCallTest, UnknownFunctionsWarnByName)
{
   EXPECT_STREQ(Con::executeFunctionArgs(1, "ctNoSuchFunction"), "");
   ASSERT_FALSE(contest::lines().empty());
   EXPECT_EQ(contest::lines().back().text, "ctNoSuchFunction: Unknown command.");
   EXPECT_EQ(contest::lines().back().level, Con::Warning);
}

TEST_F(ConsoleCallTest, ToolsOnlyFunctionsAreRefused)
{
   Con::executeFunctionArgs(1, "ctToolOnly");
   EXPECT_EQ(gToolCalls, 0);
   EXPECT_TRUE(contest::sawLine("::ctToolOnly - attempting to call tools only function from outside of tools"));
}

TEST_F(ConsoleCallTest, TheFirstRegistrationOfANameWins)
{
   EXPECT_STREQ(Con::executeFunctionArgs(1, "ctDuplicate"), "first");
   EXPECT_STREQ(Con::executeFunctionArgs(1, "ctAcrossFiles"), "first");
   // Binding again gives the same result.
   ConsoleRegistration::bindAll();
   EXPECT_STREQ(Con::executeFunctionArgs(1, "ctDuplicate"), "first");
   EXPECT_STREQ(Con::executeFunctionArgs(1, "ctAcrossFiles"), "first");
}

TEST_F(ConsoleCallTest, AMethodCreatesItsClassNamespaceAtBinding)
{
   NamespaceEntry* entry =
       Namespace::find(StringTable_insert("CtLonelyClass"))->lookup(StringTable_insert("onlyMethod"));
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->mType, NamespaceEntry::StringCallbackType);
   EXPECT_EQ(entry->mMinArgs, 2);
}

TEST_F(ConsoleCallTest, ArgumentsCopiedBeforeCallingScriptSurviveTheCall)
{
   // The caller's arguments live in the return buffer, as the string stack
   // holds them: the inner call overwrites that storage.
   char* held = Con::allocReturnBuffer(64);
   platformStrcpy(held, "alpha");
   char second[] = "beta";
   const char* argv[] = {"ctCopiesArgs", held, second};
   Con::executeFunction(3, argv);
   EXPECT_EQ(gSeenAfterCall, "alpha,beta");
   // Guards the check above: had the inner call used other storage, the copy would have passed
   // without being needed.
   EXPECT_NE(gRawAfterCall, "alpha") << "the inner call did reuse the storage";
}

TEST_F(ConsoleCallTest, IsFunctionNeverInternsItsArgument)
{
   EXPECT_TRUE(Con::isFunction("ctSum"));
   EXPECT_FALSE(Con::isFunction("ctNeverInternedName"));
   // A null result shows that isFunction left no entry behind. The test needs a name that nothing
   // else in the process interns.
   EXPECT_EQ(_StringTable->lookup("ctNeverInternedName"), nullptr);
   EXPECT_STREQ(Con::executeFunctionArgs(2, "isFunction", "CTSUM"), "1");
}

TEST_F(ConsoleCallTest, MethodCallsPassTheObjectIdAndRestoreTheCallersArguments)
{
   // The checks up to the restoring line are EXPECT, which carries on after a failure; a failed
   // ASSERT would return early and leave the fake hooks in place for later tests.
   ConsoleSimHooks saved = Con::simHooks();
   Con::simHooks().getId = fakeId;
   Con::simHooks().getNamespace = fakeNamespace;
   Con::addCommand("CtObjectClass", "report", recordMethod, "", 0, 0);

   // execute() puts the object id into argv[1] for the duration of the call, so the caller has to
   // leave that slot free. The text "slot" is back afterwards.
   const char* argv[] = {"report", "slot", "x"};
   EXPECT_STREQ(Con::execute(fakeObject(), 3, argv), "done");
   EXPECT_EQ(gMethodSaw, "report 1234 3 this x");
   EXPECT_STREQ(argv[1], "slot");
   EXPECT_EQ(gEvalState.thisObject, nullptr);

   gMethodSaw.clear();
   // Here the caller passes no slot: two arguments become three, with the id inserted after the
   // name.
   EXPECT_STREQ(Con::executeMethodArgs(fakeObject(), 2, "report", "y"), "done");
   EXPECT_EQ(gMethodSaw, "report 1234 3 this y");

   EXPECT_STREQ(Con::execute(fakeObject(), 1, argv), "");
   EXPECT_STREQ(Con::executeMethodArgs(fakeObject(), 1, "missingMethod"), "");
   EXPECT_TRUE(contest::lines().empty()) << "a missing method is silent";

   int other;
   // A different address gets no namespace from fakeNamespace, while fakeId gives 1234 for it too,
   // hence the number in the warning.
   EXPECT_STREQ(Con::execute(reinterpret_cast<SimObject*>(&other), 2, argv), "");
   EXPECT_TRUE(contest::sawLine("Con::execute - 1234 has no namespace: report"));
   Con::simHooks() = saved;
}

TEST_F(ConsoleCallTest, MethodCallsReachComponentsFirstUnlessThisOnly)
{
   // Static so that the lambda below can use it without a capture and still convert to a plain
   // function pointer.
   static S32 forwarded = 0;
   ConsoleSimHooks saved = Con::simHooks();
   Con::simHooks().getId = fakeId;
   Con::simHooks().getNamespace = fakeNamespace;
   Con::simHooks().callOnComponents = [](SimObject*, S32, const char**) {
      forwarded++;
      return true;
   };
   const char* argv[] = {"report", "slot"};
   // The last argument limits the call to the object itself: false reaches the component hook and
   // true does not, which leaves the count at 1.
   Con::execute(fakeObject(), 2, argv, false);
   Con::execute(fakeObject(), 2, argv, true);
   Con::simHooks() = saved;
   EXPECT_EQ(forwarded, 1);
}

TEST_F(ConsoleCallTest, EvaluateRunsThroughTheInterpreterSeam)
{
   EXPECT_STREQ(Con::evaluate("1 + 1;"), "") << "no interpreter yet";

   static std::string lastText;
   // Starts at a value that neither call passes on, so a hook that never ran cannot satisfy the
   // checks for 0 and -1.
   static S32 lastFrame = 99;
   static StringTableEntry lastFile = nullptr;
   ConsoleInterpreterHooks saved = Con::interpreterHooks();
   Con::interpreterHooks().compileAndRun = [](StringTableEntry file, const char* text, bool, S32 setFrame)
   {
      lastText = text;
      lastFrame = setFrame;
      lastFile = file;
      return "ran";
   };
   EXPECT_STREQ(Con::evaluate("echo(1);", true), "ran");
   EXPECT_EQ(lastFrame, 0);
   EXPECT_EQ(lastFile, nullptr);
   EXPECT_TRUE(contest::sawLine("% echo(1);"));

   EXPECT_STREQ(Con::evaluate("x();", false, "dir/file.cs"), "ran");
   EXPECT_EQ(lastFrame, -1);
   EXPECT_EQ(lastFile, StringTable_insert("dir/file.cs"));

   Con::evaluateFormatted("%s(%d);", "call", 7);
   EXPECT_EQ(lastText, "call(7);");
   Con::interpreterHooks() = saved;
}

TEST_F(ConsoleCallTest, ScriptFunctionsRunThroughTheInterpreterSeam)
{
   static std::string seen;
   static S32 references = 0;
   ConsoleInterpreterHooks saved = Con::interpreterHooks();
   Con::interpreterHooks().addReference = [](CodeBlock*) { references++; };
   Con::interpreterHooks().dropReference = [](CodeBlock*) { references--; };
   Con::interpreterHooks().execute = [](CodeBlock*, U32 ip, StringTableEntry name, Namespace* ns, S32 argc,
                                        const char** argv, bool, StringTableEntry, S32 setFrame)
   {
      seen = std::string(name) + "@" + std::to_string(ip) + " " + (ns == Namespace::global() ? "global" : "?") + " " +
             std::to_string(argc) + " " + argv[1] + " " + std::to_string(setFrame);
      return "script result";
   };
   int block;
   CodeBlock* code = reinterpret_cast<CodeBlock*>(&block);
   Namespace::global()->addFunction(StringTable_insert("ctScriptFn"), code, 17);
   EXPECT_EQ(references, 1);
   EXPECT_STREQ(Con::executeFunctionArgs(2, "ctScriptFn", "arg"), "script result");
   EXPECT_EQ(seen, "ctScriptFn@17 global 2 arg -1");
   // Redefinition releases the old block.
   Namespace::global()->addFunction(StringTable_insert("ctScriptFn"), code, 30);
   // The new definition takes a reference and the old one gives its up, so the count stays at 1
   // even for the same block. A native command in its place takes none, which brings it to 0.
   EXPECT_EQ(references, 1);
   Namespace::global()->addCommand(StringTable_insert("ctScriptFn"), tagFree, "", 0, 0);
   EXPECT_EQ(references, 0);
   Con::interpreterHooks() = saved;
}

TEST_F(ConsoleCallTest, TabCompletionCyclesThroughGlobalsAndFunctions)
{
   Con::setVariable("$ctPrefA", "1");
   Con::setVariable("$ctPrefB", "2");
   char text[64] = "$ctPre";
   U32 cursor = Con::tabCompleteInput(text, 6, sizeof(text), true);
   EXPECT_STREQ(text, "$ctPrefA");
   EXPECT_EQ(cursor, 8u);
   // The returned cursor is passed back so that the next call goes on from the last match. After
   // the final match the text stays at $ctPrefB instead of wrapping round.
   cursor = Con::tabCompleteInput(text, cursor, sizeof(text), true);
   EXPECT_STREQ(text, "$ctPrefB");
   cursor = Con::tabCompleteInput(text, cursor, sizeof(text), true);
   EXPECT_STREQ(text, "$ctPrefB");

   platformStrcpy(text, "$ctPre");
   Con::tabCompleteInput(text, 6, sizeof(text), false);
   EXPECT_STREQ(text, "$ctPrefB");

   platformStrcpy(text, "x = ctsu");
   // The word before the cursor is completed, not the line: "x = " stays, ctsu takes the
   // registered spelling ctSum and the cursor moves from 8 to 9.
   cursor = Con::tabCompleteInput(text, 8, sizeof(text), true);
   EXPECT_STREQ(text, "x = ctSum");
   EXPECT_EQ(cursor, 9u);

   char empty[8] = "";
   EXPECT_EQ(Con::tabCompleteInput(empty, 0, sizeof(empty), true), 0u);
   char dotFirst[8] = ".ab";
   EXPECT_EQ(Con::tabCompleteInput(dotFirst, 3, sizeof(dotFirst), true), 3u);
}

TEST_F(ConsoleCallTest, TabCompletionNeverWritesPastTheMaximum)
{
   char text[16] = "$ctLongPre";
   Con::setVariable("$ctLongPrefixVariableName", "1");
   // The limit 12 includes the terminator, so 11 characters remain. The array is 16 long, which
   // makes the limit, not the array size, the thing tested.
   U32 cursor = Con::tabCompleteInput(text, 10, 12, true);
   EXPECT_EQ(cursor, 11u);
   EXPECT_STREQ(text, "$ctLongPref");
}

TEST_F(ConsoleCallTest, CallsFromOtherThreadsArePostedToTheMainThread)
{
   EXPECT_TRUE(Con::isMainThread());
   static std::string posted;
   ConsoleSimHooks saved = Con::simHooks();
   Con::simHooks().executeOnMainThread = [](S32 argc, const char** argv) -> const char*
   {
      posted = std::string(argv[0]) + "/" + std::to_string(argc);
      return "from main";
   };
   // True at first, so the later EXPECT_FALSE shows that the worker really ran and set it.
   bool onMain = true;
   std::string result;
   std::thread worker(
       [&]
       {
          onMain = Con::isMainThread();
          result = Con::executeFunctionArgs(3, "ctSum", "1", "2");
       });
   // Joined before the hooks are restored and the results read, because the worker uses both.
   worker.join();
   Con::simHooks() = saved;
   EXPECT_FALSE(onMain);
   EXPECT_EQ(result, "from main");
   EXPECT_EQ(posted, "ctSum/3");
}

TEST_F(ConsoleCallTest, ClipboardFunctionsReachThePlatformClipboard)
{
   plxtest::DisplayLock lock("clipboard");
   // Each result is copied into a std::string, since the next call may reuse the memory behind the
   // returned pointer.
   std::string stored = Con::executeFunctionArgs(2, "setClipboard", "console clipboard text");
   std::string read = Con::executeFunctionArgs(1, "getClipboard");
   // Without a display the clipboard may refuse; then nothing reads back.
   if (stored == "1")
      EXPECT_EQ(read, "console clipboard text");
   else
      EXPECT_EQ(stored, "0");
}
