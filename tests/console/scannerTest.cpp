/*
 * Checks how script text is split into tokens and how escape sequences are written and undone.
 * scan() gives the scanner a text, draws tokens until TokEnd and copies each into a Tok, picking
 * the value field that fits the token's kind. The scanner works on one shared buffer, so a text
 * must be set and scriptRestart called before the first token is drawn. The escape tests need no
 * scanner and call the expand and collapse functions on plain buffers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/compiler.h"
#include "console/parser.h"
#include "console/scanner.h"
#include "core/stringTable.h"

namespace
{
struct Tok
{
   S32 token;
   std::string text; // identifier/variable/string text, or the number as text
   S32 line;
};

class ScannerTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      // The unclosed comment test reads this flag and must not see one left by an earlier test.
      ScriptParser::clearSyntaxError();
   }

   std::vector<Tok> scan(const std::string& text, const char* file = nullptr)
   {
      mText = text;
      scriptSetScanBuffer(mText.c_str(), file);
      scriptRestart(nullptr);
      std::vector<Tok> out;
      // The limit turns a scanner that never reaches TokEnd into a failed comparison instead of an
      // endless loop.
      for (int guard = 0; guard < 1000; guard++)
      {
         ScriptTokenValue v;
         S32 t = Scanner::nextToken(v);
         if (t == TokEnd)
            break;
         Tok tok{t, "", v.lineNumber};
         // Tokens without a value keep an empty text. For opCAT the text is the joining character,
         // so SPC gives a single space.
         if (t == VAR || t == IDENT || t == STRATOM || t == TAGATOM || t == DOCBLOCK)
            tok.text = v.str;
         else if (t == INTCONST)
            tok.text = std::to_string(v.intValue);
         else if (t == FLTCONST)
            tok.text = std::to_string(v.floatValue);
         else if (t == opCAT)
            tok.text = std::string(1, char(v.op));
         // Tokens in this range carry their line in intValue, so it replaces the one taken from
         // lineNumber above.
         if (t >= rwCASEOR && t <= rwNAMESPACE)
            tok.line = v.intValue;
         out.push_back(tok);
      }
      return out;
   }

   static std::vector<S32> kinds(const std::vector<Tok>& toks)
   {
      std::vector<S32> out;
      for (const Tok& t : toks)
         out.push_back(t.token);
      return out;
   }

   std::string mText;
};

TEST_F(ScannerTest, TokenTable)
{
   struct Case
   {
      const char* text;
      std::vector<S32> tokens;
   };
   // The longest match wins, so <<= is one token. Trailing colons are not part of a variable's
   // name, keywords match only in their exact case, and a decimal number needs digits on both
   // sides of the point: 1. and .5 fall apart into two tokens. An unclosed quote is one ILLEGAL
   // token, after which scanning goes on with the text behind it. Four slashes begin a plain
   // comment, not a doc block.
   const Case cases[] = {
       {"$a::b", {VAR}},
       {"%x:y", {VAR}},
       {"$pref::Z2D::warnFileDeprecated", {VAR}},
       {"$a:", {VAR, ':'}},
       {"$a::", {VAR, opCOLONCOLON}},
       {"$0", {ILLEGAL, INTCONST}},
       {"%1abc", {ILLEGAL}},
       {"5 %1", {INTCONST, '%', INTCONST}},
       {"1.", {INTCONST, '.'}},
       {".5", {'.', INTCONST}},
       {"1e", {INTCONST, IDENT}},
       {"1.5e", {FLTCONST, IDENT}},
       {"1234.getName()", {INTCONST, '.', IDENT, '(', ')'}},
       {"True FALSE If nl", {IDENT, IDENT, IDENT, IDENT}},
       {"true false", {INTCONST, INTCONST}},
       {"NL TAB SPC @ NLX", {opCAT, opCAT, opCAT, opCAT, IDENT}},
       {"switch$ switch $", {rwSWITCHSTR, rwSWITCH, ILLEGAL}},
       {"a::b", {IDENT, opCOLONCOLON, IDENT}},
       {"--> -> -- - <<= << < !$= != ! $= >>= >> >=",
        {opINTNAMER, opINTNAME, opMINUSMINUS, '-', opSLASN, opSHL, '<', opSTRNE, opNE, '!', opSTREQ, opSRASN, opSHR,
         opGE}},
       {"+= -= *= /= %= &= ^= |= == <= && || ++",
        {opPLASN, opMIASN, opMLASN, opDVASN, opMODASN, opANDASN, opXORASN, opORASN, opEQ, opLE, opAND, opOR,
         opPLUSPLUS}},
       {"?[]()+*/<>|.!:;{},&%^~=", {'?', '[', ']', '(', ')', '+', '*', '/', '<', '>', '|', '.',
                                    '!', ':', ';', '{', '}', ',', '&', '%', '^', '~', '='}},
       {"# ` \x80 \x01", {ILLEGAL, ILLEGAL, ILLEGAL, ILLEGAL}},
       {"\"abc", {ILLEGAL, IDENT}},
       {"or break return else while do if for continue function new datablock newmsg case default package "
        "namespace",
        {rwCASEOR, rwBREAK, rwRETURN, rwELSE, rwWHILE, rwDO, rwIF, rwFOR, rwCONTINUE, rwDEFINE, rwNEW, rwDATABLOCK,
         rwNEWMSG, rwCASE, rwDEFAULT, rwPACKAGE, rwNAMESPACE}},
       {"a // comment ; ;\nb /* x\n y */ c", {IDENT, IDENT, IDENT}},
       {"//// four slashes\nx", {IDENT}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(kinds(scan(c.text)), c.tokens) << c.text;
}

