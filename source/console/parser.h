#pragma once
// The script parser's results: the top-level statement list built while
// parsing and the syntax-error flag. The parse itself is scriptParse
// (console/scanner.h), driven by the code blocks.
#include "platform/types.h"

struct StmtNode;

namespace ScriptParser
{
/// Head of the top-level statement list of the last parse (null when empty).
StmtNode* getStatementList();
void clearStatementList();

bool hasSyntaxError();
void setSyntaxError();
void clearSyntaxError();

/// Counter published as $ScriptErrorHash with each reported syntax error.
S32 getErrorCounter();
} // namespace ScriptParser
