#pragma once
// The form in which the interpreter runs a code block. It is built from the
// block's code words when the block first runs and has one word for every code
// word, so a code index means the same in both: jumps, call sites, breakpoints
// and function offsets need no mapping. The code words themselves stay as they
// were read or compiled.
//
// At each instruction start the internal word holds an internal operation
// number, and the words after it its operands in a decoded form: a local
// variable becomes a slot of its function's frame, a float constant its value.
// Short sequences that scripts use all the time (a local read and pushed, a
// local stored and popped, a local counted up by a constant, a loop test
// against a constant, a text appended to a local) become one operation that
// does exactly what the sequence does; the words of the later instructions of
// such a sequence are then the operation's operands. A sequence is joined only
// when nothing can start running in its middle: no jump target, breakable
// line or function start lies inside it. Sequences are joined the same way
// whatever breakpoints are armed, since a breakpoint only ever sits on the
// first word of a breakable line.
#include <deque>
#include <vector>

#include "console/compiler.h"
#include "console/interpreterObjects.h"
#include "platform/types.h"

class CodeBlock;
class Namespace;
class NamespaceEntry;

namespace Interp
{
/// Internal operation numbers: 0 .. Breakpoint are the stored instructions
/// (operands decoded as below); the rest are joined sequences.
enum InternalOp : U32
{
   /// SelectVariable / SelectVariableCreate of a local: operand = slot.
   OpSelectLocal = Compiler::Invalid + 1,
   OpSelectLocalCreate,
   /// SelectVariable local; LoadVariableInt/Float/String: operand = slot.
   OpLoadLocalInt,
   OpLoadLocalFloat,
   OpLoadLocalString,
   /// SelectVariableCreate local; StoreVariableInt/Float/String; IntToNone /
   /// FloatToNone / StringToNone: operand = slot.
   OpStoreLocalInt,
   OpStoreLocalFloat,
   OpStoreLocalString,
   /// Compare*; JumpIfIntZero / JumpIfIntNonZero: one operation for each of
   /// the six comparisons, in their order: operands = jump when true, target.
   OpCompareJump,
   OpCompareJumpLast = OpCompareJump + 5,
   /// LoadFloat k; SelectVariable local; LoadVariableFloat; Compare*; JumpIf...,
   /// one for each comparison: operands = k, slot, jump when true, target,
   /// next.
   OpLocalCompareConstJump,
   OpLocalCompareConstJumpLast = OpLocalCompareConstJump + 5,
   /// LoadFloat k; SelectVariable[Create] local; Add (Subtract, Multiply,
   /// Divide: the three operations after it): operands = k, slot, create,
   /// next.
   OpLocalArithConst,
   OpLocalArithConstLast = OpLocalArithConst + 3,
   /// The same, then SelectVariableCreate local2 (or none when the first
   /// selection created), StoreVariableFloat; FloatToNone: operands = k, slot,
   /// mode (0: select then create slot2, 1: created slot, stored there),
   /// slot2, next.
   OpLocalArithConstStore,
   OpLocalArithConstStoreLast = OpLocalArithConstStore + 3,
   /// OpLocalArithConstStore (Add or Subtract) followed by
   /// OpLocalCompareConstJump, as a loop's counting step and test: one for
   /// each (arithmetic, comparison) pair, comparisons varying fastest:
   /// operands = k, slot, mode, slot2, test k, test slot, jump when true,
   /// target, next.
   OpLocalStepJump,
   OpLocalStepJumpLast = OpLocalStepJump + 11,
   /// SelectVariable local; LoadVariableString; StringAdvance[Char c]; piece;
   /// StringRewind; SelectVariableCreate the same local; StoreVariableString;
   /// StringToNone, where the piece is LoadString, LoadIdent or a local read as
   /// text: operands = slot, separator (256: none), piece kind, piece operand,
   /// next.
   OpAppendLocal,
   /// SelectField f; LoadFieldInt/Float/String: operands = field site, kind.
   OpLoadField,
   /// SelectVariable local; LoadVariableString; SelectObject; SelectField f;
   /// LoadFieldInt/Float/String: operands = slot, field site, kind, next.
   OpLoadLocalObjectField,
   /// StringAdvance; SelectVariable local; LoadVariableString; SelectObject;
   /// SelectField f; StringRewindTerminate; StoreFieldString, the store of
   /// `%local.f = value`: operands = slot, field site, next.
   OpStoreLocalObjectField,
   /// IntToString (FloatToString), then the sequence of
   /// OpStoreLocalObjectField, and StringToNone when it follows: operands =
   /// slot, field site, next (as OpStoreLocalObjectField's).
   OpStoreLocalObjectFieldInt,
   OpStoreLocalObjectFieldFloat,
   /// LoadFloat k, or SelectVariable local2; LoadVariableFloat, then the
   /// sequence of OpLoadLocalObjectField read as a float, then Add (Subtract,
   /// Multiply, Divide: the three after it): the field's value with k or
   /// local2 on the right: operands = right kind (0: k, 1: local2), k or
   /// slot2, slot, field site, next.
   OpObjectFieldArith,
   OpObjectFieldArithLast = OpObjectFieldArith + 3,
   /// FloatToInt; BitXor (Modulo, BitAnd, BitOr: the three after it), the
   /// converted float being the left operand: operand = next.
   OpFloatToIntBinary,
   OpFloatToIntBinaryLast = OpFloatToIntBinary + 3,
   /// LoadInt m, then OpObjectFieldArith, OpFloatToIntBinary and
   /// OpStoreLocalObjectFieldInt on the same local's same field, as
   /// `%o.f = (%o.f + k) | m`: operand = its FieldUpdate. The operations after
   /// it stay as they are joined, so a run that cannot take the quick way
   /// loads m and goes on with them.
   OpFieldUpdate,
   /// FloatToString (IntToString); PushArgument: the number pushed as an
   /// argument without becoming the current value first.
   OpPushFloatArgument,
   OpPushIntArgument,
   /// A call whose arguments are all numbers, locals or text constants, each
   /// computed with numbers only: its arguments wait in the interpreter's
   /// typed argument list instead of a string-stack frame. PushFrame (no
   /// operand) of such a call:
   OpArgFrame,
   /// FloatToString (IntToString); PushArgument of its arguments.
   OpArgFloat,
   OpArgInt,
   /// SelectVariable local; LoadVariableString; PushArgument: operand = slot.
   OpArgLocal,
   /// LoadString; PushArgument: operand = the text's offset (as LoadString's).
   OpArgString,
   /// Call or CallResolve of such a call: operands as the call's, the second
   /// word being the argument count.
   OpCallArgs,
   InternalOpCount
};

enum AppendPiece : U32
{
   PieceString,
   PieceIdent,
   PieceLocal
};

/// A field named by the code (SelectField's operand, in the internal form a
/// pointer to one of these): the name and what its accesses found last.
struct FieldSite
{
   StringTableEntry field;
   FieldSiteCache cache;
};

/// A method or parent call in the code (in the internal form, the operand
/// after the call's operation points to one of these): the entry its last
/// look-up found, in which namespace and under which namespace sequence.
struct CallSite
{
   Namespace* searched;
   U32 sequence;
   NamespaceEntry* entry;
};

/// Local variables of one function (or of a block's top-level code).
/// What OpFieldUpdate reads, writes and computes.
struct FieldUpdate
{
   /// The integer operation's right operand (LoadInt's value).
   S64 intRight;
   /// The float operation's right operand: a constant or a local's slot.
   CodeWord floatRight;
   bool floatRightIsLocal;
   /// 0 .. 3: Add .. Divide; and 0 .. 3: BitXor .. BitOr.
   U32 arithmetic;
   U32 intOperation;
   U32 slot;
   FieldSite* readSite;
   FieldSite* storeSite;
   U32 next;
};

struct LocalScope
{
   U32 slotCount;
   /// Index of slot 0's name in InternalCode::names.
   U32 firstName;
};

struct InternalCode
{
   std::vector<CodeWord> ops;
   /// scopes[0] is the top-level code; a function's scope index is the
   /// internal word of its DeclareFunction name operand.
   std::vector<LocalScope> scopes;
   std::vector<StringTableEntry> names;
   /// One for each SelectField; a deque, so that they stay where they are.
   std::deque<FieldSite> fieldSites;
   /// One for each Call and CallResolve, likewise.
   std::deque<CallSite> callSites;
   std::deque<FieldUpdate> fieldUpdates;
   /// (code index, internal operation) of the instruction a breakpoint
   /// replaced, in index order.
   std::vector<std::pair<U32, U32>> breakpoints;

   /// The internal operation of the instruction a breakpoint at ip replaced.
   U32 breakpointOp(U32 ip) const;
   /// Puts the breakpoint operation at ip, an instruction start, keeping the
   /// operation it replaces. Only that one word changes, never an operand, so
   /// runs that are inside this code go on as they were.
   void arm(U32 ip);
   void disarm(U32 ip);
   /// Replaces the operation at ip, or the one that a breakpoint there keeps.
   void replaceOp(U32 ip, U32 op);
};

/// Builds the internal form of a block's code. Breakpoints armed in the code
/// words are armed in it too; later ones go through arm and disarm.
void buildInternalCode(const CodeBlock& block, InternalCode& out);

/// Whether internal forms built from now on join sequences (the default), or
/// run every instruction on its own: both must behave the same.
void setJoiningSequences(bool join);

inline F64 floatOperand(CodeWord word)
{
   static_assert(sizeof(CodeWord) >= sizeof(F64), "a float constant fits an operand word");
   F64 value;
   __builtin_memcpy(&value, &word, sizeof(F64));
   return value;
}

inline CodeWord floatWord(F64 value)
{
   CodeWord word = 0;
   __builtin_memcpy(&word, &value, sizeof(F64));
   return word;
}
} // namespace Interp
