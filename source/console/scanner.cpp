// Hand-written scanner for script text. Input is pulled through a line reader
// (one line, at most 8192 characters, per refill) so that the read position
// runs up to one line ahead of the token, which the error excerpt relies on.
#include "console/scanner.h"

#include <cstdio>
#include <cstdlib>

#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleObject.h"
#include "console/parser.h"
#include "core/stringTable.h"
#include "platform/platform.h"

namespace
{
// The scanner keeps the caller's pointer and makes no copy, so the buffer must stay alive and
// unchanged while tokens are read or errors reported.
const char* gText = "";
U32 gTextLength = 0;
U32 gReadPos = 0; // characters handed over by the line reader
U32 gScanPos = 0; // start of the next token
StringTableEntry gFileName = nullptr;
S32 gLineNumber = 1;
// Setting a new scan buffer does not reset this, so numbers keep rising from file to file and one
// report can be told from the next.
S32 gErrorCounter = 1000;

constexpr U32 LineReaderChunk = 8192;

/// The character at index i, refilling the line reader as the scanner reaches it.
inline U8 charAt(U32 i)
{
   // Each pass hands over one line with its line feed, or 8192 characters of a longer line. For
   // "a;\nb", asking for index 0 moves gReadPos to 3, and asking for index 3 moves it to 4.
   while (i >= gReadPos && gReadPos < gTextLength)
   {
      U32 end = gReadPos;
      U32 limit = gReadPos + LineReaderChunk;
      while (end < gTextLength && end < limit)
      {
         if (gText[end++] == '\n')
            break;
      }
      gReadPos = end;
   }
   // The length comes from a string-length call, so the text holds no zero byte and 0 can only
   // mean the end. Callers rely on this to look several characters ahead without testing the
   // length first.
   return i < gTextLength ? U8(gText[i]) : 0;
}

inline bool isIdentStart(U8 c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool isIdentChar(U8 c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
inline bool isDigit(U8 c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(U8 c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The caller must have tested c with isHexDigit, since any other byte falls into the last case and
// gives a meaningless value.
inline U32 hexValue(U8 c)
{
   if (isDigit(c))
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   return c - 'A' + 10;
}

struct Keyword
{
   const char* text;
   S32 token;
};

const Keyword gKeywords[] = {
    {"or", rwCASEOR},       {"break", rwBREAK},     {"return", rwRETURN},
    {"else", rwELSE},       {"while", rwWHILE},     {"do", rwDO},
    {"if", rwIF},           {"for", rwFOR},         {"continue", rwCONTINUE},
    {"function", rwDEFINE}, {"new", rwNEW},         {"datablock", rwDATABLOCK},
    {"newmsg", rwNEWMSG},   {"case", rwCASE},       {"switch", rwSWITCH},
    {"default", rwDEFAULT}, {"package", rwPACKAGE}, {"namespace", rwNAMESPACE},
};

struct Operator
{
   const char* text;
   S32 token;
};

// Longest first, so the first match is the longest.
const Operator gOperators[] = {
    {"!$=", opSTRNE},     {"<<=", opSLASN},     {">>=", opSRASN},   {"-->", opINTNAMER}, {"==", opEQ},
    {"!=", opNE},         {">=", opGE},         {"<=", opLE},       {"&&", opAND},       {"||", opOR},
    {"::", opCOLONCOLON}, {"--", opMINUSMINUS}, {"++", opPLUSPLUS}, {"$=", opSTREQ},     {"<<", opSHL},
    {">>", opSHR},        {"+=", opPLASN},      {"-=", opMIASN},    {"*=", opMLASN},     {"/=", opDVASN},
    {"%=", opMODASN},     {"&=", opANDASN},     {"^=", opXORASN},   {"|=", opORASN},     {"->", opINTNAME},
};

// These are tried only after the gOperators table, so a character here stands alone only when no
// longer operator starts at it.
const char gSingleChars[] = "?[]()+-*/<>|.!:;{},&%^~=";

/// Byte values of the colour escapes \c0 to \c9.
const U8 gColorBytes[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};

/// Decimal text as the runtime reads it: a 64-bit value saturating at the
/// largest long, kept to its low 32 bits.
S32 readDecimal(U32 start, U32 end)
{
   U64 value = 0;
   const U64 limit = 0x7FFFFFFFFFFFFFFFull;
   for (U32 i = start; i < end; i++)
   {
      U32 digit = U8(gText[i]) - '0';
      // Testing before multiplying keeps the 64-bit value from overflowing, and once it sits at
      // the limit it stays there. So 4294967297 gives 1, its low 32 bits, while a number beyond
      // the limit gives -1.
      if (value > (limit - digit) / 10)
         value = limit;
      else
         value = value * 10 + digit;
   }
   return S32(U32(value));
}

U32 readHex(U32 start, U32 end)
{
   U64 value = 0;
   for (U32 i = start; i < end; i++)
   {
      // A value above this bound would lose its top digit in the shift, so it becomes all ones and
      // stays so. 0x123456789 keeps its low 32 bits, 0x23456789, and more than 16 significant
      // digits give 0xFFFFFFFF.
      if (value > 0x0FFFFFFFFFFFFFFFull)
         value = ~0ull;
      else
         value = (value << 4) | hexValue(U8(gText[i]));
   }
   return U32(value);
}

// Tries the token forms in a fixed order at gScanPos. Blanks and plain comments move the position
// and loop again; a recognised form moves it past the token and returns. Comments must come before
// the operators, or "//" would scan as two divisions, and variables before them too, or "%x" would
// scan as a modulo and a name.
S32 scanToken(ScriptTokenValue& value)
{
   for (;;)
   {
      U32 pos = gScanPos;
      U8 c = charAt(pos);
      if (c == 0 && pos >= gTextLength)
         return TokEnd;

      if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r')
      {
         gScanPos++;
         continue;
      }
      if (c == '\n')
      {
         gLineNumber++;
         gScanPos++;
         continue;
      }

      if (c == '/' && charAt(pos + 1) == '/')
      {
         // Documentation block: "///", a non-slash, the rest of the line and
         // its line ends, repeated while the next line starts the same way.
         U32 q = pos;
         // Zero means that no complete documentation line was found; a real end is at least four
         // characters past pos, so the two cannot be confused.
         U32 last = 0;
         while (charAt(q) == '/' && charAt(q + 1) == '/' && charAt(q + 2) == '/' && charAt(q + 3) != '/' &&
                q + 3 < gTextLength)
         {
            U32 r = q + 4;
            while (r < gTextLength && charAt(r) != '\r' && charAt(r) != '\n')
               r++;
            // A documentation line that runs into the end of the text without a line end is not
            // counted. With no earlier line, last stays 0 and the text is skipped as a plain
            // comment.
            if (r >= gTextLength)
               break;
            // Blank lines are swallowed here as well, so documentation lines separated only by
            // them still form one token. An indented "///" line does not match the loop test and
            // ends the block.
            while (charAt(r) == '\r' || charAt(r) == '\n')
               r++;
            last = r;
            q = r;
         }
         if (last)
         {
            // The copy below only drops characters, so the source length plus a terminator is
            // enough room.
            char* text = static_cast<char*>(Compiler::consoleAlloc(last - pos + 1));
            U32 len = 0;
            for (U32 i = pos; i < last;)
            {
               // The slashes and carriage returns are left out and line feeds kept: "/// Hi\r\n"
               // becomes " Hi\n". The test runs at every position, so a "///" in the middle of a
               // line is dropped too.
               if (i + 2 < last && gText[i] == '/' && gText[i + 1] == '/' && gText[i + 2] == '/')
               {
                  i += 3;
                  continue;
               }
               char ch = gText[i++];
               if (ch == '\r')
                  continue;
               // The block's line feeds never reach the counting branch at the top of the loop, so
               // they are counted here.
               if (ch == '\n')
                  gLineNumber++;
               text[len++] = ch;
            }
            text[len] = 0;
            gScanPos = last;
            value.str = text;
            return DOCBLOCK;
         }
         // Plain comment up to the line end.
         U32 q2 = pos + 2;
         while (q2 < gTextLength && charAt(q2) != '\r' && charAt(q2) != '\n')
            q2++;
         // Stops on the line end and not past it, so that the main loop still sees the line feed
         // and counts it.
         gScanPos = q2;
         continue;
      }

      if (c == '/' && charAt(pos + 1) == '*')
      {
         U32 q = pos + 2;
         for (;;)
         {
            // Moves to the end before reporting, so a further call returns TokEnd again and the
            // error is not repeated. The reported line is the last line of the text, not the line
            // where the comment began.
            if (q >= gTextLength)
            {
               gScanPos = gTextLength;
               scriptSyntaxError("unexpected end of file found in comment");
               return TokEnd;
            }
            U8 ch = charAt(q);
            if (ch == '*' && charAt(q + 1) == '/')
            {
               gScanPos = q + 2;
               break;
            }
            if (ch == '\n')
               gLineNumber++;
            q++;
         }
         continue;
      }

      if (c == '"' || c == '\'')
      {
         U32 q = pos + 1;
         bool closed = false;
         while (q < gTextLength)
         {
            U8 ch = charAt(q);
            if (ch == c)
            {
               closed = true;
               break;
            }
            // The backslash and the character after it are stepped over as a pair, so an escaped
            // quote does not close the text. The escape itself is decoded later. A backslash
            // before a line feed or the end leaves the quote unterminated.
            if (ch == '\\')
            {
               U8 nextCh = charAt(q + 1);
               if (q + 1 >= gTextLength || nextCh == '\n')
                  break;
               q += 2;
               continue;
            }
            if (ch == '\r' || ch == '\n')
               break;
            q++;
         }
         if (!closed)
         {
            // An unterminated quote is an illegal character on its own.
            gScanPos = pos + 1;
            value.op = c;
            return ILLEGAL;
         }
         gScanPos = q + 1;
         // The escapes are collapsed in place, so this has to be a copy; the script buffer must
         // stay as it is for later tokens and error excerpts.
         char* text = Compiler::consoleStrndup(gText + pos + 1, q - pos - 1);
         if (!collapseEscapeSequences(text))
            return TokEnd;
         value.str = text;
         return c == '"' ? STRATOM : TAGATOM;
      }

      if (isIdentStart(c))
      {
         U32 q = pos + 1;
         while (isIdentChar(charAt(q)))
            q++;
         U32 len = q - pos;
         const char* word = gText + pos;
         gScanPos = q;

         // The dollar sign is not an identifier character, so the table below could never match
         // this word and it has to be tested first. The sign must follow directly: "switch $x"
         // gives the plain keyword and then a variable.
         if (len == 6 && platformStrncmp(word, "switch", 6) == 0 && charAt(q) == '$')
         {
            gScanPos = q + 1;
            value.intValue = gLineNumber;
            return rwSWITCHSTR;
         }
         // The length is compared as well as the characters, so "format" is not taken for "for"
         // and stays an identifier.
         for (const Keyword& k : gKeywords)
            if (platformStrlen(k.text) == len && platformStrncmp(word, k.text, len) == 0)
            {
               value.intValue = gLineNumber;
               return k.token;
            }
         if (len == 4 && platformStrncmp(word, "true", 4) == 0)
         {
            value.intValue = 1;
            return INTCONST;
         }
         if (len == 5 && platformStrncmp(word, "false", 5) == 0)
         {
            value.intValue = 0;
            return INTCONST;
         }
         // NL, TAB and SPC share the token of "@" and differ only in op, the character put between
         // the joined texts; "@" passes 0 for none.
         if (len == 2 && platformStrncmp(word, "NL", 2) == 0)
         {
            value.op = '\n';
            return opCAT;
         }
         if (len == 3 && platformStrncmp(word, "TAB", 3) == 0)
         {
            value.op = '\t';
            return opCAT;
         }
         if (len == 3 && platformStrncmp(word, "SPC", 3) == 0)
         {
            value.op = ' ';
            return opCAT;
         }
         value.str = _StringTable->insertn(word, S32(len), false);
         return IDENT;
      }

      if (isDigit(c))
      {
         // At least one hex digit must follow the x. Otherwise the zero is a number by itself:
         // "0xg" scans as 0 and then the identifier xg.
         if (c == '0' && (charAt(pos + 1) == 'x' || charAt(pos + 1) == 'X') && isHexDigit(charAt(pos + 2)))
         {
            U32 q = pos + 2;
            while (isHexDigit(charAt(q)))
               q++;
            gScanPos = q;
            value.intValue = S32(readHex(pos + 2, q));
            return INTCONST;
         }
         U32 q = pos;
         while (isDigit(charAt(q)))
            q++;
         U32 intEnd = q;
         bool isFloat = false;
         // The point belongs to the number only when a digit follows, so "1." gives the integer 1
         // and then a separate point.
         if (charAt(q) == '.' && isDigit(charAt(q + 1)))
         {
            q += 1;
            while (isDigit(charAt(q)))
               q++;
            isFloat = true;
         }
         // The exponent is scanned with its own index and accepted only once a digit is found.
         // "1e5" is a float, while "1e" gives the integer 1 and the identifier e.
         if (charAt(q) == 'e' || charAt(q) == 'E')
         {
            U32 e = q + 1;
            if (charAt(e) == '+' || charAt(e) == '-')
               e++;
            if (isDigit(charAt(e)))
            {
               while (isDigit(charAt(e)))
                  e++;
               q = e;
               isFloat = true;
            }
         }
         if (isFloat)
         {
            // strtod needs a terminated text, which the script buffer does not give at the
            // number's end. The conversion sees at most 511 characters, while the scan position
            // moves past the whole number.
            char buf[512];
            U32 len = getMin<U32>(q - pos, sizeof(buf) - 1);
            platformMemcpy(buf, gText + pos, len);
            buf[len] = 0;
            gScanPos = q;
            value.floatValue = std::strtod(buf, nullptr);
            return FLTCONST;
         }
         gScanPos = intEnd;
         value.intValue = readDecimal(pos, intEnd);
         return INTCONST;
      }

      if (c == '$' || c == '%')
      {
         U8 c1 = charAt(pos + 1);
         if (isIdentStart(c1))
         {
            U32 q = pos + 2;
            // Marks the end of the name up to its last character that is not a colon. "$a::b" is
            // one name, but "$x:" gives $x and leaves the colon as a token, as a case label needs.
            // A single inner colon is kept too, so "$b:c" is one name.
            U32 lastGood = q;
            while (isIdentChar(charAt(q)) || charAt(q) == ':')
            {
               if (charAt(q) != ':')
                  lastGood = q + 1;
               q++;
            }
            gScanPos = lastGood;
            value.str = _StringTable->insertn(gText + pos, S32(lastGood - pos), false);
            return VAR;
         }
         // Digits alone fall through to the operators, so "%5" becomes a modulo sign and the
         // number 5. Digits run together with a name, as in "%5a", are consumed whole as one
         // illegal token.
         if (isDigit(c1))
         {
            U32 q = pos + 1;
            while (isDigit(charAt(q)))
               q++;
            if (isIdentStart(charAt(q)))
            {
               while (isIdentChar(charAt(q)))
                  q++;
               gScanPos = q;
               value.op = c;
               return ILLEGAL;
            }
         }
      }

      // Comparison stops at the first character that differs. The table order matters: were "<<"
      // tried before "<<=", the assignment would come out as two tokens.
      for (const Operator& o : gOperators)
      {
         U32 len = platformStrlen(o.text);
         U32 i = 0;
         while (i < len && charAt(pos + i) == U8(o.text[i]))
            i++;
         if (i == len)
         {
            gScanPos = pos + len;
            value.op = o.token;
            return o.token;
         }
      }

      // The position moves before the character is judged, so even an illegal one is consumed and
      // the next call cannot stall on it.
      gScanPos = pos + 1;
      if (c == '@')
      {
         value.op = 0;
         return opCAT;
      }
      // A strchr search for 0 finds the string's terminator, hence the separate test for it.
      if (c != 0 && platformStrchr(gSingleChars, c))
      {
         value.op = c;
         return c;
      }
      value.op = c;
      return ILLEGAL;
   }
}
} // namespace

namespace Scanner
{
S32 nextToken(ScriptTokenValue& value)
{
   // scanToken fills in only the fields its token uses, so clearing first keeps the values of the
   // previous token from showing through.
   value = ScriptTokenValue();
   S32 token = scanToken(value);
   // Taken after the scan, so for a documentation block it is the line the scanner has reached
   // past the block.
   value.lineNumber = gLineNumber;
   return token;
}

U32 getReadPosition() { return gReadPos; }
const char* getText() { return gText; }
} // namespace Scanner

void scriptSetScanBuffer(const char* text, const char* fileName)
{
   gText = text ? text : "";
   gTextLength = platformStrlen(gText);
   gReadPos = 0;
   gScanPos = 0;
   gFileName = fileName ? StringTable_insert(fileName, true) : nullptr;
   gLineNumber = 1;
}

void scriptRestart(void*)
{
   // Whatever the line reader had handed over is dropped with the buffer.
   gScanPos = gReadPos;
}

const char* scriptGetCurrentFile() { return gFileName; }

S32 scriptGetCurrentLine() { return gLineNumber; }

const ScriptParserEntry* scriptParserCallbacks()
{
   // Being static, the entry outlives the call, and every caller gets the same pointer.
   static const ScriptParserEntry entry = {nullptr,     "cs",          scriptGetCurrentFile, scriptGetCurrentLine,
                                           scriptParse, scriptRestart, scriptSetScanBuffer};
   return &entry;
}

namespace ScriptParser
{
S32 getErrorCounter() { return gErrorCounter; }
} // namespace ScriptParser

void scriptSyntaxError(const char* format, ...)
{
   char message[1024];
   va_list args;
   va_start(args, format);
   platformVsprintf(message, sizeof(message), format, args);
   va_end(args);

   // Set before the early return, so an error in text without a file name still raises the flag.
   ScriptParser::setSyntaxError();

   if (!gFileName)
   {
      Con::printTypedError(Con::Script, "%s", message);
      return;
   }

   Con::printTypedError(Con::Script, "%s Line: %d - %s", gFileName, gLineNumber, message);

   // Excerpt around the line reader's position, the error marked with "##".
   const U32 maxTotal = 1015;
   // The excerpt is centred on the line reader, not the token. The reader normally stands just
   // past the current line, so the marks usually surround the first character of the next one.
   U32 p = getMin(gReadPos, gTextLength);
   U32 backCount = 0;
   // Walks back at least 256 characters where the text has them, then on to a line break so the
   // excerpt starts on a whole line, but never beyond maxTotal.
   for (S32 i = S32(p) - 1; i > 0 && backCount < maxTotal; i--)
   {
      char ch = gText[i];
      if (backCount >= 256 && (ch == '\r' || ch == '\n'))
         break;
      backCount++;
   }
   U32 forwardCount = 0;
   // Takes up to 512 characters ahead and may stop at a line break once past 256. It shares
   // maxTotal with the part before: 1015 characters and four # signs make 1019, within the 1023
   // the buffer takes.
   while (p + forwardCount < gTextLength && forwardCount < 512 && backCount + forwardCount < maxTotal)
   {
      char ch = gText[p + forwardCount];
      if (forwardCount > 256 && (ch == '\r' || ch == '\n'))
         break;
      forwardCount++;
   }

   char excerpt[1024];
   U32 len = 0;
   auto put = [&](char ch)
   {
      if (len < sizeof(excerpt) - 1)
         excerpt[len++] = ch;
   };
   auto putRange = [&](U32 from, U32 count)
   {
      for (U32 i = 0; i < count; i++)
      {
         char ch = gText[from + i];
         bool nextIsFeed = from + i + 1 < gTextLength && gText[from + i + 1] == '\n';
         // A carriage return without a line feed after it is printed as a line feed, so each kind
         // of line end breaks the line in the output.
         put(ch == '\r' && !nextIsFeed ? '\n' : ch);
      }
   };
   putRange(p - backCount, backCount);
   put('#');
   put('#');
   // At the end of the text there is no character to enclose, and the four signs stand together as
   // "####".
   if (forwardCount)
      putRange(p, 1);
   put('#');
   put('#');
   if (forwardCount > 1)
      putRange(p + 1, forwardCount - 1);
   excerpt[len] = 0;

   Con::printTypedWarning(Con::Script, ">>> Advanced script error report.  Line %d.", gLineNumber);
   Con::printTypedWarning(Con::Script, ">>> Some error context, with ## on sides of error halt:");
   // The excerpt goes through "%s" because script text may itself hold percent signs, which must
   // not be read as a format.
   Con::printTypedError(Con::Script, "%s", excerpt);
   Con::printTypedWarning(Con::Script, ">>> Error report complete.\n");

   // Reports pile up in $ScriptError, one per line, until something else clears it. The new text
   // is built in a separate buffer because it includes the old value.
   const char* previous = Con::getVariable("$ScriptError");
   char buffer[4096];
   if (previous && previous[0])
      platformSprintf(buffer, sizeof(buffer), "%s\n%s Line: %d - Syntax error.", previous, gFileName, gLineNumber);
   else
      platformSprintf(buffer, sizeof(buffer), "%s Line: %d - Syntax error.", gFileName, gLineNumber);
   Con::setVariable("$ScriptError", buffer);
   // The value before the increment is published: the first report sets 1000, and getErrorCounter
   // then returns 1001.
   Con::setIntVariable("$ScriptErrorHash", gErrorCounter++);
}

//------------------------------------------------------------------------------
// Escapes.

bool collapseEscapeSequences(char* text)
{
   // Reading and writing share one buffer. This works because no escape yields more bytes than it
   // takes up, so write never overtakes read. On a malformed escape the text is cut after the part
   // already converted.
   char* read = text;
   char* write = text;
   while (*read)
   {
      if (*read != '\\')
      {
         *write++ = *read++;
         continue;
      }
      // Recorded before read moves on, and it refers to the start of the whole text; only the
      // colour 0 case uses it.
      bool atStart = read == text;
      read++;
      U8 ch = U8(*read);
      switch (ch)
      {
      // A lone backslash at the end is dropped; read now stands on the terminator and the loop
      // ends.
      case 0:
         break;
      case 'n':
         *write++ = '\n';
         read++;
         break;
      case 'r':
         *write++ = '\r';
         read++;
         break;
      case 't':
         *write++ = '\t';
         read++;
         break;
      // Exactly two hex digits are needed: "\x41" gives 4 * 16 + 1 = 65, the letter A. The first
      // is checked before the second is read, so a text ending early is not read past its
      // terminator.
      case 'x':
      {
         U8 hi = U8(read[1]);
         if (!isHexDigit(hi))
         {
            *write = 0;
            return false;
         }
         U8 lo = U8(read[2]);
         if (!isHexDigit(lo))
         {
            *write = 0;
            return false;
         }
         *write++ = char(hexValue(hi) * 16 + hexValue(lo));
         read += 3;
         break;
      }
      // At the start of a text "\c0" becomes the bytes 2 and 1; anywhere else it becomes 1 alone.
      // Even the two-byte form is shorter than the three characters it replaces.
      case 'c':
      {
         U8 kind = U8(read[1]);
         if (kind == 'r')
            *write++ = 15;
         else if (kind == 'p')
            *write++ = 16;
         else if (kind == 'o')
            *write++ = 17;
         else if (isDigit(kind))
         {
            // Byte 1 marks a tag id, so colour 0 never starts a text alone.
            if (kind == '0' && atStart)
               *write++ = 2;
            *write++ = char(gColorBytes[kind - '0']);
         }
         else
         {
            *write = 0;
            return false;
         }
         read += 2;
         break;
      }
      // Any other character stands for itself, which covers the escaped backslash and both quotes;
      // "\q" simply gives q.
      default:
         *write++ = char(ch);
         read++;
         break;
      }
   }
   *write = 0;
   return true;
}

namespace
{
/// The escaped form of one byte; returns its length (0 to 4).
U32 escapeByte(U8 ch, char out[4])
{
   static const char hex[] = "0123456789ABCDEF";
   switch (ch)
   {
   case '"':
   case '\\':
   case '\'':
      out[0] = '\\';
      out[1] = char(ch);
      return 2;
   case '\r':
      out[0] = '\\';
      out[1] = 'r';
      return 2;
   case '\n':
      out[0] = '\\';
      out[1] = 'n';
      return 2;
   case '\t':
      out[0] = '\\';
      out[1] = 't';
      return 2;
   case 15:
   case 16:
   case 17:
      out[0] = '\\';
      out[1] = 'c';
      out[2] = ch == 15 ? 'r' : (ch == 16 ? 'p' : 'o');
      return 3;
   default:
      break;
   }
   // Must run before the general control-byte case below, or the colour bytes would come out as
   // hex. A text starting with the bytes 2 and 1 is written as "\c1\c0", which collapses to the
   // same two bytes.
   for (U32 d = 0; d < 10; d++)
      if (gColorBytes[d] == ch)
      {
         out[0] = '\\';
         out[1] = 'c';
         out[2] = char('0' + d);
         return 3;
      }
   // Control bytes with no short form get two hex digits, so byte 31 becomes "\x1F". Bytes from
   // 127 up are copied unchanged.
   if (ch < 32)
   {
      out[0] = '\\';
      out[1] = 'x';
      out[2] = hex[ch >> 4];
      out[3] = hex[ch & 15];
      return 4;
   }
   out[0] = char(ch);
   return 1;
}
} // namespace

bool expandEscapeSequences(char* out, U32 outSize, const char* text)
{
   // With no room even for a terminator, out is left untouched.
   if (outSize == 0)
      return false;
   U32 len = 0;
   for (const char* p = text; *p; p++)
   {
      char piece[4];
      U32 n = escapeByte(U8(*p), piece);
      // An escape is written whole or not at all, and one byte is kept for the terminator. With
      // outSize 4, the text a, b, line feed stops after "ab", because 2 + 2 + 1 is more than 4.
      // The two buffers must not overlap, since the output can run ahead of the input.
      if (len + n + 1 > outSize)
      {
         out[len] = 0;
         return false;
      }
      platformMemcpy(out + len, piece, n);
      len += n;
   }
   out[len] = 0;
   return true;
}

void expandEscapeSequences(char* out, const char* text)
{
   // No byte expands to more than four, so this size is never exceeded and the result needs no
   // check.
   expandEscapeSequences(out, expandedEscapeSize(platformStrlen(text)), text);
}
