#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleRegistration.h"
#include "console/internalCode.h"
#include "console/interpreterObjects.h"
#include "console/scanner.h"
#include "console/stringStack.h"
#include "consoleTestEnvironment.h"
#include "platform/platform.h"

namespace
{
// What scripts printed through ipOut, one entry per call.
std::vector<std::string> gOut;

std::string joined()
{
   std::string text;
   for (size_t i = 0; i < gOut.size(); i++)
      text += (i ? "," : "") + gOut[i];
   return text;
}
} // namespace

ConsoleFunction(ipOut, void, 2, 2, "(text)")
{
   gOut.push_back(argv[1]);
}

ConsoleFunction(ipArgCount, S32, 1, 0, "(...)")
{
   return argc;
}

ConsoleFunction(ipHalf, F32, 2, 2, "(x)")
{
   return F32(platformAtof(argv[1]) / 2);
}

ConsoleFunction(ipNothing, void, 1, 1, "")
{
}

// Runs script that grows the string stack far beyond its first buffer, then
// reads its own arguments again.
ConsoleFunction(ipRunsScript, const char*, 3, 3, "(a, b)")
{
   const char* firstBefore = argv[1];
   Con::evaluate("%s = \"0123456789\"; for (%i = 0; %i < $ipGrowCount; %i++) %s = %s @ %s; ipOut(strlenOf(%s));",
                 false, "inner.cs");
   std::string seen = std::string(argv[1]) + "+" + argv[2] + (firstBefore == argv[1] ? "" : "!");
   return Con::copyToReturnBuffer(seen.c_str());
}

ConsoleFunction(ipReenter, const char*, 3, 3, "(function, argument)")
{
   return Con::executeFunctionArgs(2, argv[1], argv[2]);
}

ConsoleFunction(strlenOf, S32, 2, 2, "(text)")
{
   return S32(platformStrlen(argv[1]));
}

namespace
{
class InterpreterTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      gOut.clear();
      contest::clearLines();
      // Other tests replace the parser registry.
      if (!Con::getScriptParserForFile(nullptr))
      {
         const ScriptParserEntry* p = scriptParserCallbacks();
         Con::addScriptParser(p->ext, p->getCurrentFile, p->getCurrentLine, p->parse, p->restart, p->setScanBuffer,
                              true);
      }
   }

   /// Runs a script as a file (so its top level has locals) and returns what it printed.
   std::string run(const char* script)
   {
      gOut.clear();
      Con::evaluate(script, false, "interpreterTest.cs");
      return joined();
   }
};

struct Snippet
{
   const char* script;
   const char* printed;
};

// Operators, precedence and the conversions between numbers and text.
const Snippet kExpressions[] = {
   {"ipOut(1 + 2 * 3);", "7"},
   {"ipOut((1 + 2) * 3);", "9"},
   {"ipOut(10 - 4 - 3);", "3"},
   {"ipOut(7 / 2);", "3.5"},
   {"ipOut(7 % 3);", "1"},
   {"ipOut(-7 % 3);", "-1"},
   {"ipOut(7 % 0);", "0"},
   {"ipOut(7 / 0);", "inf"},
   {"ipOut(-7 / 0);", "-inf"},
   {"ipOut((1 << 63) % -1);", "0"},
   {"ipOut((1 << 63) % 0);", "0"},
   {"ipOut(1 << 4 | 1);", "17"},
   {"ipOut(1 << 256);", "1"},
   {"ipOut(1 << 64);", "0"},
   {"ipOut(-1 >> 70);", "-1"},
   {"%x = -8; ipOut(%x >> 1);", "-4"},
   {"ipOut(!0 @ !5 @ ~0);", "10-1"},
   {"ipOut(!0.0 @ !\"\" @ !\"a\");", "111"},
   {"ipOut(1 && 5);", "5"},
   {"ipOut(0 || 0);", "0"},
   {"ipOut(2 || ipNoSuchFunction());", "2"},
   {"ipOut(0.5 && 1);", "0"},
   {"ipOut(0.5 == 0.5);", "1"},
   {"ipOut(1 == 1.0);", "1"},
   {"ipOut(3 > 2 ? \"yes\" : \"no\");", "yes"},
   {"ipOut(2 >= 3 || 3 <= 2);", "0"},
   {"ipOut(3 != 3);", "0"},
   {"ipOut((0 / 0) == (0 / 0));", "0"},
   {"ipOut((0 / 0) != (0 / 0));", "1"},
   // Float to integer of NaN, infinities and large values is defined.
   {"ipOut((0 / 0) | 0);", "0"},
   {"ipOut((1 / 0) | 0);", "-1"},
   {"ipOut((-1 / 0) | 0);", "0"},
   {"%f = 1e30; ipOut((%f + 0) & 255);", "255"},
   {"%f = -1e30; ipOut((%f + 0) & 255);", "0"},
   // Number to text.
   {"ipOut(1.5);", "1.5"},
   {"ipOut(0.1 + 0.2);", "0.3"},
   {"ipOut(1 / 3);", "0.333333"},
   {"ipOut(1000000 * 10);", "1e+07"},
   {"ipOut(123456 + 0);", "123456"},
   {"ipOut(-0);", "-0"},
   {"ipOut(3.14159265);", "3.14159"},
   {"%i = 999999; %i++; ipOut(%i);", "1e+06"},
   {"%i = 1000000; ipOut(%i);", "1000000"},
   {"%i = 5; %i += 2.5; %i *= 2; %i -= 1; %i /= 2; ipOut(%i);", "7"},
   {"%i = 13; %i %= 5; %i <<= 2; %i |= 1; %i ^= 3; %i &= 6; %i >>= 1; ipOut(%i);", "3"},
   // Text to number, at run time.
   {"%s = \"3abc\"; ipOut(%s + 1);", "4"},
   {"%s = \" 12\"; ipOut(%s * 2);", "24"},
   {"%t = \"true\"; ipOut(%t + 0);", "0"},
   {"%s = \"2.5e2\"; ipOut(%s / 10);", "25"},
   {"ipOut(ipHalf(5) + 1);", "3.5"},
   {"ipOut(ipHalf(5) | 0);", "2"},
   {"ipOut(ipArgCount(1, 2) * 10);", "30"},
   {"ipOut(ipArgCount() @ \"x\");", "1x"},
   // String operators and comparison ignoring case.
   {"ipOut(\"a\" @ \"b\" SPC \"c\" TAB \"d\" NL \"e\");", "ab c\td\ne"},
   {"ipOut(\"ABC\" $= \"abc\");", "1"},
   {"ipOut(\"a\" $= \"a \");", "0"},
   {"ipOut(\"x\" !$= \"y\");", "1"},
   {"%a = \"Q\"; ipOut((%a @ \"r\") $= \"qR\");", "1"},
   {"ipOut(\"n\" @ 1 + 2);", "n3"},
   {"ipOut(1 @ 2 + 3);", "15"},
};

