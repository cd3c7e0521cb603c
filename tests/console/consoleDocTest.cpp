// The documentation dump: declarations made from usage texts, class headers,
// stubs, groups, fields, and documented script fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "consoleTestEnvironment.h"
#include "platform/platform.h"

namespace
{
S32 addNumbers(SimObject*, S32, const char** argv) { return platformAtoi(argv[1]) + platformAtoi(argv[2]); }
const char* echoText(SimObject*, S32, const char** argv) { return argv[1]; }

std::vector<std::string> dump(const char* function, const char* scripts, const char* engine)
{
   contest::clearLines();
   Con::executeFunctionArgs(3, function, scripts, engine);
   std::vector<std::string> out;
   for (const contest::Line& line : contest::lines())
      out.push_back(line.text);
   return out;
}

/// True when the lines hold expected as a contiguous run.
bool holdsRun(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
   return std::search(lines.begin(), lines.end(), expected.begin(), expected.end()) != lines.end();
}

bool holds(const std::vector<std::string>& lines, const std::string& line)
{
   return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ConsoleDocTest, GlobalFunctionsPrintAsDeclarationsFromTheirUsage)
{
   Con::addCommand(nullptr, "docAdd", addNumbers, "(a, b) Adds two numbers", 3, 3);
   Con::addCommand(nullptr, "docEcho", echoText, "docEcho(text) Returns the text.", 2, 2);
   Con::addCommand(nullptr, "docBare", echoText, "Takes whatever it gets %s %d", 1, 9);
   Con::addCommand(nullptr, "docQuiet", echoText, "(x); not documented", 2, 2);

   const std::vector<std::string> lines = dump("dumpConsoleFunctions", "0", "1");
   ASSERT_FALSE(lines.empty());
   EXPECT_EQ(lines.front(), "namespace Global {");
   EXPECT_TRUE(holdsRun(lines, {"   /*!  Adds two numbers */", "   virtual int docAdd(a, b) {}"}));
   EXPECT_TRUE(holdsRun(lines, {"   /*!  Returns the text. */", "   virtual string docEcho(text) {}"}));
   // No argument list: the whole usage is the comment, printed as text.
   EXPECT_TRUE(holdsRun(lines, {"   /*! Takes whatever it gets %s %d */", "   virtual string docBare() {}"}));
   EXPECT_TRUE(holds(lines, "   virtual string docQuiet(x) {}"));
   EXPECT_FALSE(holds(lines, "   /*! ; not documented */"));
   EXPECT_TRUE(holdsRun(lines, {"};", ""}));

   // Script entries only: the native functions are left out.
   EXPECT_FALSE(holds(dump("dumpConsoleFunctions", "1", "0"), "   virtual int docAdd(a, b) {}"));
}

TEST(ConsoleDocTest, ClassesPrintHeadersStubsGroupsAndFields)
{
   Namespace* base = Con::lookupNamespace("DocBase");
   base->mUsage = "A base class.\n@field int count How many there are\nmore about count\n@note Last line";
   // Names are interned ignoring case, so the first spelling seen anywhere
   // wins: these names are ones nothing else in the program uses.
   Con::addCommand("DocBase", "docSize", addNumbers, "(a, b) The size.", 4, 4);
   Con::markCommandGroup("DocBase", "Sizes", "Everything about sizes.");
   Con::addCommand("DocBase", "width", addNumbers, "obj.width(a, b)", 4, 4);
   Con::markCommandGroup("DocBase", "Sizes");
   Con::addOverload("DocBase", "docSize", "(a, b, c) Three sizes.");
   Con::addOverload("DocBase", "missing", "(q)");
   Con::linkNamespacesByName("DocBase", "DocStub");

   const std::vector<std::string> lines = dump("dumpConsoleClasses", "1", "1");
   // The class comment leaves out the lines that document script fields; the
   // last line has no line feed and still prints.
   EXPECT_TRUE(holdsRun(lines, {"/*!", "A base class.", "@note Last line", " */", "class  DocBase {", "  public:"}));
   EXPECT_TRUE(holdsRun(lines, {"   /*!  The size. */", "   virtual int docSize(a, b) {}"}));
   EXPECT_TRUE(holdsRun(lines, {"", "   /*! @name Sizes", "   ", "   Everything about sizes.", "   @{ */"}));
   EXPECT_TRUE(holds(lines, "   virtual int width(a, b) {}"));
   EXPECT_TRUE(holdsRun(lines, {"   /// @}", ""}));
   EXPECT_TRUE(holdsRun(lines, {"   /*!  Three sizes. */", "   virtual int docSize(a, b, c) {}"}));
   EXPECT_TRUE(holds(lines, "   virtual unknown_overload missing(q) {}"));
   EXPECT_TRUE(holdsRun(lines, {"   /*!", "    How many there are\nmore about count\n", "    */", "   int count;"}));

   // A namespace with a parent and nothing else is a stub.
   EXPECT_TRUE(holdsRun(lines, {"/// Stub class", "/// ",
                                "/// @note This is a stub class to ensure a proper class hierarchy. No ",
                                "///       information was available for this class.",
                                "class  DocStub : public DocBase {", "  public:", "};", ""}));
   // Parents come before their children.
   const auto parent = std::find(lines.begin(), lines.end(), "class  DocBase {");
   const auto child = std::find(lines.begin(), lines.end(), "class  DocStub : public DocBase {");
   EXPECT_LT(parent, child);

   // Classes list their declared fields with their type classes.
   const auto logger = std::find(lines.begin(), lines.end(), "class  ConsoleLogger : public SimObject {");
   ASSERT_NE(logger, lines.end());
   const auto end = std::find(logger, lines.end(), "};");
   EXPECT_NE(std::find(logger, end, "   /*! @name Logging"), end);
   EXPECT_NE(std::find_if(logger, end, [](const std::string& l) { return l.find(" level;") != std::string::npos; }),
             end);
   EXPECT_NE(std::find(logger, end, "   virtual bool attach() {}"), end);
}
} // namespace