TEST_F(ScannerTest, TokenValues)
{
   auto toks = scan("0x1F 0X1f 0xffffffff 1.5e3 1E-5 2147483648 $Pref::A::b SPC");
   ASSERT_EQ(toks.size(), 8u);
   EXPECT_EQ(toks[0].text, "31");
   EXPECT_EQ(toks[1].text, "31");
   // Integers are held in 32 signed bits, so 0xffffffff reads as -1 and 2147483648 below as
   // -2147483648.
   EXPECT_EQ(toks[2].text, "-1");
   EXPECT_EQ(toks[3].token, FLTCONST);
   EXPECT_EQ(toks[3].text, std::to_string(1500.0));
   EXPECT_EQ(toks[4].token, FLTCONST);
   EXPECT_EQ(toks[5].text, "-2147483648");
   EXPECT_EQ(toks[6].text, "$Pref::A::b");
   EXPECT_EQ(toks[7].text, " ");

   // Identifiers and variables are interned without regard to case.
   ScriptTokenValue a, b;
   scan("");
   // The tokens are drawn by hand because scan() copies the texts, and the copies would no longer
   // show that both names share one pointer.
   mText = "$Foo $FOO";
   scriptSetScanBuffer(mText.c_str(), nullptr);
   scriptRestart(nullptr);
   Scanner::nextToken(a);
   Scanner::nextToken(b);
   EXPECT_EQ(a.str, b.str);
}

TEST_F(ScannerTest, StringLiterals)
{
   auto toks = scan("\"\\c0Hello\" 'tag' \"a\\\"b\\\\c\\x41\\cr\\n\"");
   ASSERT_EQ(toks.size(), 3u);
   EXPECT_EQ(toks[0].token, STRATOM);
   // A \c0 at the very start of a string gets an extra byte 2 in front of its byte 1; further
   // inside it is byte 1 alone.
   EXPECT_EQ(toks[0].text, std::string("\x02\x01Hello"));
   EXPECT_EQ(toks[1].token, TAGATOM);
   EXPECT_EQ(toks[1].text, "tag");
   EXPECT_EQ(toks[2].text, std::string("a\"b\\cA\x0f\n"));

   // Malformed escapes end the input for the parser.
   EXPECT_TRUE(scan("\"\\cq\" x").empty());
   EXPECT_TRUE(scan("\"\\xZ1\" x").empty());
   EXPECT_TRUE(scan("\"\\x1Z\" x").empty());

   // A raw line feed ends the line before the quote closes; a backslash before
   // a carriage return is accepted.
   EXPECT_EQ(kinds(scan("\"a\nb\"")), (std::vector<S32>{ILLEGAL, IDENT, IDENT, ILLEGAL}));
   EXPECT_EQ(kinds(scan("\"a\\\rb\"")), (std::vector<S32>{STRATOM}));
   // A backslash does not carry a string over a line feed. The pieces are the quote, a, the
   // backslash, b and the last quote.
   EXPECT_EQ(kinds(scan("\"a\\\nb\"")), (std::vector<S32>{ILLEGAL, IDENT, ILLEGAL, IDENT, ILLEGAL}));
}

TEST_F(ScannerTest, LinesAndDocBlocks)
{
   auto toks = scan("a\n/* one\ntwo */ if\r\n\nwhile");
   ASSERT_EQ(toks.size(), 3u);
   EXPECT_EQ(toks[0].line, 1);
   EXPECT_EQ(toks[1].line, 3);
   EXPECT_EQ(toks[2].line, 5);

   toks = scan("/// Says hi.\n/// Twice.\nfunction f() {}");
   ASSERT_GE(toks.size(), 2u);
   EXPECT_EQ(toks[0].token, DOCBLOCK);
   EXPECT_EQ(toks[0].text, " Says hi.\n Twice.\n");
   EXPECT_EQ(toks[1].token, rwDEFINE);
   EXPECT_EQ(toks[1].line, 3);

   // An empty "///" line takes the following line into the block.
   toks = scan("///\nx = 1;\ny");
   ASSERT_EQ(toks.size(), 2u);
   EXPECT_EQ(toks[0].token, DOCBLOCK);
   EXPECT_EQ(toks[0].text, "\nx = 1;\n");
   EXPECT_EQ(toks[1].line, 3);

   // Without a line end the block is a plain comment; indentation ends it.
   EXPECT_TRUE(scan("/// last line").empty());
   toks = scan("/// a\r\n  /// b\n");
   ASSERT_EQ(toks.size(), 2u);
   // The carriage return before the line feed is dropped from the block's text.
   EXPECT_EQ(toks[0].text, " a\n");
   EXPECT_EQ(toks[1].token, DOCBLOCK);
}