// Statements: control flow, variables, functions, namespaces and packages.
const Snippet kStatements[] = {
   {"if (1) ipOut(\"a\"); else ipOut(\"b\"); if (0) ipOut(\"c\"); else ipOut(\"d\");", "a,d"},
   {"if (\"true\") ipOut(\"t\"); if (\"false\") ipOut(\"f\");", "t"},
   {"%i = 0; while (%i < 3) { ipOut(%i); %i++; }", "0,1,2"},
   {"%i = 5; do { ipOut(%i); %i++; } while (%i < 3)", "5"},
   {"for (%i = 0; %i < 10; %i++) { if (%i == 3) continue; if (%i == 6) break; ipOut(%i); }", "0,1,2,4,5"},
   {"for (%i = 0; %i < 3; %i++) { switch (%i) { case 1: break; default: ipOut(%i); } }", "0"},
   {"switch$ (\"B\") { case \"a\": ipOut(1); case \"b\": ipOut(2); default: ipOut(3); }", "2"},
   {"switch$ (\"zz\") { case \"a\" or \"zZ\": ipOut(\"or\"); default: ipOut(\"d\"); }", "or"},
   {"switch (2) { case 1: ipOut(\"one\"); case 2 or 3: ipOut(\"two\"); default: ipOut(\"d\"); }", "two"},
   {"switch (9) { case 1: ipOut(\"one\"); default: ipOut(\"d\"); }", "d"},
   {"$ipG = 5; function ipF1() { %l = 3; return $ipG + %l; } ipOut(ipF1());", "8"},
   {"function ipF2() { %l = 9; } %l = 1; ipF2(); ipOut(%l);", "1"},
   {"$ipArr[\"x\"] = 1; ipOut($ipArrx); %i = 2; $ipArr[%i] = \"v\"; ipOut($ipArr2);", "1,v"},
   {"%a[1, 2] = 5; ipOut(%a1_2); %a[\"x\"] = 6; ipOut(%ax);", "5,6"},
   {"$IPCASE = \"up\"; ipOut($ipcase);", "up"},
   {"function ipG(%a, %b) { return %a @ \"-\" @ %b; } ipOut(ipG(1)); ipOut(ipG(1, 2, 3));", "1-,1-2"},
   {"function ipFib(%n) { if (%n < 2) return %n; return ipFib(%n - 1) + ipFib(%n - 2); } ipOut(ipFib(15));",
    "610"},
   {"function ipNoRet() { %x = \"abc\" @ \"def\"; } ipOut(ipNoRet());", "abcdef"},
   {"function ipEmpty() {} ipOut(ipEmpty() @ \"|\");", "|"},
   {"ipOut(ipArgCount(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25));", "21"},
   {"function IpNs::bar(%x) { return \"foo\" @ %x; } ipOut(IpNs::bar(1)); ipOut(ipns::BAR(2));", "foo1,foo2"},
   {"function IpBase::hello() { return \"base\"; }"
    "package IpPkg { function IpBase::hello() { return \"pkg+\" @ Parent::hello(); } };"
    "activatePackage(IpPkg); ipOut(IpBase::hello()); deactivatePackage(IpPkg); ipOut(IpBase::hello());",
    "pkg+base,base"},
   {"package IpPkg2 { function ipPlain() { return \"p\" @ Parent::ipPlain(); } };"
    "function ipPlain() { return \"plain\"; } activatePackage(IpPkg2); ipOut(ipPlain());"
    "deactivatePackage(IpPkg2);",
    "pplain"},
   {"%v = \"1 2 3\"; %v.y = 9; ipOut(%v);", "1 9 3"},
   {"%v = \"1 2 3\"; ipOut(%v.x + %v.z); ipOut(%v.w @ \"|\");", "4,|"},
   {"%v = 1; ipOut(%v.z @ \"|\"); %v.z = 9; ipOut(%v);", "|,1  9"},
   {"%v = \"1 2 3\"; %v.Z = \"q\"; ipOut(%v);", "1 2 q"},
   {"%x = ipNothing(); ipOut(\"[\" @ %x @ \"]\");", "[]"},
   {"ipOut($Con::File);", "interpreterTest.cs"},
};

TEST_F(InterpreterTest, ExpressionsPrintTheirValues)
{
   for (const Snippet& snippet : kExpressions)
      EXPECT_EQ(run(snippet.script), snippet.printed) << snippet.script;
}

TEST_F(InterpreterTest, StatementsPrintTheirValues)
{
   for (const Snippet& snippet : kStatements)
      EXPECT_EQ(run(snippet.script), snippet.printed) << snippet.script;
}

TEST_F(InterpreterTest, EvaluateReturnsTheLastValue)
{
   EXPECT_STREQ(Con::evaluate("return 1 + 1;", false, "ret.cs"), "2");
   Con::evaluate("function ipTwice(%x) { return %x @ %x; }");
   EXPECT_STREQ(Con::evaluate("ipTwice(\"ab\");"), "abab");
   EXPECT_STREQ(Con::executeFunctionArgs(2, "ipTwice", "cd"), "cdcd");
   EXPECT_STREQ(Con::evaluateFormatted("return %d * 2;", 21), "42");
}

TEST_F(InterpreterTest, LocalsNeedAFrame)
{
   Con::evaluate("%ipLoose = 5;");
   EXPECT_TRUE(contest::sawLine("Accessing local variable in global scope... failed: %ipLoose"));
   EXPECT_STREQ(Con::evaluate("return %ipLoose;"), "");
}

TEST_F(InterpreterTest, MissingFunctionsAndObjectsWarnAndGoOn)
{
   EXPECT_EQ(run("ipNoSuchFn(1); ipOut(\"after\");"), "after");
   EXPECT_TRUE(contest::sawLine("interpreterTest.cs (1): Unable to find function ipNoSuchFn"));
   EXPECT_EQ(run("IpNoNs::fn(); ipNoSuchObject.method(2); ipOut(\"on\");"), "on");
   EXPECT_TRUE(contest::sawLine("Unable to find function IpNoNs::fn"));
   EXPECT_TRUE(contest::sawLine("Unable to find object: 'ipNoSuchObject' attempting to call function 'method'"));

   // The string value a failed call leaves is the one before it.
   EXPECT_STREQ(Con::evaluate("%k = \"kept\"; ipStillMissing();", false, "m.cs"), "kept");

   contest::clearLines();
   EXPECT_EQ(run("ipOut(ipHalf());\nipOut(\"end\");"), ",end");
   EXPECT_TRUE(contest::sawLine("interpreterTest.cs (1): ::ipHalf - wrong number of arguments."));
   EXPECT_TRUE(contest::sawLine("interpreterTest.cs (1): usage: (x)"));

   contest::clearLines();
   run("%x = ipNothing() @ \"\";");
   EXPECT_TRUE(contest::sawLine("Call to ipNothing in interpreterTest.cs uses result of void function call."));
   // Within a function called by another of the same block, the warning
   // names the function that uses the result.
   contest::clearLines();
   run("function ipVoidUser(%a) { return ipNothing() @ %a; } function ipVoidOuter() { return ipVoidUser(1) @ 2; }"
       "ipVoidOuter();");
   EXPECT_TRUE(contest::sawLine("Call to ipNothing in ipVoidUser uses result of void function call."));
   contest::clearLines();
   run("ipNothing();");
   EXPECT_FALSE(contest::sawLine("uses result of void function call"));
}

TEST_F(InterpreterTest, CallSitesKeepTheFunctionTheyFirstFound)
{
   // The same call site runs before and after a package that redefines the function.
   Con::evaluate("function ipBound() { return \"base\"; }"
                 "package IpBindPkg { function ipBound() { return \"pkg\"; } };"
                 "function ipCallBound() { return ipBound(); }",
                 false, "bind.cs");
   EXPECT_STREQ(Con::evaluate("return ipCallBound();"), "base");
   Con::evaluate("activatePackage(IpBindPkg);");
   EXPECT_STREQ(Con::evaluate("return ipCallBound();"), "base") << "bound before activation";
   EXPECT_STREQ(Con::evaluate("return ipBound();"), "pkg") << "a new call site sees the package";

   Con::evaluate("function ipCallBound2() { return ipBound(); }", false, "bind2.cs");
   EXPECT_STREQ(Con::evaluate("return ipCallBound2();"), "pkg");
   Con::evaluate("deactivatePackage(IpBindPkg);");
   EXPECT_STREQ(Con::evaluate("return ipCallBound2();"), "pkg") << "bound while the package was active";
   EXPECT_STREQ(Con::evaluate("return ipBound();"), "base");
}

