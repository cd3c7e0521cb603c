/*
 * Runs the script parser over short texts and checks whether a text is accepted, which syntax tree
 * it builds, and what is printed and recorded on an error. parse() feeds a text through the
 * scanner and leaves its statements in a shared list; first() returns the head, and next leads
 * from one statement to the following one. The scan buffer, that list, the compiler's allocations
 * and the syntax error flag outlive a single parse, so parse() sets them up anew for each text,
 * and the tests fetch their nodes again after each call. Expected errors are parsed with standard
 * output captured, because the messages are printed there.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/ast.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/parser.h"
#include "console/scanner.h"
#include "core/stringTable.h"

namespace
{
class ParserTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      // Other tests in the same process may already have made the string table, and interned
      // pointers they hold must stay valid.
      if (!_StringTable)
         StringTable::create();
   }
   void TearDown() override
   {
      // The list is cleared before the allocations are reset, so that it does not go on pointing
      // at nodes whose memory has been given back.
      ScriptParser::clearStatementList();
      Compiler::consoleAllocReset();
   }

   /// Parses text; returns the parse result and leaves the statement list.
   S32 parse(const std::string& text, const char* file = nullptr)
   {
      // The scanner is handed a bare pointer, so the text is kept in a member that lives on after
      // the caller's temporary string is gone.
      mText = text;
      // A flag left by an earlier bad text would make accepts() refuse a good one.
      ScriptParser::clearSyntaxError();
      ScriptParser::clearStatementList();
      Compiler::consoleAllocReset();
      scriptSetScanBuffer(mText.c_str(), file);
      scriptRestart(nullptr);
      return scriptParse();
   }

   bool accepts(const std::string& text)
   {
      testing::internal::CaptureStdout();
      S32 result = parse(text);
      testing::internal::GetCapturedStdout();
      // The result alone is not enough: on an unclosed comment the scanner sets the error flag
      // itself and then just ends the tokens, which can look to the parser like a complete text.
      return result == 0 && !ScriptParser::hasSyntaxError();
   }

   StmtNode* first() { return ScriptParser::getStatementList(); }

   std::string mText;
};

TEST_F(ParserTest, AcceptedAndRejectedForms)
{
   struct Case
   {
      const char* text;
      bool ok;
   };
   // Many refused rows differ from an accepted one by a token or two. A datablock needs at least
   // one field, a package at least one function and a closing semicolon, a do loop its braces, and
   // default has to follow the cases. A bare value such as %a; or f() + 1; is not a statement. A
   // doc block may stand before a function at the top level but not inside a package.
   const Case cases[] = {
       {"", true},
       {"%a = %b = 3;", true},
       {"$x[1, 2] = 3; %y[%i]++; %z -= 4; %w <<= 1;", true},
       {"datablock Foo(Bar) { x = 1; };", true},
       {"datablock Foo(Bar : Base) { x[1] = 1; datablock = 2; };", true},
       {"datablock Foo(Bar) {};", false},
       {"%obj.f = { 1, 2, 3 };", true},
       {"switch (%x) { case 1 or 2: echo(1); case 3: echo(3); default: echo(0); }", true},
       {"switch$ (%x) { case \"a\": }", true},
       {"switch (%x) { default: echo(1); }", false},
       {"switch (%x) { case 1: default: case 2: }", false},
       {";", false},
       {"{ echo(1); }", false},
       {"++%a;", false},
       {"%a;", false},
       {"(f());", false},
       {"(%a = 1);", false},
       {"f() + 1;", false},
       {"%a++ + 1;", false},
       {"function f() { function g() {} }", false},
       {"function f(%a, %b) { return %a; } function A::b() { return; }", true},
       {"function f(%a,) {}", false},
       {"package P { function f() {} function g() {} };", true},
       {"package P { };", false},
       {"package P { function f() {} }", false},
       {"package P { /// doc\nfunction f() {} };", false},
       {"/// doc\nfunction f() {}", true},
       {"function f() { /// inside\n }", true},
       {"new SimObject(Foo) { /// doc\n x = 1; };", false},
       {"namespace X;", false},
       {"do { %a++; } while (%a < 3)", true},
       {"do %a++; while (%a < 3);", false},
       {"for (;;) break;", true},
       {"for (%i = 0; %i < 3; %i++) { continue; }", true},
       {"while (1) if (%a) break; else continue;", true},
       {"new Foo([Bar] : Baz, 1, 2) { x[1, 2] = 3; datablock = 4; new Sub(); new Sub2(a) { y = 1; }; };", true},
       {"new Foo() { new Sub(); x = 1; };", false},
       {"new Foo(, 1);", true},
       {"new (%cls)(%name);", true},
       {"new Foo([]);", true},
       {"newmsg Msg(Name : Parent) { a = 1; };", true},
       {"newmsg Msg(Name, 1);", false},
       {"%a = 1 ? 2 : 3 ? 4 : 5;", true},
       {"%g-->child.x = 1;", true},
       {"%g->(%n).x++;", true},
       {"break.x = 1;", true},
       {"break;", true},
       {"Parent::onAdd(%this);", true},
       {"%x = *%y;", true},
       {"%x = \"a\" @ \"b\" NL \"c\" TAB 'd' SPC 1;", true},
       {"if (1) echo(1); else echo(2);", true},
       {"if (1) echo(1); else;", false},
       {"%a = 1 $= 2 !$= 3;", true},
       {"%a = -!~%b;", true},
       {"%a = $x::y;", true},
       {"%a = 1 # 2;", false},
       {"%a = \"\\cq\";", false},
       {"1234.getName();", true},
       {"%o.x++.y = 3;", true},
       {"%a = ;", false},
       {"echo(1)", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(accepts(c.text), c.ok) << c.text;
}

TEST_F(ParserTest, Precedence)
{
   ASSERT_EQ(parse("%r = %a ? %b : %c ? %d : %e;"), 0);
   auto* assign = dynamic_cast<AssignExprNode*>(first());
   ASSERT_NE(assign, nullptr);
   auto* outer = dynamic_cast<ConditionalExprNode*>(assign->expr);
   ASSERT_NE(outer, nullptr);
   // The conditional groups to the left: (%a ? %b : %c) becomes the test of the outer one, and %d
   // and %e are its two results.
   EXPECT_NE(dynamic_cast<ConditionalExprNode*>(outer->testExpr), nullptr);

   // The expected grouping is (((1 + (2 * 3)) @ 4) == 5) || (6 && 7). The checks below walk down
   // the left side from the loosest operator to the tightest.
   ASSERT_EQ(parse("%r = 1 + 2 * 3 @ 4 == 5 || 6 && 7;"), 0);
   assign = dynamic_cast<AssignExprNode*>(first());
   ASSERT_NE(assign, nullptr);
   auto* orNode = dynamic_cast<IntBinaryExprNode*>(assign->expr);
   ASSERT_NE(orNode, nullptr);
   EXPECT_EQ(orNode->op, opOR);
   auto* eq = dynamic_cast<IntBinaryExprNode*>(orNode->left);
   ASSERT_NE(eq, nullptr);
   EXPECT_EQ(eq->op, opEQ);
   auto* cat = dynamic_cast<StrcatExprNode*>(eq->left);
   ASSERT_NE(cat, nullptr);
   auto* plus = dynamic_cast<FloatBinaryExprNode*>(cat->left);
   ASSERT_NE(plus, nullptr);
   EXPECT_EQ(plus->op, '+');
   EXPECT_NE(dynamic_cast<FloatBinaryExprNode*>(plus->right), nullptr);
   EXPECT_NE(dynamic_cast<IntBinaryExprNode*>(orNode->right), nullptr);

   // The assignment's right side takes everything to its right.
   ASSERT_EQ(parse("%a = %b = 3;"), 0);
   assign = dynamic_cast<AssignExprNode*>(first());
   ASSERT_NE(assign, nullptr);
   EXPECT_NE(dynamic_cast<AssignExprNode*>(assign->expr), nullptr);

   // Unary minus binds looser than the slot access.
   ASSERT_EQ(parse("%a = -%o.x;"), 0);
   assign = dynamic_cast<AssignExprNode*>(first());
   auto* neg = dynamic_cast<FloatUnaryExprNode*>(assign->expr);
   ASSERT_NE(neg, nullptr);
   // The tree is -(%o.x), so the slot is read first and its value negated.
   EXPECT_NE(dynamic_cast<SlotAccessNode*>(neg->expr), nullptr);
}

TEST_F(ParserTest, NodesForForms)
{
   ASSERT_EQ(parse("%obj.f = { 1, 2, 3 };"), 0);
   auto* slot = dynamic_cast<SlotAssignNode*>(first());
   ASSERT_NE(slot, nullptr);
   // Of the braces' three values only the first becomes valueExpr: it is 1, and its next is null
   // instead of leading to 2 and 3.
   auto* value = dynamic_cast<IntNode*>(slot->valueExpr);
   ASSERT_NE(value, nullptr);
   EXPECT_EQ(value->value, 1);
   EXPECT_EQ(value->next, nullptr);

   ASSERT_EQ(parse("Parent::f(); pArEnT::g(); A::h(); %o.m(1);"), 0);
   std::vector<U32> kinds;
   for (StmtNode* s = first(); s; s = s->next)
      kinds.push_back(dynamic_cast<FuncCallExprNode*>(s)->callType);
   // Parent is matched without regard to case, so pArEnT::g() is a parent call too, while any
   // other namespace, as in A::h(), gives a plain function call.
   EXPECT_EQ(kinds, (std::vector<U32>{FuncCallExprNode::ParentCall, FuncCallExprNode::ParentCall,
                                      FuncCallExprNode::FunctionCall, FuncCallExprNode::MethodCall}));

   ASSERT_EQ(parse("%x = break;"), 0);
   auto* constant = dynamic_cast<ConstantNode*>(dynamic_cast<AssignExprNode*>(first())->expr);
   ASSERT_NE(constant, nullptr);
   // Interned strings are compared by address, so this holds only if the parser put the keyword's
   // text through the same string table.
   EXPECT_EQ(constant->value, StringTable_insert("break"));

   ASSERT_EQ(parse("package P { function f() {} function A::g() {} };"), 0);
   // A package has no node of its own here: its functions stand directly in the statement list,
   // each marked with the package's name.
   auto* f = dynamic_cast<FunctionDeclStmtNode*>(first());
   ASSERT_NE(f, nullptr);
   EXPECT_EQ(f->package, StringTable_insert("P"));
   auto* g = dynamic_cast<FunctionDeclStmtNode*>(f->next);
   ASSERT_NE(g, nullptr);
   EXPECT_EQ(g->package, StringTable_insert("P"));
   EXPECT_EQ(g->nameSpace, StringTable_insert("A"));

   ASSERT_EQ(parse("new A([B]) { new C(); };"), 0);
   auto* obj = dynamic_cast<ObjectDeclNode*>(first());
   ASSERT_NE(obj, nullptr);
   // The square brackets around B set isClassNameInternal. With no parent written, parentObject is
   // an empty string rather than null.
   EXPECT_TRUE(obj->isClassNameInternal);
   EXPECT_NE(obj->subObjects, nullptr);
   EXPECT_STREQ(obj->parentObject, "");

   ASSERT_EQ(parse("for (;;) {}"), 0);
   auto* loop = dynamic_cast<LoopStmtNode*>(first());
   ASSERT_NE(loop, nullptr);
   // An omitted loop test is replaced by the constant 1, so for (;;) runs until something leaves
   // it.
   auto* test = dynamic_cast<IntNode*>(loop->testExpr);
   ASSERT_NE(test, nullptr);
   EXPECT_EQ(test->value, 1);
}

// A switch is turned into nested ifs. The first text becomes: if (f() == 1 || f() == 2) a(); else
// if (f() == 3) b(); else c();
TEST_F(ParserTest, SwitchBuildsIfChain)
{
   ASSERT_EQ(parse("switch (f()) { case 1 or 2: a(); case 3: b(); default: c(); }"), 0);
   auto* first1 = dynamic_cast<IfStmtNode*>(first());
   ASSERT_NE(first1, nullptr);
   auto* orTest = dynamic_cast<IntBinaryExprNode*>(first1->testExpr);
   ASSERT_NE(orTest, nullptr);
   EXPECT_EQ(orTest->op, opOR);
   auto* left = dynamic_cast<IntBinaryExprNode*>(orTest->left);
   auto* right = dynamic_cast<IntBinaryExprNode*>(orTest->right);
   ASSERT_TRUE(left && right);
   EXPECT_EQ(left->op, opEQ);
   EXPECT_EQ(dynamic_cast<IntNode*>(left->right)->value, 1);
   EXPECT_EQ(dynamic_cast<IntNode*>(right->right)->value, 2);
   // The switch expression is shared by every comparison.
   EXPECT_EQ(left->left, right->left);
   auto* second = dynamic_cast<IfStmtNode*>(first1->elseBlock);
   ASSERT_NE(second, nullptr);
   // The later case holds the very same node, not a copy, so changing it through one comparison
   // changes it for the others.
   EXPECT_EQ(dynamic_cast<IntBinaryExprNode*>(second->testExpr)->left, left->left);
   // The default's statement hangs directly in the last if as its else block; without a default
   // that block is null, as the switch$ text below shows.
   EXPECT_NE(dynamic_cast<FuncCallExprNode*>(second->elseBlock), nullptr);

   ASSERT_EQ(parse("switch$ (%s) { case \"a\": x(); }"), 0);
   auto* strCase = dynamic_cast<IfStmtNode*>(first());
   ASSERT_NE(strCase, nullptr);
   // The string form of the switch compares with a StreqExprNode in place of the integer opEQ.
   EXPECT_NE(dynamic_cast<StreqExprNode*>(strCase->testExpr), nullptr);
   EXPECT_EQ(strCase->elseBlock, nullptr);
}

TEST_F(ParserTest, KeywordStatementsCarryKeywordLines)
{
   ASSERT_EQ(parse("\nif (1)\n{\n}\nwhile (0)\n{}\ndo\n{\n}\nwhile (0)\nfor (;;)\n{}\n"), 0);
   std::vector<S32> lines;
   for (StmtNode* s = first(); s; s = s->next)
      lines.push_back(s->dbgLineNumber);
   EXPECT_EQ(lines, (std::vector<S32>{2, 5, 10, 11}));
}

TEST_F(ParserTest, CompletedStatementsSurviveALaterError)
{
   testing::internal::CaptureStdout();
   // The second call is cut off in its argument list. The result is 1, yet the finished echo(1);
   // stays in the list as its only statement.
   EXPECT_EQ(parse("echo(1); echo("), 1);
   testing::internal::GetCapturedStdout();
   EXPECT_TRUE(ScriptParser::hasSyntaxError());
   ASSERT_NE(first(), nullptr);
   EXPECT_EQ(first()->next, nullptr);
}

TEST_F(ParserTest, SyntaxErrorReport)
{
   // Reports are appended to this variable, so it has to be emptied for the exact comparisons
   // below.
   Con::setVariable("$ScriptError", "");
   testing::internal::CaptureStdout();
   S32 result = parse("echo(1);\n%a = 1 +;\n%b = ;\nlast();\n", "scripts/bad.cs");
   std::string out = testing::internal::GetCapturedStdout();
   EXPECT_EQ(result, 1);
   EXPECT_TRUE(ScriptParser::hasSyntaxError());
   EXPECT_NE(out.find("scripts/bad.cs Line: 2 - parse error"), std::string::npos) << out;
   EXPECT_NE(out.find(">>> Advanced script error report.  Line 2."), std::string::npos);
   EXPECT_NE(out.find(">>> Some error context, with ## on sides of error halt:"), std::string::npos);
   // The read position is at the start of the line after the offending token;
   // the excerpt never includes the text's first character.
   EXPECT_NE(out.find("cho(1);\n%a = 1 +;\n##%##b = ;\nlast();\n"), std::string::npos) << out;
   EXPECT_NE(out.find(">>> Error report complete."), std::string::npos);
   // Only the first error of a file is reported.
   EXPECT_EQ(out.find("Line: 3"), std::string::npos);
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "scripts/bad.cs Line: 2 - Syntax error.");
   // Errors reported by earlier tests count too, so the later checks compare with this value
   // instead of a fixed number.
   S32 hash = Con::getIntVariable("$ScriptErrorHash");
   EXPECT_GE(hash, 1000);

   testing::internal::CaptureStdout();
   parse("x x;", "other.cs");
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(Con::getIntVariable("$ScriptErrorHash"), hash + 1);
   // The second report is added after a line feed and does not replace the first.
   EXPECT_STREQ(Con::getVariable("$ScriptError"),
                "scripts/bad.cs Line: 2 - Syntax error.\nother.cs Line: 1 - Syntax error.");

   // Without a file name only the message is printed.
   testing::internal::CaptureStdout();
   parse("x x;");
   out = testing::internal::GetCapturedStdout();
   EXPECT_EQ(out, "parse error\n");
   // An error without a file name is not counted, so the value is the same as after other.cs.
   EXPECT_EQ(Con::getIntVariable("$ScriptErrorHash"), hash + 1);
}

TEST_F(ParserTest, ErrorExcerptMarksCarriageReturnsAsLineFeeds)
{
   testing::internal::CaptureStdout();
   parse("a();\r%b = ;\rc();", "cr.cs");
   std::string out = testing::internal::GetCapturedStdout();
   // Without line feeds the whole text is one line for the line reader.
   EXPECT_NE(out.find("cr.cs Line: 1 - parse error"), std::string::npos) << out;
   // The reader took the whole text as one line and so stands at its end, which is why both marks
   // follow the last character with nothing between them.
   EXPECT_NE(out.find("();\n%b = ;\nc();####"), std::string::npos) << out;
}

TEST_F(ParserTest, DeepNestingIsRefusedWithoutCrashing)
{
   std::string deep = "%a = " + std::string(50000, '(') + "1" + std::string(50000, ')') + ";";
   testing::internal::CaptureStdout();
   S32 deepResult = parse(deep);
   std::string out = testing::internal::GetCapturedStdout();
   // The result 2 means that the parser's stack ran out, as opposed to 1 for a syntax error.
   EXPECT_EQ(deepResult, 2);
   EXPECT_NE(out.find("parser stack overflow"), std::string::npos);

   // A flat sum is refused as well, so the limit is reached by a long chain of operators and not
   // just by brackets.
   std::string chain = "%a = 1";
   for (int i = 0; i < 50000; i++)
      chain += " + 1";
   chain += ";";
   testing::internal::CaptureStdout();
   S32 chainResult = parse(chain);
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(chainResult, 2);

   // The spaces matter: two minus signs side by side would be scanned as the single token
   // opMINUSMINUS.
   std::string unary = "%a = ";
   for (int i = 0; i < 50000; i++)
      unary += "- ";
   unary += "1;";
   testing::internal::CaptureStdout();
   S32 unaryResult = parse(unary);
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(unaryResult, 2);

   // Ordinary depth is fine.
   std::string shallow = "%a = " + std::string(200, '(') + "1" + std::string(200, ')') + ";";
   EXPECT_EQ(parse(shallow), 0);
}
} // namespace
