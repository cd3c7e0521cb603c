#pragma once
// The script scanner: turns script text into tokens for the parser, reports
// syntax errors with an excerpt of the text, and converts string escapes.
#include "platform/types.h"

/// Token codes. Single-character operators and punctuation use their own
/// character code; everything else is numbered from 256.
enum ScriptToken : S32
{
   TokEnd = 0,
   opEQ = 256,
   opNE,
   opGE,
   opLE,
   opAND,
   opOR,
   opCOLONCOLON,
   opMINUSMINUS,
   opPLUSPLUS,
   opSTREQ,
   opSTRNE,
   opSHL,
   opSHR,
   opPLASN,
   opMIASN,
   opMLASN,
   opDVASN,
   opMODASN,
   opANDASN,
   opXORASN,
   opORASN,
   opSLASN,
   opSRASN,
   opINTNAME,
   opINTNAMER,
   opCAT,
   rwCASEOR,
   rwBREAK,
   rwRETURN,
   rwELSE,
   rwWHILE,
   rwDO,
   rwIF,
   rwFOR,
   rwCONTINUE,
   rwDEFINE,
   rwNEW,
   rwDATABLOCK,
   rwNEWMSG,
   rwCASE,
   rwSWITCHSTR,
   rwSWITCH,
   rwDEFAULT,
   rwPACKAGE,
   rwNAMESPACE,
   INTCONST,
   FLTCONST,
   STRATOM,
   TAGATOM,
   VAR,
   IDENT,
   DOCBLOCK,
   ILLEGAL
};

/// The value of the last token.
struct ScriptTokenValue
{
   S32 intValue = 0;          ///< INTCONST; line number for keywords
   F64 floatValue = 0;        ///< FLTCONST
   const char* str = nullptr; ///< STRATOM, TAGATOM, DOCBLOCK (scratch memory); VAR, IDENT (interned)
   S32 op = 0;                ///< operator code; join character for opCAT
   S32 lineNumber = 0;        ///< line at the end of the token
};

namespace Scanner
{
/// Scans the next token of the current input; at the end returns TokEnd.
S32 nextToken(ScriptTokenValue& value);
/// The read position of the line reader: characters handed to the scanner.
U32 getReadPosition();
const char* getText();
} // namespace Scanner

struct ScriptParserEntry;

// Callbacks of the script parser registry.
void scriptSetScanBuffer(const char* text, const char* fileName);
void scriptRestart(void* file);
S32 scriptParse();
const char* scriptGetCurrentFile();
S32 scriptGetCurrentLine();
/// The five callbacks above as a parser entry for extension "cs", for the
/// console to register as its default parser.
const ScriptParserEntry* scriptParserCallbacks();

/// Reports a syntax error with the position and an excerpt; sets the error flag.
void scriptSyntaxError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Rewrites text in place from escaped form to raw bytes; false on a malformed escape.
bool collapseEscapeSequences(char* text);
/// Writes the escaped form of text into out, which must hold
/// expandedEscapeSize(strlen(text)) bytes.
void expandEscapeSequences(char* out, const char* text);
/// The same, never writing more than outSize bytes (terminator included);
/// false when the escaped text did not fit (out then holds a cut copy).
bool expandEscapeSequences(char* out, U32 outSize, const char* text);
/// Room the escaped form of a text of this length can need: four bytes for
/// every input byte and a terminator.
constexpr U32 expandedEscapeSize(U32 length) { return length * 4 + 1; }