TEST_F(InterpreterTest, NoCallsDeclaresAndCallsNothing)
{
   CodeBlock* block = new CodeBlock;
   block->compileAndRun(nullptr, "function ipNoCallsFn() { return 1; } ipOut(\"ran\"); $ipNoCalls = 7;", true, -1);
   EXPECT_TRUE(gOut.empty());
   EXPECT_FALSE(Con::isFunction("ipNoCallsFn"));
   EXPECT_STREQ(Con::getVariable("$ipNoCalls"), "7") << "everything else runs";
}

TEST_F(InterpreterTest, DeepRecursionStopsTheScriptWithAnError)
{
   EXPECT_EQ(run("function ipDeep(%n) { return ipDeep(%n + 1) + 1; } ipOut(\"before\"); ipDeep(0);"
                 "ipOut(\"after\");"),
             "before");
   EXPECT_TRUE(contest::sawLine("Script stopped: string stack overflow"));
   // The interpreter is usable again at once.
   EXPECT_EQ(run("function ipFib2(%n) { if (%n < 2) return %n; return ipFib2(%n - 1) + ipFib2(%n - 2); }"
                 "ipOut(ipFib2(10));"),
             "55");
   EXPECT_EQ(gStringStack.getFrameCount(), 0u);

   // Numbers passed without going through the string stack take its room all
   // the same: recursion stops as deep as with arguments joined as text.
   run("function ipDepthN(%n, %k) { $ipDepthN = %n; return ipDepthN(%n + 1, %k) + 1; } ipDepthN(0, 1);");
   run("function ipDepthT(%n, %k) { $ipDepthT = %n; return ipDepthT((%n + 1) @ \"\", %k @ \"\") + 1; }"
       "ipDepthT(0, 1);");
   EXPECT_GT(Con::getIntVariable("$ipDepthN"), 100);
   EXPECT_EQ(Con::getIntVariable("$ipDepthN"), Con::getIntVariable("$ipDepthT"));

   // Recursion through a native callback stops the same way.
   contest::clearLines();
   EXPECT_EQ(run("function ipDeepNative(%n) { return ipReenter(\"ipDeepNative\", %n); } ipDeepNative(1);"
                 "ipOut(\"x\");"),
             "");
   EXPECT_TRUE(contest::sawLine("Script stopped"));
}