TEST_F(ScannerTest, UnclosedCommentReportsAndEnds)
{
   testing::internal::CaptureStdout();
   auto toks = scan("a /* never closed\n b c", "comment.cs");
   std::string out = testing::internal::GetCapturedStdout();
   // Everything after the comment's opening is swallowed, so b and c do not appear.
   EXPECT_EQ(kinds(toks), (std::vector<S32>{IDENT}));
   EXPECT_TRUE(ScriptParser::hasSyntaxError());
   EXPECT_NE(out.find("unexpected end of file found in comment"), std::string::npos);
}

TEST_F(ScannerTest, LineReaderRunsOneLineAhead)
{
   scan("");
   mText = "a;\nbb;\nc;";
   scriptSetScanBuffer(mText.c_str(), nullptr);
   scriptRestart(nullptr);
   ScriptTokenValue v;
   Scanner::nextToken(v);
   // The first token already pulls in all of "a;" with its line feed, 3 characters. The third
   // token, bb, needs the next line, which brings the position to 7; the last line ends at 9, the
   // length of the text.
   EXPECT_EQ(Scanner::getReadPosition(), 3u);
   Scanner::nextToken(v);
   Scanner::nextToken(v);
   EXPECT_EQ(Scanner::getReadPosition(), 7u);
   while (Scanner::nextToken(v) != TokEnd)
   {
   }
   EXPECT_EQ(Scanner::getReadPosition(), 9u);
}

TEST(EscapeTest, ExpandAndCollapseAreInverse)
{
   for (int byte = 1; byte < 256; byte++)
   {
      // The leading a keeps the byte away from the start, where byte 1 would come back as two
      // bytes. The b behind it is itself a hex digit and shows that \x takes exactly two. Byte 0
      // is left out because it ends the text.
      char raw[4] = {'a', char(byte), 'b', 0};
      char escaped[expandedEscapeSize(3)];
      expandEscapeSequences(escaped, raw);
      EXPECT_TRUE(collapseEscapeSequences(escaped)) << byte;
      EXPECT_STREQ(escaped, raw) << byte;
   }

   char out[16];
   const char sixteen[] = {16, 0};
   expandEscapeSequences(out, sixteen);
   EXPECT_STREQ(out, "\\cp");
   // Bytes 1 and 14 have the short forms \c0 and \c9; byte 8 has none and is written in hex.
   const char mixed[] = {'"', '\\', '\'', '\r', '\n', '\t', 1, 14, 8, 0};
   char wide[64];
   expandEscapeSequences(wide, mixed);
   EXPECT_STREQ(wide, "\\\"\\\\\\'\\r\\n\\t\\c0\\c9\\x08");
}

TEST(EscapeTest, WorstCaseExpansionFitsItsBuffer)
{
   // Every byte of this text expands to four bytes.
   std::string text(300, '\x1f');
   std::vector<char> out(expandedEscapeSize(U32(text.size())) + 8, '#');
   expandEscapeSequences(out.data(), text.c_str());
   EXPECT_EQ(std::string(out.data()).size(), text.size() * 4);
   // The terminator belongs at index 1200, so index 1201 must still hold the filler.
   EXPECT_EQ(out[text.size() * 4 + 1], '#');

   // The bounded form stops before overrunning a smaller buffer.
   std::vector<char> small(11, '#');
   EXPECT_FALSE(expandEscapeSequences(small.data(), 10, text.c_str()));
   EXPECT_EQ(small[10], '#');
   EXPECT_LT(std::string(small.data()).size(), 10u);
}

TEST(EscapeTest, CollapseRules)
{
   struct Case
   {
      const char* in;
      bool ok;
      const char* out;
   };
   // An unknown escape such as \q only loses its backslash, but \c with a wrong letter and \x
   // without two hex digits fail. Those rows have no expected text, since the buffer is not
   // compared after a failure.
   const Case cases[] = {
       {"\\c0x", true, "\x02\x01x"}, {"a\\c0", true, "a\x01"}, {"\\c9\\cr\\cp\\co", true, "\x0e\x0f\x10\x11"},
       {"\\xfF", true, "\xff"},      {"\\q\\\\", true, "q\\"}, {"\\cz", false, nullptr},
       {"\\xg0", false, nullptr},    {"\\x", false, nullptr},
   };
   for (const Case& c : cases)
   {
      // Collapsing works in place, so each literal is first copied into a buffer that may be
      // written to.
      std::string buf = c.in;
      EXPECT_EQ(collapseEscapeSequences(buf.data()), c.ok) << c.in;
      if (c.ok)
      {
         EXPECT_STREQ(buf.c_str(), c.out) << c.in;
      }
   }
}
} // namespace