TEST_F(InterpreterTest, AFrameReusedAtItsDepthStartsEmpty)
{
   // Calls at one depth take turns with one pooled frame: a long text (its
   // own buffer), a short one, a number and a returned local must each leave
   // nothing behind for the next call, and the returned text stays whole.
   Con::evaluate("function ipKeep(%a, %b) { %t = %a @ %b; return %t; }"
                 "function ipUnset(%a) { return %a @ \"|\" @ %b @ \"|\" @ %t; }");
   std::string longText(300, 'x');
   struct Case
   {
      std::string call;
      std::string expected;
   };
   const Case cases[] = {
      {"ipKeep(\"" + longText + "\", 1)", longText + "1"},
      {"ipUnset(5)", "5||"},
      {"ipKeep(\"ab\", 2.5)", "ab2.5"},
      {"ipUnset(\"\")", "||"},
      {"ipKeep(3, 4) + 1", "35"},
      {"ipUnset(ipKeep(\"c\", \"d\"))", "cd||"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(Con::evaluate(("return " + c.call + ";").c_str()), c.expected.c_str()) << c.call;
}

TEST_F(InterpreterTest, ANativeCallbackReadsItsArgumentsAfterRunningScript)
{
   U32 sizeBefore = gStringStack.getBufferSize();
   // Doubling a ten-byte text until it is larger than the whole stack.
   S32 doublings = 1;
   while ((10u << doublings) <= sizeBefore)
      doublings++;
   Con::setIntVariable("$ipGrowCount", doublings);
   EXPECT_EQ(run("ipOut(ipRunsScript(\"first\" @ 1, \"second\"));"),
             std::to_string(10 << doublings) + ",first1+second");
   EXPECT_GT(gStringStack.getBufferSize(), sizeBefore) << "the inner script grew the stack";
}

TEST_F(InterpreterTest, TaggedStringsTakeIdsOfAnyLength)
{
   Interp::setTaggedStringRegistrar([](const char*) -> U32 { return 4294967295u; });
   std::string printed = run("ipOut('a'); ipOut('a');");
   Interp::setTaggedStringRegistrar(nullptr);
   EXPECT_EQ(printed, "\x01" "4294967295,\x01" "4294967295");

   printed = run("ipOut('bc' @ \"\");");
   ASSERT_FALSE(printed.empty());
   EXPECT_EQ(printed[0], '\x01');
}

// Calls between functions of one block: the caller's state and locals as
// they were before the call, each call's locals its own.
const Snippet kCallsInOneBlock[] = {
   {"function ipEv(%a) { eval(\"%a = %a + 1;\"); return %a; } ipOut(ipEv(4));", "5"},
   {"function ipLong(%a) { %a = %a @ \"0123456789abcdefghij\"; return %a; } ipOut(ipLong(1) @ \"|\" @ ipLong(2));",
    "10123456789abcdefghij|20123456789abcdefghij"},
   {"function ipUnset(%a) { if (%a) %x = 5; return %x @ \"|\"; } ipOut(ipUnset(1) @ ipUnset(0));", "5||"},
   {"function ipIn(%a, %b) { %c = %a * 2; return %c + %b; } function ipOuter(%a) { %c = 1; %d = ipIn(%a, 3); "
    "return %a @ %c @ %d; } ipOut(ipOuter(5));",
    "5113"},
   {"function ipHalfArg(%a) { return %a; } ipOut(ipHalfArg(2.5) @ ipHalfArg(-7) @ ipHalfArg(\"t\"));", "2.5-7t"},
   // The frame that ran eval'd text is used again by a later call.
   {"function ipEvQ(%a) { eval(\"%q = %a;\"); return %q; } function ipInner(%b) { return %b; }"
    "function ipOuterF(%c) { %r = ipInner(9); return %c @ %r; } ipOut(ipEvQ(7) @ \"|\" @ ipOuterF(5));",
    "7|59"},
};

TEST_F(InterpreterTest, CallsWithinABlockKeepEachFramesOwnState)
{
   for (const Snippet& snippet : kCallsInOneBlock)
      EXPECT_EQ(run(snippet.script), snippet.printed) << snippet.script;

   contest::clearLines();
   run("function ipBt2() { backtrace(); } function ipBt1() { ipBt2(); } ipBt1();");
   EXPECT_TRUE(contest::sawLine("BackTrace: ->->ipBt1->ipBt2"));

   // Trace switched on inside a callee reports its return.
   contest::clearLines();
   run("function ipTrOn() { trace(true); return 4; } function ipTrOff() { trace(false); } ipTrOn(); ipTrOff();");
   EXPECT_TRUE(contest::sawLine("Leaving ipTrOn() - return 4"));
   EXPECT_TRUE(contest::sawLine("Entering ipTrOff()"));
   EXPECT_FALSE(contest::sawLine("Entering ipTrOn()"));
}

TEST_F(InterpreterTest, TraceNamesEveryCall)
{
   Con::evaluate("function IpTr::go(%a, %b) { return %a + %b; }", false, "trace.cs");
   gEvalState.traceOn = true;
   Con::evaluate("IpTr::go(1, 2);");
   // Computed numbers passed within one block print as their text.
   Con::evaluate("function ipTrIn(%a, %b) { return %b; } %x = 1.5; ipTrIn(%x * 2, %x / 3);", false, "traceIn.cs");
   gEvalState.traceOn = false;
   EXPECT_TRUE(contest::sawLine("Entering IpTr::go(1, 2)"));
   EXPECT_TRUE(contest::sawLine("Leaving IpTr::go() - return 3"));
   EXPECT_TRUE(contest::sawLine("Entering ipTrIn(3, 0.5)"));
   EXPECT_TRUE(contest::sawLine("Leaving ipTrIn() - return 0.5"));
}
} // namespace

#include "platform/frameAllocator.h"
#include "sim/simBase.h"

// Counts its live instances, registered or not.
class IpCounted : public SimObject
{
 public:
   typedef SimObject Parent;
   static int live;
   IpCounted() { live++; }
   ~IpCounted() override { live--; }
   DECLARE_CONOBJECT(IpCounted);
};
IMPLEMENT_CONOBJECT(IpCounted);
int IpCounted::live = 0;

namespace
{
// Script against the object manager's real objects.
class InterpreterObjectTest : public InterpreterTest
{
 protected:
   void SetUp() override
   {
      InterpreterTest::SetUp();
      // The object manager takes its temporaries from the frame allocator.
      if (!FrameAllocator::getSize())
         FrameAllocator::init(3 << 20);
      Sim::startUp();
   }
   void TearDown() override { Sim::shutDown(); }
};

TEST_F(InterpreterObjectTest, FieldsAndMethodsOfNamedObjects)
{
   EXPECT_EQ(run("%o = new SimObject(IpObjA); %o.count = 5; %o.count += 2; ipOut(%o.count); ipOut(IpObjA.count);"
                 "%o.list[1, 2] = \"x\"; ipOut(%o.list1_2 @ %o.list[1, 2]);"
                 "function IpObjA::hello(%this, %x) { return %this @ \":\" @ %x; }"
                 "ipOut(IpObjA.hello(1)); ipOut(%o.hello(2) $= (%o @ \":2\"));"),
             "7,7,xx,IpObjA:1,1");
   // Integers read from a field are unsigned 32-bit; variables keep their sign.
   EXPECT_EQ(run("%o = new SimObject(); %o.f = -8; ipOut(%o.f >> 1); %v = -8; ipOut(%v >> 1); %o.delete();"),
             "2147483644,-4");
   EXPECT_EQ(run("%o = new SimObject(); %o.pos = \"1 2 3\"; %o.pos.y = 7; ipOut(%o.pos); ipOut(%o.pos.z);"),
             "1 7 3,3");
}

TEST_F(InterpreterObjectTest, AMethodCallSiteFollowsPackagesAndRedefinitionsAtOnce)
{
   // One call site in a loop, while the method it reaches changes under it.
   EXPECT_EQ(run("new SimObject(IpSiteObj); function IpSiteObj::who(%this) { return \"a\"; }"
                 "package IpSitePkg { function IpSiteObj::who(%this) { return \"p\" @ Parent::who(%this); } };"
                 "function ipSiteLoop(%o) { %s = \"\"; for (%i = 0; %i < 5; %i++) { %s = %s @ %o.who() @ \".\";"
                 "if (%i == 0) activatePackage(IpSitePkg); if (%i == 1) deactivatePackage(IpSitePkg);"
                 "if (%i == 2) eval(\"function IpSiteObj::who(%this) { return 7; }\");"
                 "if (%i == 3) activatePackage(IpSitePkg); } return %s; }"
                 "ipOut(ipSiteLoop(IpSiteObj)); deactivatePackage(IpSitePkg); IpSiteObj.delete();"),
             "a.pa.a.7.p7.");
}

TEST_F(InterpreterObjectTest, NumbersStoredInFieldsReadBackAsTheirText)
{
   struct Case
   {
      const char* script;
      const char* output;
   };
   const Case cases[] = {
       // Whole numbers, read as text, as numbers, through the field list and a copy.
       {"%o = new SimObject(IpNum); %o.x = 5; %o.x = (%o.x + 1) | 0; ipOut(%o.x); ipOut(%o.x * 2);"
        "ipOut(%o.getFieldValue(x) @ %o.getDynamicField(0)); %o.y[2] = 3 + 4; ipOut(%o.y2 @ \"/\" @ %o.y[2]);"
        "%c = new SimObject(IpNumCopy : IpNum); ipOut(%c.x + %c.y2); %c.delete(); %o.delete();",
        "6,12,6x,7/7,13"},
       // Floats keep the text "%g" gives them, and read back as that text's value.
       {"%o = new SimObject(); %o.x = 1234567 * 1.0; ipOut(%o.x); ipOut((%o.x + 0) | 0); %o.x = 0.5 + 0.25;"
        "ipOut(%o.x); %o.x = -1 * 0.0; ipOut(%o.x); %o.x = 2.0 * 3; ipOut(%o.x @ \"!\"); %o.delete();",
        "1.23457e+06,1234570,0.75,-0,6!"},
       // An integer's text replaces a longer text, and text replaces an integer.
       {"%o = new SimObject(); %o.x = \"long text\"; %o.x = 3 * 3; ipOut(%o.x); %o.x = \"abc\"; ipOut(%o.x);"
        "%o.x = 12; %o.x = \"\"; ipOut(%o.getDynamicFieldCount()); %o.delete();",
        "9,abc,0"},
       // Numbers joined to text after being held for a join.
       {"%i = 2; ipOut((%i + 1) @ \"a\" @ (%i * 1.5) SPC (%i - 9)); ipOut((0.5 + 0.25) @ \"x\");"
        "ipOut(\"n\" @ (%i * 100000) @ (%i / 4)); %s = 5; %s = %s @ \"x\"; ipOut(%s); %f = 0.5; %f = %f @ \"y\";"
        "ipOut(%f); ipOut(1 @ (2 @ (3 @ 4.5)));",
        "3a3 -7,0.75x,n2000000.5,5x,0.5y,1234.5"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(run(c.script), c.output) << c.script;
}

TEST_F(InterpreterObjectTest, OneFieldAccessServesEveryObjectAndField)
{
   // The same two accesses (one read, one write) reach other objects, fields
   // removed and made again, a native field of the same name, and an object
   // made after the one they last reached was deleted.
   run("function ipGet(%o) { return %o.f; } function ipSet(%o, %v) { %o.f = %v; }");
   const char* script =
       "%a = new ScriptObject(); %b = new ScriptObject(); ipSet(%a, 1); ipSet(%b, 2);"
       "ipOut(ipGet(%a) @ ipGet(%b) @ ipGet(%a));"
       "ipSet(%a, \"\"); ipOut(ipGet(%a) @ \"|\" @ %a.getDynamicFieldCount()); ipSet(%a, 4); %a.g = 5;"
       "ipOut(ipGet(%a) @ %a.getFieldValue(f)); %a.f = \"text\"; ipOut(ipGet(%a)); ipSet(%a, 6); ipOut(ipGet(%a));"
       "%t = new BehaviorTemplate() { friendlyName = \"Tmpl\"; }; %a.friendlyName = 7;"
       "function ipName(%o) { return %o.friendlyName; } function ipRename(%o) { %o.friendlyName = 8; }"
       "ipOut(ipName(%a) @ ipName(%t) @ ipName(%a)); ipRename(%t); ipRename(%a); ipOut(ipName(%t) @ ipName(%a));"
       "%t.delete(); %b.delete(); %a.delete();"
       "for (%i = 0; %i < 4; %i++) { %n = new ScriptObject(); if (%i & 1) ipSet(%n, %i); else %n.f = %i;"
       "  %s = %s @ ipGet(%n); %n.delete(); %n = new ScriptObject(); %s = %s @ ipGet(%n) @ \".\"; %n.delete(); }"
       "ipOut(%s);";
   EXPECT_EQ(run(script), "121,|0,44,text,6,7Tmpl7,88,0.1.2.3.");
}

TEST_F(InterpreterObjectTest, ObjectIdsNameAnObjectOnlyWhileItExists)
{
   EXPECT_EQ(run("%o = new ScriptObject(IpById); %o.v = 1; %id = %o.getId(); ipOut(%id.v);"
                 "%o.delete(); ipOut(%id.v @ \"|\"); ipOut(isObject(%id));"),
             "1,|,0");
   contest::clearLines();
   run("%o = new ScriptObject(); %id = %o.getId(); %o.delete(); %id.ipAnything();");
   EXPECT_TRUE(contest::sawLine("Unable to find object: '"));

   // A field value replaced by a shorter, a longer and its very own text.
   EXPECT_EQ(run("%o = new ScriptObject(IpFieldText); %o.f = \"a longer text\"; %o.f = \"x\"; ipOut(%o.f);"
                 "%o.f = \"longer than before\"; ipOut(%o.f);"),
             "x,longer than before");
   SimObject* object = Sim::lookupObject("IpFieldText");
   ASSERT_NE(object, nullptr);
   StringTableEntry field = StringTable_insert("f");
   object->setFieldText(field, nullptr, object->getFieldText(field, nullptr));
   EXPECT_STREQ(object->getFieldText(field, nullptr), "longer than before");
   object->deleteFromSim();
}

TEST_F(InterpreterObjectTest, NewObjectsNestInTheirGroups)
{
   EXPECT_EQ(run("%g = new SimGroup(IpG) { new SimObject(IpA) { kind = \"leaf\"; }; };"
                 "ipOut(%g == IpG.getId()); ipOut(IpA.getGroup() == %g); ipOut(IpA.kind);"
                 "%s = new SimSet(IpSet) { new SimObject(IpInSet); };"
                 "ipOut(IpInSet.getGroup() == RootGroup.getId()); ipOut(IpSet.getCount());"),
             "1,1,leaf,1,1");
   EXPECT_EQ(run("%g = new SimGroup() { new SimObject() { internalName = \"kid\"; value = 4; }; };"
                 "ipOut(%g->kid.value); ipOut(%g-->kid.value);"),
             "4,4");
}

// A `new` as the value of a field of an object being built: the object
// around it keeps its fields and is made, and the inner object gets only its own.
const Snippet kNewInFields[] = {
    {"%o = new ScriptObject(IpOut) { a = 1; inner = new ScriptObject(IpIn) { b = 2; }; c = 3; };"
     "ipOut(%o == IpOut.getId()); ipOut(IpOut.inner == IpIn.getId());"
     "ipOut(IpOut.a @ IpIn.b @ IpOut.c @ \"|\" @ IpIn.a @ IpIn.c);",
     "1,1,123|"},
    {"%o = new IpCounted() { a = 1; inner = new IpCounted() { b = 2; }; c = 3; };"
     "ipOut(%o.a @ %o.inner.b @ %o.c @ \"|\" @ %o.inner.c);",
     "123|"},
    // In a group's member, which goes into the group; the inner object does not.
    {"new SimGroup(IpNg) { new IpCounted(IpNc) { x = new IpCounted(IpNd) { k = 1; }; y = 3; }; };"
     "ipOut(IpNc.getGroup() == IpNg.getId()); ipOut(IpNc.x == IpNd.getId()); ipOut(IpNc.y @ IpNd.k @ \"|\" @ IpNd.y);"
     "ipOut(IpNg.getCount());",
     "1,1,31|,1"},
    {"for (%i = 0; %i < 3; %i++) %o[%i] = new IpCounted() { n = %i; inner = new IpCounted() { m = %i * 2; };"
     "after = %i + 10; }; for (%i = 0; %i < 3; %i++) ipOut(%o[%i].n @ %o[%i].inner.m @ %o[%i].after);",
     "0010,1211,2412"},
    {"%a = new IpCounted() { x = 1; b = new IpCounted() { y = 2; c = new IpCounted() { z = 3; }; y2 = 4; }; x2 = 5; };"
     "ipOut(%a.x @ %a.b.y @ %a.b.c.z @ %a.b.y2 @ %a.x2 @ \"|\" @ %a.b.c.y2 @ %a.b.x2);",
     "12345|"},
    // Declared, and then declared again with the same class.
    {"datablock SimDataBlock(IpNestDb) { inner = new IpCounted() { v = 7; }; after = 8; };"
     "ipOut(IpNestDb.inner.v @ IpNestDb.after @ \"|\" @ IpNestDb.inner.after);",
     "78|"},
    // The inner object fails: the outer one goes on with its next field.
    {"%o = new IpCounted() { inner = new IpNoSuchClass() { q = 1; }; a = 1; };"
     "ipOut(%o.inner @ \"/\" @ %o.a @ \"/\" @ isObject(%o));",
     "0/1/1"},
    // A member block inside the inner object.
    {"new SimGroup(IpNg2) { new SimGroup(IpNs) { x = new SimGroup(IpNt) { new IpCounted(IpNu) { k = 5; }; };"
     "y = 6; }; };"
     "ipOut(IpNu.getGroup() == IpNt.getId()); ipOut(IpNs.x == IpNt.getId()); ipOut(IpNs.y @ IpNu.k);"
     "ipOut(IpNs.getGroup() == IpNg2.getId());",
     "1,1,65,1"},
    // Built by a function that a field of another object calls.
    {"function ipNestMk(%v) { return new IpCounted() { w = %v; sub = new IpCounted() { u = %v + 1; }; w2 = %v + 2; }; }"
     "%o = new IpCounted() { a = ipNestMk(1); b = 9; }; ipOut(%o.a.w @ %o.a.sub.u @ %o.a.w2 @ %o.b);",
     "1239"},
};

TEST_F(InterpreterObjectTest, ANewInAFieldValueLeavesTheObjectAroundItWhole)
{
   for (bool join : {true, false})
   {
      Interp::setJoiningSequences(join);
      for (const Snippet& c : kNewInFields)
      {
         const int before = IpCounted::live;
         // Everything made at the top goes into one group, deleted after.
         run("$instantGroup = new SimGroup(IpNest);");
         EXPECT_EQ(run(c.script), c.printed) << c.script << (join ? "" : " (instructions on their own)");
         run("$instantGroup = \"\"; IpNest.delete();");
         EXPECT_EQ(IpCounted::live, before) << c.script;
      }
   }
   Interp::setJoiningSequences(true);
}

TEST_F(InterpreterObjectTest, DatablocksRedeclareWithTheirClassOnly)
{
   EXPECT_EQ(run("datablock SimDataBlock(IpDb) { a = 1; }; %first = IpDb.getId();"
                 "datablock SimDataBlock(IpDb) { a = 2; }; ipOut(IpDb.getId() == %first); ipOut(IpDb.a);"),
             "1,2");
   contest::clearLines();
   run("datablock SimObject(IpDb) { a = 3; };");
   EXPECT_TRUE(contest::sawLine("Cannot re-declare data block IpDb with a different class."));
}

TEST_F(InterpreterObjectTest, CreationAndCallFailuresAreReported)
{
   EXPECT_EQ(run("%o = new IpNoClass(); ipOut(\"[\" @ %o @ \"]\");\nipOut(1);"), "[0],1");
   EXPECT_TRUE(contest::sawLine("interpreterTest.cs (1): Unable to instantiate non-conobject class IpNoClass."));
   EXPECT_EQ(run("new SimObject(IpObjB, \"extra\"); ipOut(isObject(IpObjB));\n"), "0");
   contest::clearLines();
   run("new SimObject(IpObjC); IpObjC.ipNoSuchMethod();\nipOut(1);");
   EXPECT_TRUE(contest::sawLine("interpreterTest.cs (1): Unknown command ipNoSuchMethod."));
   EXPECT_TRUE(contest::sawLine("  Object IpObjC("));
   EXPECT_TRUE(contest::sawLine(") IpObjC -> SimObject"));

   // Under noCalls nothing is created.
   CodeBlock* block = new CodeBlock;
   block->compileAndRun(nullptr, "new SimObject(IpNoCallsObject);", true, -1);
   EXPECT_EQ(Sim::lookupObject("IpNoCallsObject"), nullptr);
}

TEST_F(InterpreterObjectTest, ACallInsideANewObjectLeavesItToItsFields)
{
   // The callee makes and deletes objects of its own; the object being built
   // takes the field all the same.
   EXPECT_EQ(run("function ipMk(%v) { %t = new ScriptObject() { b = 1; }; %t.delete(); return %v; }"
                 "%o = new ScriptObject() { a = ipMk(7); c = 8; }; ipOut(%o.a @ %o.c); %o.delete();"),
             "78");
}

// Calls of every kind, each run twice: with the functions in the calling
// block (calls run in the interpreter's loop) and in a block of their own
// (each call a run of its own). Both must print the same.
struct CallCase
{
   const char* functions;
   const char* body;
   const char* printed;
};

const CallCase kCalls[] = {
    // Numbers, texts and empty values; too few and too many arguments.
    {"function ipcJoin(%a, %b) { return %a @ \"|\" @ %b; }",
     "ipOut(ipcJoin(1, \"t\")); ipOut(ipcJoin(2.5)); ipOut(ipcJoin()); ipOut(ipcJoin(\"\", -3, 9));", "1|t,2.5|,|,|-3"},
    // Results taken as numbers, as text and not at all; a large float's text.
    {"function ipcTwice(%v) { return %v * 2; }",
     "%x = ipcTwice(3) + 1; ipOut(%x); ipOut(ipcTwice(0.25) @ \"!\"); ipcTwice(1); "
     "ipOut(strlenOf(ipcTwice(1000000))); ipOut(ipcTwice(0.1) * 10); ipOut(ipcTwice(\"\") | 0);",
     "7,0.5!,5,2,0"},
    // Native and script callees in each other's arguments.
    {"function ipcAdd(%a, %b) { return %a + %b; }",
     "ipOut(ipcAdd(ipcAdd(1, 2), ipcAdd(ipcAdd(3, 4), 5))); ipOut(ipArgCount(ipcAdd(1, 1), \"x\", ipHalf(ipcAdd(3, "
     "3))));"
     "ipOut(ipcAdd(ipHalf(5), strlenOf(ipcAdd(\"ab\", 10))));",
     "15,4,4.5"},
    // A function ending without return gives its last value.
    {"function ipcLast(%v) { %w = %v @ \"z\"; }", "ipOut(ipcLast(4));", "4z"},
    // Objects built by the callee, the caller's object being built meanwhile,
    // and an array field indexed by a call.
    {"function ipcMk(%v) { %t = new ScriptObject() { b = %v; }; %r = %t.b; %t.delete(); return %r; }",
     "%o = new ScriptObject() { a = ipcMk(7); c = ipcMk(8); }; ipOut(%o.a @ %o.c);"
     "%o.f[ipcMk(1)] = ipcMk(5); ipOut(%o.f1); %o.pos = \"1 2 3\"; %o.pos.y = ipcMk(9); ipOut(%o.pos); %o.delete();",
     "78,5,1 9 3"},
    // Methods and Parent:: calls; `this` restored after each.
    {"function IpcBase::who(%this, %n) { return \"b\" @ %n; }"
     "function IpcKind::who(%this, %n) { return \"k\" @ Parent::who(%this, %n + 1); }",
     "%o = new ScriptObject() { class = \"IpcKind\"; superClass = \"IpcBase\"; }; ipOut(%o.who(1) @ %o.who(%o.who(0)));"
     "%o.delete();",
     "kb2kb1"},
    // Parent:: with an argument that comes as text (a native's result), from
    // a method that itself was called with one.
    {"function IpcB2::f(%this, %s) { return \"B\" @ %s; }"
     "function IpcK2::f(%this, %s) { return \"K\" @ Parent::f(%this, getWord(%s, 1)); }",
     "%o = new ScriptObject() { class = \"IpcK2\"; superClass = \"IpcB2\"; }; ipOut(%o.f(getWord(\"w x y\", 1) @ \" z\"));"
     "%o.delete();",
     "KBz"},
    // Objects built at three depths at once: each field goes to the object
    // its own function is building when a call in the field returns.
    {"function ipcIn(%v) { return %v + 1; }"
     "function ipcBld(%v) { %t = new ScriptObject() { a = ipcIn(%v); b = ipcIn(%v * 2); }; %r = %t.a @ %t.b; "
     "%t.delete(); return %r; }",
     "%o = new ScriptObject() { x = ipcBld(1); y = ipcBld(2); }; ipOut(%o.x @ \"/\" @ %o.y @ \"/\" @ %o.a);"
     "%o.delete();",
     "23/35/"},
    // Numbers passed as arguments and used as text: whole numbers below a
    // million as integers, others with their "%g" text, which is also what
    // the callee then computes with; locals and constants passed as they are.
    {"function ipcTxt(%v) { return (%v @ \"x\") @ \" \" @ (%v $= \"2.5\") @ \" \" @ getWord(%v, 0) @ \" \" @ "
     "strlenOf(%v); }"
     "function ipcThrice(%v) { return %v * 3; }",
     "%n = 5; %s = \"ab c\"; ipOut(ipcTxt(%n * 0.5)); ipOut(ipcTxt(%n / 3)); ipOut(ipcTxt(%n * 400000));"
     "ipOut(ipcTxt(%n % 3)); ipOut(ipcTxt(%s)); ipOut(ipcTxt(\"q r\")); ipOut(ipcThrice(%n / 3));"
     "ipOut(ipcThrice(-%n)); ipOut(ipcTxt(%n, %s, 7)); %f = 0.5; ipOut(ipcTxt(%f * %n));",
     "2.5x 1 2.5 3,1.66667x 0 1.66667 7,2e+06x 0 2e+06 5,2x 0 2 1,ab cx 0 ab 4,q rx 0 q 3,5.00001,-15,5x 0 5 1,"
     "2.5x 1 2.5 3"},
    // Eval'd text in the callee reads and changes a parameter passed as a
    // number; natives take computed numbers as their text.
    {"function ipcEv(%v) { eval(\"%v = %v * 10;\"); return %v + 1; }",
     "%n = 4; ipOut(ipcEv(%n - 1)); ipOut(ipcEv(%n)); ipOut(strlenOf(%n * 1000000) @ ipArgCount(%n, %n / 8, 1));",
     "31,41,54"},
    // Methods with computed arguments, on an object held by a local or named.
    {"function IpcT::put(%this, %a, %b) { return %this.tag @ \":\" @ %a @ \"/\" @ %b; }",
     "%o = new ScriptObject(IpcTObj) { class = \"IpcT\"; tag = \"t\"; }; %k = 2; ipOut(%o.put(%k * 1.5, \"s\"));"
     "ipOut(IpcTObj.put(%k)); ipOut(%o.put(%k, %k + 1, %k + 2)); ipOut(\"IpcTObj\".put(%k - 0.5)); %o.delete();"
     "ipOut(%o.put(1));",
     "t:3/s,t:2/,t:2/3,t:1.5/,"},
    // The callee redefined, and a package over it switched on, within one
    // loop: a function's call site keeps the entry it found, which the
    // redefinition changes; a method's follows the package at once.
    {"function ipcRe() { return 1; } function IpcRe::m(%this) { return 1; }"
     "package IpcPkg { function ipcRe() { return \"p\"; } function IpcRe::m(%this) { return \"p\"; } };",
     "%o = new ScriptObject() { class = \"IpcRe\"; }; for (%i = 0; %i < 4; %i++) { ipOut(ipcRe() @ %o.m());"
     "if (%i == 1) eval(\"function ipcRe() { return 2; } function IpcRe::m(%this) { return 2; }\");"
     "if (%i == 2) activatePackage(IpcPkg); } deactivatePackage(IpcPkg); %o.delete();",
     "11,11,22,2p"},
    // Eval'd text in the callee names a parameter or a local at run time and
    // changes it; a local the eval makes is the callee's own.
    {"function ipcNm(%v, %name) { %w = 3; eval(\"%\" @ %name @ \" = %\" @ %name @ \" + 10; %z = 1;\");"
     "return %v @ \"/\" @ %w @ \"/\" @ %z; }",
     "%n = 4; ipOut(ipcNm(%n - 1, \"v\")); ipOut(ipcNm(%n, \"w\")); ipOut(\"[\" @ %w @ %z @ \"]\");",
     "13/3/1,4/13/1,[]"},
    // Calls of one function one after another with as many arguments, fewer
    // and more: nothing of an earlier call's locals or parameters shows in
    // the next, whether it left numbers, short texts or long ones.
    {"function ipcLeft(%v, %set) { if (%set) { %w = %v; if (%set == 2) %long = %v @ \"abcdefghijklmnopqrstuvwxyz\"; }"
     "return %v @ \"/\" @ %w @ \"/\" @ (%set + 1) @ \"/\" @ strlenOf(%long); }"
     "function ipcOld(%v) { %seen = %prev; %prev = %v; return %seen @ \"|\"; }",
     "ipOut(ipcLeft(1, 2)); ipOut(ipcLeft(2)); ipOut(ipcLeft(3, 0)); ipOut(ipcLeft(4, 0)); ipOut(ipcLeft(5, 1));"
     "ipOut(ipcLeft(6, 5)); ipOut(ipcLeft(7)); ipOut(ipcLeft(8, 0, 9)); ipOut(ipcLeft(9, 2)); ipOut(ipcLeft(10, 0));"
     "ipOut(ipcOld(1) @ ipcOld(2) @ ipcOld(3));",
     "1/1/3/27,2//1/0,3//1/0,4//1/0,5/5/2/0,6/6/6/0,7//1/0,8//1/0,9/9/3/27,10//1/0,|||"},
    // A parameter the callee turns into a short text, a long one, a float or
    // an integer; the next call's argument reads as itself.
    {"function ipcPar(%v, %k) { %r = %v; if (%k == 1) %v = %v @ \"x\"; if (%k == 2) %v = %v @ "
     "\"abcdefghijklmnopqrstuvwxyz\"; if (%k == 3) %v = %v * 0.5; if (%k == 4) %v = %v | 0; "
     "return %r @ \"/\" @ %v @ \"/\" @ (%v + 1); }",
     "for (%i = 0; %i < 6; %i++) ipOut(ipcPar(%i + 0.5 * (%i == 5), %i)); ipOut(ipcPar(\"s\")); ipOut(ipcPar(9, 0));",
     "0/0/1,1/1x/2,2/2abcdefghijklmnopqrstuvwxyz/3,3/1.5/2.5,4/4/5,5.5/5.5/6.5,s/s/1,9/9/10"},
    // Functions of one parameter each, one after another at the same depth
    // and within each other; eval'd text names each one's parameter.
    {"function ipcPa(%x) { return eval(\"return %x;\"); }"
     "function ipcPb(%y) { return eval(\"return %y + 1;\") @ ipcPa(%y * 2); }"
     "function ipcRec(%n, %s) { if (%n <= 0) return %s; %t = %s @ %n; return ipcRec(%n - 1, %t) @ \"<\" @ %n; }",
     "for (%i = 0; %i < 3; %i++) ipOut(ipcPa(%i) @ ipcPb(%i)); ipOut(ipcRec(3, \"a\")); ipOut(ipcRec(2, 5));",
     "010,122,234,a321<1<2<3,521<1<2"},
    // Functions of two parameters at the same depth, one of them with both
    // of one name (one slot: the later wins).
    {"function ipcTwo(%x, %y) { return %x @ %y; } function ipcDup(%a, %a) { return %a; }",
     "for (%i = 0; %i < 2; %i++) ipOut(ipcTwo(1, 2) @ ipcDup(3, 4) @ ipcDup(5, 6) @ ipcTwo(7, 8));", "124678,124678"},
    // A method's object deleted within the loop, and one that gains a
    // behaviour whose method then runs first.
    {"function IpcGone::m(%this, %x) { return \"g\" @ %x; }"
     "function IpcOwner::hit(%this, %x) { $ipcHits = $ipcHits @ \"o\" @ %x; }"
     "function IpcBeh::hit(%this, %x) { $ipcHits = $ipcHits @ \"b\" @ %x; }",
     "%o = new ScriptObject() { class = \"IpcGone\"; }; for (%i = 0; %i < 3; %i++) { ipOut(%o.m(%i + 0.5));"
     "if (%i == 1) %o.delete(); } if (!isObject(IpcBeh)) new BehaviorTemplate(IpcBeh);"
     "%c = new BehaviorComponent() { class = \"IpcOwner\"; }; $ipcHits = \"\"; for (%i = 0; %i < 3; %i++) {"
     "%c.hit(%i); if (%i == 0) %c.addBehavior(IpcBeh.createInstance()); } ipOut($ipcHits); %c.delete();",
     "g0.5,g1.5,,o0b1o1b2o2"},
};

TEST_F(InterpreterObjectTest, CallsInTheLoopAndAcrossBlocksAgree)
{
   for (const CallCase& c : kCalls)
   {
      std::string whole = std::string(c.functions) + c.body;
      EXPECT_EQ(run(whole.c_str()), c.printed) << "one block: " << c.body;
      Con::evaluate(c.functions, false, "callees.cs");
      EXPECT_EQ(run(c.body), c.printed) << "two blocks: " << c.body;
   }
}

TEST_F(InterpreterObjectTest, AnObjectStillBeingBuiltWhenTheScriptStopsIsFreed)
{
   run("function ipSink(%n) { return ipSink(%n + 1) + 1; }");
   const int before = IpCounted::live;
   contest::clearLines();
   run("%o = new IpCounted(IpHalfBuilt) { a = ipSink(0); };");
   EXPECT_TRUE(contest::sawLine("Script stopped"));
   EXPECT_EQ(IpCounted::live, before);
   EXPECT_EQ(Sim::lookupObject("IpHalfBuilt"), nullptr);

   // Inside a group: the group is registered before its members are built and
   // stays; only the member being built goes.
   run("new SimGroup(IpHolder) { new IpCounted(IpDone); new IpCounted() { a = ipSink(0); }; };");
   EXPECT_EQ(IpCounted::live, before + 1);
   EXPECT_NE(Sim::lookupObject("IpDone"), nullptr);

   // Objects half built by a caller and by its callee when the script stops:
   // each is freed once.
   run("function ipBuildIn(%n) { %p = new IpCounted() { a = ipSink(%n); }; return %p; }"
       "%q = new IpCounted() { b = ipBuildIn(1); };");
   EXPECT_EQ(IpCounted::live, before + 1);

   // Stopped while an object in a field of another is built: both go.
   run("%o = new IpCounted() { a = 1; inner = new IpCounted() { b = ipSink(0); }; };");
   EXPECT_EQ(IpCounted::live, before + 1);
   EXPECT_EQ(run("ipOut(\"on\");"), "on");
}
} // namespace

TEST_F(InterpreterTest, DotSlashNamesExpandBesideTheRunningScript)
{
   std::string result = Con::evaluate("return expandFilename(\"./b.cs\");", false, "scripts/sub/a.cs");
   EXPECT_NE(result.find("scripts/sub/b.cs"), std::string::npos) << result;
}

namespace
{
TEST_F(InterpreterObjectTest, ClassChainsGroupsAndPathsFromScript)
{
   // Method look-up runs name, class, superclass, then the native class; Parent:: walks up.
   EXPECT_EQ(run("function IpBase::who(%this) { return \"base\"; }"
                 "function IpKind::who(%this) { return \"kind>\" @ Parent::who(%this); }"
                 "function IpNamed::who(%this) { return \"named>\" @ Parent::who(%this); }"
                 "%o = new ScriptObject(IpNamed) { class = \"IpKind\"; superClass = \"IpBase\"; };"
                 "ipOut(%o.who()); ipOut(%o.getClassName()); ipOut(%o.getName());"),
             "named>kind>base,ScriptObject,IpNamed");
   // A group deletes its children with itself; a set only refers to its members.
   EXPECT_EQ(run("%g = new SimGroup(IpOwner) { new SimObject(IpChild) { new SimObject(); }; };"
                 "%s = new SimSet(IpRefs); %m = new SimObject(IpMember); %s.add(%m);"
                 "ipOut(nameToID(\"IpOwner/IpChild\") == IpChild.getId());"
                 "%s.delete(); ipOut(isObject(IpMember)); %g.delete(); ipOut(isObject(IpChild)); %m.delete();"),
             "1,1,0");
}

TEST_F(InterpreterObjectTest, ScheduledCallsRunWhenTimeAdvancesAndCancelStopsThem)
{
   run("$ipRan = \"\"; function ipTick(%x) { $ipRan = $ipRan @ %x; }"
       "$ipA = schedule(10, 0, ipTick, \"a\"); $ipB = schedule(10, 0, ipTick, \"b\");"
       "$ipC = schedule(20, 0, ipTick, \"c\"); cancel($ipC);"
       "%o = new SimObject(IpTimed); $ipD = IpTimed.schedule(15, delete);");
   EXPECT_STREQ(Con::getVariable("$ipRan"), "");
   Sim::advanceTimeBy(30);
   // Equal times run in posting order; the cancelled call never runs; the object's own event deleted it.
   EXPECT_STREQ(Con::getVariable("$ipRan"), "ab");
   EXPECT_EQ(Sim::lookupObject("IpTimed"), nullptr);
}
} // namespace

namespace
{
// A comparison's jump may hand over to the loop for float locals. A local read
// or stored there is a variable selection: it forgets the selected object and
// field, so a later .x/.y/.z of a value that names no object reads that value's
// own words, not a word of the field read before. A field read by the last
// test with no local selected after it stays selected.
const Snippet kAfterFloatLocals[] = {
    {"for (%i = 0; %i < 3; %i++) if (%o.speed > 100) break; ipOut(IpfCamera.pos().y);", "40"},
    {"%a = 2.5; for (%i = 0; %i < 3; %i++) if (%o.speed > 100) break; %r = (%a * 1.0).x @ \"|\" @ (%a * 1.0).y;"
     "ipOut(%r);",
     "2.5|"},
    {"for (%i = 0; %i < 3; %i++) if (%o.speed > 100) break; ipOut(\"1 2 3\".y @ \"|\" @ 12.5.x);", "2|12.5"},
    {"%k = 1; if (%o.speed < 100) %k = %k + 1; ipOut(IpfCamera.pos().z @ \"|\" @ %k);", "50|2"},
    {"%k = 2; if (%o.speed < 100) %k = %k * 3; %r = (%k * 1.0).y @ \"|\" @ \"7 8\".x; ipOut(%r);", "|7"},
    {"%k = 0; while (%o.speed > %k) %k = %k + 1; ipOut(IpfCamera.pos().x @ \"|\" @ %k);", "5|5"},
};

TEST_F(InterpreterObjectTest, FloatLocalsAfterAFieldTestForgetTheSelectedField)
{
   run("function IpfCam::pos(%this) { return \"30 40 50\"; } new ScriptObject(IpfCamera) { class = \"IpfCam\"; };");
   const std::string object = "%o = new ScriptObject() { speed = \"5 6 7\"; };";
   for (bool join : {true, false})
   {
      Interp::setJoiningSequences(join);
      for (const Snippet& c : kAfterFloatLocals)
      {
         std::string inFunction = std::string("function ipfRun(%o) {") + c.script + "}" + object + "ipfRun(%o);";
         EXPECT_EQ(run(inFunction.c_str()), c.printed) << c.script << (join ? "" : " (single)");
         EXPECT_EQ(run((object + c.script).c_str()), c.printed) << c.script << (join ? " (top)" : " (top, single)");
      }
      // A doc comment followed by such a run documents no function after it.
      run("%t = 0;\n/// ipf stray remark\nif (2.5 > 1) %t = %t + 1;\nfunction ipfAfterDoc() {}\n"
          "/// @class IpfDocClass stray class text\nif (2.5 > 1) %t = %t + 1;\nfunction IpfDocClass::m() {}\n"
          "/// ipf kept remark\nfunction ipfDocumented() {}\n");
      auto usage = [](const char* function)
      {
         NamespaceEntry* entry = Namespace::global()->lookup(StringTable_insert(function));
         return std::string(!entry ? "(none)" : entry->mUsage ? entry->mUsage : "");
      };
      const char* classDoc = Namespace::find(StringTable_insert("IpfDocClass"))->mUsage;
      EXPECT_EQ(usage("ipfAfterDoc"), "") << (join ? "" : "(single)");
      EXPECT_EQ(std::string(classDoc ? classDoc : ""), "") << (join ? "" : "(single)");
      EXPECT_NE(usage("ipfDocumented").find("ipf kept remark"), std::string::npos);
   }
   Interp::setJoiningSequences(true);
}
} // namespace
