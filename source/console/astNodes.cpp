// Node construction and code generation. Each node writes its code once, into
// the stream it is given: counting (which also fills the constant tables, in
// the order the file keeps them) or storing.
#include <new>

#include "console/ast.h"
#include "console/console.h"
#include "console/scanner.h"
#include "core/stringTable.h"
#include "platform/platform.h"

using namespace Compiler;

namespace
{
// Builds a node in raw memory from consoleAlloc by placement new. The constructor still runs, so
// the base class stamps the file name and line. The alloc methods then fill in the fields by plain
// assignment.
template <class T> T* allocNode() { return new (consoleAlloc(U32(sizeof(T)))) T(); }

// A null file name must not reach a "%s" in the warnings, so it is replaced here.
const char* fileForMessage(StringTableEntry name) { return name ? name : "<input>"; }

/// The instruction of a load or store for the value type wanted (a string for
/// any other).
U32 byType(CompileType type, U32 intOp, U32 floatOp, U32 stringOp)
{
   // TypeReqNone also falls through to the string instruction. Readers that should write nothing
   // for an unwanted value, such as VarNode and SlotAccessNode, return before they get here.
   return type == TypeReqInt ? intOp : type == TypeReqFloat ? floatOp : stringOp;
}

/// A break or continue: the jump inside a loop (null target outside one, where
/// the statement is dropped with a warning).
void compileLoopJump(CodeStream& code, const StmtNode* node, const U32* target, const char* word)
{
   // The test is on the pointer, not on the address it points to. While counting, the address may
   // still be unset or stale, and that must not be mistaken for being outside a loop.
   if (!target)
   {
      // Warning only in the counting pass keeps the message from appearing again when the same
      // tree is stored.
      if (code.counting())
         Con::printWarning("%s (%d): %s outside of loop... ignoring.", fileForMessage(node->dbgFileName),
                           node->dbgLineNumber, word);
      return;
   }
   code.breakLine(node->dbgLineNumber);
   code.emit(Jump);
   code.emit(*target);
}

/// The load of a constant: an integer inline, a float or string by its table
/// entry.
void compileConstantLoad(CodeStream& code, CompileType type, U32 intWord, U32 index, U32 stringLoad = LoadString)
{
   // A constant whose value is not wanted takes no words at all. This holds in both passes, so the
   // sizes agree.
   if (type == TypeReqNone)
      return;
   // Two words are written in each case: the instruction, then its operand. For an integer the
   // operand is the value itself, so intWord must already be a whole number. For a float or string
   // it is the index saved in the counting pass.
   code.emit(type == TypeReqInt ? LoadInt : type == TypeReqFloat ? LoadFloat : stringLoad);
   code.emit(type == TypeReqInt ? intWord : index);
}

/// A constant text used as a number: its value, and its float table entry
/// when a float is wanted (counting only).
void countNumericText(const StmtNode* node, const char* text, CompileType type, F64& value, U32& index)
{
   // Other types leave value and index untouched. The caller keeps both in the node, because the
   // storing pass does not evaluate the text again.
   if (type != TypeReqInt && type != TypeReqFloat)
      return;
   value = evaluateConstantText(text, node->dbgFileName, node->dbgLineNumber);
   if (type == TypeReqFloat)
      index = getCurrentFloatTable().add(value);
}

/// Selects a variable, or an array element whose name is the variable's name
/// followed by the index text.
void compileVariableSelect(CodeStream& code, StringTableEntry varName, ExprNode* arrayIndex, bool create)
{
   // With variable $score and index 3, the name is loaded and StringAdvance moves past it. The
   // text "3" is then written behind it, and StringRewind joins the two into $score3, which the
   // last instruction selects. A plain variable needs no string work, as its name is an operand of
   // the instruction.
   if (arrayIndex)
   {
      code.emit(LoadIdent);
      code.emitIdent(varName);
      code.emit(StringAdvance);
      arrayIndex->compileExpression(code, TypeReqString);
      code.emit(StringRewind);
      code.emit(create ? SelectArrayVariableCreate : SelectArrayVariable);
   }
   else
   {
      code.emit(create ? SelectVariableCreate : SelectVariable);
      code.emitIdent(varName);
   }
}

/// Selects an object's field (of the object being built when there is no
/// object expression), or an element of an array field.
void compileFieldSelect(CodeStream& code, ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName)
{
   // The index text is evaluated before the object, and StringAdvance keeps it below the object's
   // text. Every advance must be matched by a rewind, which for this one comes after the field has
   // been selected.
   if (arrayExpr)
   {
      arrayExpr->compileExpression(code, TypeReqString);
      code.emit(StringAdvance);
   }
   if (objectExpr)
   {
      objectExpr->compileExpression(code, TypeReqString);
      code.emit(SelectObject);
   }
   else
      code.emit(SelectNewObject);
   code.emit(SelectField);
   code.emitIdent(slotName);
   if (arrayExpr)
   {
      // The object text has been used by now, so this drops back to the index saved at the start,
      // and SelectFieldArray can apply it to the selected field.
      code.emit(StringRewindTerminate);
      code.emit(SelectFieldArray);
   }
}

/// Pushes each expression of a list as a call argument.
void compileArguments(CodeStream& code, ExprNode* args)
{
   // Arguments are evaluated and pushed from left to right. An empty list writes nothing. The cast
   // relies on the list holding expressions alone, since the link itself is a StmtNode pointer.
   for (ExprNode* walk = args; walk; walk = static_cast<ExprNode*>(walk->next))
   {
      walk->compileExpression(code, TypeReqString);
      code.emit(PushArgument);
   }
}

/// Instruction and operand type of an arithmetic or bit operator used in an
/// assignment ("+=", "++", ...).
void getAssignOpTypeOp(S32 op, CompileType& type, U32& instruction)
{
   // The type chosen here is the one the right side is compiled to, the one the variable or field
   // is loaded and stored as, and the natural type of the whole expression. So "+=" works in
   // floats, while "%=" and the bit operators work in integers. An operator not listed gives
   // Invalid.
   switch (op)
   {
   case '+':
      type = TypeReqFloat;
      instruction = Add;
      break;
   case '-':
      type = TypeReqFloat;
      instruction = Subtract;
      break;
   case '*':
      type = TypeReqFloat;
      instruction = Multiply;
      break;
   case '/':
      type = TypeReqFloat;
      instruction = Divide;
      break;
   case '%':
      type = TypeReqInt;
      instruction = Modulo;
      break;
   case '&':
      type = TypeReqInt;
      instruction = BitAnd;
      break;
   case '^':
      type = TypeReqInt;
      instruction = BitXor;
      break;
   case '|':
      type = TypeReqInt;
      instruction = BitOr;
      break;
   case opSHL:
      type = TypeReqInt;
      instruction = ShiftLeft;
      break;
   case opSHR:
      type = TypeReqInt;
      instruction = ShiftRight;
      break;
   default:
      type = TypeReqFloat;
      instruction = Invalid;
      break;
   }
}
} // namespace

//------------------------------------------------------------------------------

StmtNode::StmtNode()
{
   // The position is where the scanner stands when the node is built, which for a statement
   // spanning several lines can be past its beginning. If and loop nodes therefore overwrite the
   // line in their alloc with one passed in.
   dbgFileName = scriptGetCurrentFile();
   dbgLineNumber = scriptGetCurrentLine();
}

// Walks to the end on every call, so building a list this way costs more as it grows. The argument
// may be the head of a whole list, which is then joined on. It must not already be part of this
// list, or the links would form a ring and later walks would not end.
void StmtNode::append(StmtNode* nextNode)
{
   StmtNode* walk = this;
   while (walk->next)
      walk = walk->next;
   walk->next = nextNode;
}

StmtNode* StmtNode::getTail()
{
   StmtNode* walk = this;
   while (walk->next)
      walk = walk->next;
   return walk;
}

// Visits this node and those linked after it, but not statements nested in their blocks. It has to
// run before the code is generated, because a function declaration writes its package name into
// the code.
void StmtNode::setPackage(StringTableEntry packageName)
{
   for (StmtNode* walk = this; walk; walk = walk->next)
      walk->assignPackage(packageName);
}

// A null list writes nothing, so empty blocks need no special case. The loop targets are handed on
// unchanged, which is how a break inside an if block still finds the loop around it.
void compileStatementList(CodeStream& code, StmtNode* list, const LoopTargets* loop)
{
   for (StmtNode* walk = list; walk; walk = walk->next)
      walk->compileStatement(code, loop);
}

// Must run before emitStatementList on the same list. Besides measuring, this pass saves in the
// nodes the table indices, evaluated constants, test sizes and loop offsets that the storing pass
// reads back.
U32 sizeStatementList(StmtNode* list)
{
   CodeStream counter;
   compileStatementList(counter, list, nullptr);
   return counter.tell();
}

// The buffer needs room for the number of words sizeStatementList returned for this list. Both
// passes go through the same compile methods, so a node that wrote a different number of words in
// one of them would shift the jump targets after it.
U32 emitStatementList(StmtNode* list, CodeWord* code)
{
   CodeStream out(code);
   compileStatementList(out, list, nullptr);
   return out.tell();
}

//------------------------------------------------------------------------------

BreakStmtNode* BreakStmtNode::alloc() { return allocNode<BreakStmtNode>(); }

// Passes the address of the target rather than its value, so that a null pointer can stand for "no
// loop".
void BreakStmtNode::compileStatement(CodeStream& code, const LoopTargets* loop)
{
   compileLoopJump(code, this, loop ? &loop->breakPoint : nullptr, "break");
}

ContinueStmtNode* ContinueStmtNode::alloc() { return allocNode<ContinueStmtNode>(); }

// Unlike a break, this lands ahead of the loop's end expression, so the step and the test still
// run.
void ContinueStmtNode::compileStatement(CodeStream& code, const LoopTargets* loop)
{
   compileLoopJump(code, this, loop ? &loop->continuePoint : nullptr, "continue");
}

// An expression used as a statement asks for no value. Plain reads and constants then write
// nothing, while assignments and calls still do their work.
void ExprNode::compileStatement(CodeStream& code, const LoopTargets*)
{
   code.breakLine(dbgLineNumber);
   compileExpression(code, TypeReqNone);
}

ReturnStmtNode* ReturnStmtNode::alloc(ExprNode* expr)
{
   ReturnStmtNode* node = allocNode<ReturnStmtNode>();
   node->expr = expr;
   return node;
}

// The value is returned as a string, which is also the type a call expression converts its result
// from. Without an expression just the Return instruction is written.
void ReturnStmtNode::compileStatement(CodeStream& code, const LoopTargets*)
{
   code.breakLine(dbgLineNumber);
   if (expr)
      expr->compileExpression(code, TypeReqString);
   code.emit(Return);
}

//------------------------------------------------------------------------------

IfStmtNode* IfStmtNode::alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                              bool propagateThrough)
{
   IfStmtNode* node = allocNode<IfStmtNode>();
   node->dbgLineNumber = lineNumber;
   node->testExpr = testExpr;
   node->ifBlock = ifBlock;
   node->elseBlock = elseBlock;
   node->propagate = propagateThrough;
   return node;
}

// Turns the case values into one test. For the values 1, 2, 3 the result is ((left == 1 || left ==
// 2) || left == 3). The node in left is shared by the comparisons, so its code is written once per
// value and may run again for each test that is reached.
void IfStmtNode::propagateSwitchExpr(ExprNode* left, bool string)
{
   // Case values arrive as a list; "or" joins their tests with the first leftmost.
   ExprNode* list = testExpr;
   ExprNode* test = nullptr;
   for (ExprNode* walk = list; walk;)
   {
      // The link is saved and then cut before the node becomes an operand. Otherwise each case
      // value would still drag the rest of the list behind it.
      ExprNode* nextExpr = static_cast<ExprNode*>(walk->next);
      walk->next = nullptr;
      ExprNode* cmp = string ? static_cast<ExprNode*>(StreqExprNode::alloc(left, walk, true))
                             : static_cast<ExprNode*>(IntBinaryExprNode::alloc(opEQ, left, walk));
      test = test ? IntBinaryExprNode::alloc(opOR, test, cmp) : cmp;
      walk = nextExpr;
   }
   testExpr = test;
}

// The test runs as an integer if that is its natural type and as a float otherwise, and the jump
// instruction must match. Say the test ends at word 11: the jump is at 12, its target at 13, and a
// five-word body fills 14 to 18. Without an else the target becomes 19. With one, Jump and its own
// target take 19 and 20, and the first target becomes 21.
void IfStmtNode::compileStatement(CodeStream& code, const LoopTargets* loop)
{
   code.breakLine(dbgLineNumber);
   const bool integer = testExpr->naturalType() == TypeReqInt;
   testExpr->compileExpression(code, integer ? TypeReqInt : TypeReqFloat);
   code.emit(integer ? JumpIfIntZero : JumpIfFloatZero);
   const U32 jumpPastIf = code.reserve();
   compileStatementList(code, ifBlock, loop);
   if (elseBlock)
   {
      code.emit(Jump);
      const U32 jumpToEnd = code.reserve();
      // Patched after the Jump and its target word are in place, so a failed test lands on the
      // first word of the else block and not on the jump that skips it.
      code.patch(jumpPastIf, code.tell());
      compileStatementList(code, elseBlock, loop);
      code.patch(jumpToEnd, code.tell());
   }
   else
      code.patch(jumpPastIf, code.tell());
}

//------------------------------------------------------------------------------

LoopStmtNode* LoopStmtNode::alloc(S32 lineNumber, ExprNode* testExpr, ExprNode* initExpr, ExprNode* endLoopExpr,
                                  StmtNode* loopBlock, bool isDoLoop)
{
   LoopStmtNode* node = allocNode<LoopStmtNode>();
   node->dbgLineNumber = lineNumber;
   node->testExpr = testExpr;
   node->initExpr = initExpr;
   node->endLoopExpr = endLoopExpr;
   node->loopBlock = loopBlock;
   node->isDoLoop = isDoLoop;
   return node;
}

// The enclosing loop's targets are not used: the body gets new ones, so break and continue act on
// the innermost loop. The offsets are relative to start and stay in the node after counting. They
// are needed then because the break and continue addresses are written before the code they point
// to.
void LoopStmtNode::compileStatement(CodeStream& code, const LoopTargets*)
{
   code.breakLine(dbgLineNumber);
   const U32 start = code.tell();
   const bool integer = testExpr->naturalType() == TypeReqInt;
   const CompileType testType = integer ? TypeReqInt : TypeReqFloat;
   if (initExpr)
      initExpr->compileExpression(code, TypeReqNone);

   // The test is written twice (a do loop's once, after the body) but its
   // constants enter the tables once, ahead of the body's.
   if (code.counting())
   {
      // A separate counting stream measures the test and enters its constants without moving the
      // main stream. The main stream then skips that many words wherever the test belongs.
      CodeStream test;
      testExpr->compileExpression(test, testType);
      testSize = test.tell();
   }
   // Stands in for the test at both of its places. Compiling it directly in the counting pass
   // would enter its constants again, at the wrong point in the order.
   auto writeTest = [&]()
   {
      if (code.counting())
         code.skip(testSize);
      else
         testExpr->compileExpression(code, testType);
   };

   // This first test lets a while or for loop run zero times. A do loop leaves it out and enters
   // its body at once.
   if (!isDoLoop)
   {
      writeTest();
      code.emit(integer ? JumpIfIntZero : JumpIfFloatZero);
      code.emit(start + breakOffset);
   }
   // Take start 10, a three-word test, a six-word body and no init or end expression. The test
   // fills 10 to 12 and the exit jump 13 and 14, so the body starts at 15, offset 5. It ends at
   // 20, making the continue offset 11. The second test and jump fill 21 to 25, and the break
   // offset is 16, address 26.
   loopBlockStartOffset = code.tell() - start;
   // While counting, these addresses come from offsets not yet worked out. That does no harm,
   // since that pass needs just the number of words.
   const LoopTargets targets{start + continueOffset, start + breakOffset};
   compileStatementList(code, loopBlock, &targets);
   // Taken before the end expression, so a continue in a for loop still performs its step.
   continueOffset = code.tell() - start;
   if (endLoopExpr)
      endLoopExpr->compileExpression(code, TypeReqNone);
   writeTest();
   code.emit(integer ? JumpIfIntNonZero : JumpIfFloatNonZero);
   // Jumps back to the body and not to the first test, so a repeated round evaluates the test
   // once.
   code.emit(start + loopBlockStartOffset);
   breakOffset = code.tell() - start;
}

//------------------------------------------------------------------------------

ConditionalExprNode* ConditionalExprNode::alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr)
{
   ConditionalExprNode* node = allocNode<ConditionalExprNode>();
   node->testExpr = testExpr;
   node->trueExpr = trueExpr;
   node->falseExpr = falseExpr;
   return node;
}

// The true branch alone decides the type. Callers that need one type whichever branch runs must
// ask for it in compileExpression.
CompileType ConditionalExprNode::naturalType() { return trueExpr->naturalType(); }

// Both branches are compiled to the same requested type, so the code that follows finds the value
// in the same form whichever one ran. The jumps are laid out as in an if with an else.
void ConditionalExprNode::compileExpression(CodeStream& code, CompileType type)
{
   const bool integer = testExpr->naturalType() == TypeReqInt;
   testExpr->compileExpression(code, integer ? TypeReqInt : TypeReqFloat);
   code.emit(integer ? JumpIfIntZero : JumpIfFloatZero);
   const U32 jumpToElse = code.reserve();
   trueExpr->compileExpression(code, type);
   code.emit(Jump);
   const U32 jumpToEnd = code.reserve();
   code.patch(jumpToElse, code.tell());
   falseExpr->compileExpression(code, type);
   code.patch(jumpToEnd, code.tell());
}

//------------------------------------------------------------------------------

void BinaryExprNode::compileOperandsRightFirst(CodeStream& code, CompileType type)
{
   // The constants of the operands enter the tables left first, as the file
   // format has always had them.
   if (code.counting())
   {
      left->compileExpression(code, type);
      right->compileExpression(code, type);
      return;
   }
   right->compileExpression(code, type);
   left->compileExpression(code, type);
}

FloatBinaryExprNode* FloatBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   FloatBinaryExprNode* node = allocNode<FloatBinaryExprNode>();
   node->op = op;
   node->left = left;
   node->right = right;
   return node;
}

void FloatBinaryExprNode::compileExpression(CodeStream& code, CompileType type)
{
   compileOperandsRightFirst(code, TypeReqFloat);
   // Add also serves as the fallback for an operator outside the four cases.
   U32 instruction = Add;
   switch (op)
   {
   case '+':
      instruction = Add;
      break;
   case '-':
      instruction = Subtract;
      break;
   case '*':
      instruction = Multiply;
      break;
   case '/':
      instruction = Divide;
      break;
   }
   code.emit(instruction);
   code.emitConversion(TypeReqFloat, type);
}

//------------------------------------------------------------------------------

IntBinaryExprNode* IntBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   IntBinaryExprNode* node = allocNode<IntBinaryExprNode>();
   node->op = op;
   node->left = left;
   node->right = right;
   return node;
}

void IntBinaryExprNode::getSubTypeOperand()
{
   subType = TypeReqInt;
   switch (op)
   {
   case '^':
      operand = BitXor;
      break;
   case '%':
      operand = Modulo;
      break;
   case '&':
      operand = BitAnd;
      break;
   case '|':
      operand = BitOr;
      break;
   case '<':
      operand = CompareLess;
      subType = TypeReqFloat;
      break;
   case '>':
      operand = CompareGreater;
      subType = TypeReqFloat;
      break;
   case opGE:
      operand = CompareGreaterEqual;
      subType = TypeReqFloat;
      break;
   case opLE:
      operand = CompareLessEqual;
      subType = TypeReqFloat;
      break;
   case opEQ:
      operand = CompareEqual;
      subType = TypeReqFloat;
      break;
   case opNE:
      operand = CompareNotEqual;
      subType = TypeReqFloat;
      break;
   case opOR:
      operand = JumpIfNonZeroKeep;
      break;
   case opAND:
      operand = JumpIfZeroKeep;
      break;
   case opSHR:
      operand = ShiftRight;
      break;
   case opSHL:
      operand = ShiftLeft;
      break;
   default:
      operand = Invalid;
      break;
   }
}

void IntBinaryExprNode::compileExpression(CodeStream& code, CompileType type)
{
   getSubTypeOperand();
   // The right side is jumped over when the left already decides the result, so its calls and
   // assignments do not run. This needs the left operand first in the stored code, which is why
   // compileOperandsRightFirst is not used here.
   if (op == opAND || op == opOR)
   {
      left->compileExpression(code, TypeReqInt);
      code.emit(operand);
      const U32 jumpPastRight = code.reserve();
      right->compileExpression(code, TypeReqInt);
      code.patch(jumpPastRight, code.tell());
   }
   else
   {
      compileOperandsRightFirst(code, subType);
      code.emit(operand);
   }
   // The result counts as an integer even where the operands were floats.
   code.emitConversion(TypeReqInt, type);
}

//------------------------------------------------------------------------------

StreqExprNode* StreqExprNode::alloc(ExprNode* left, ExprNode* right, bool eq)
{
   StreqExprNode* node = allocNode<StreqExprNode>();
   node->left = left;
   node->right = right;
   node->eq = eq;
   return node;
}

// The left text is kept while the right one is evaluated, and the comparison takes both.
// Inequality is the same comparison followed by LogicalNot. Unlike numeric operators, the left
// side runs first.
void StreqExprNode::compileExpression(CodeStream& code, CompileType type)
{
   left->compileExpression(code, TypeReqString);
   code.emit(StringAdvanceNul);
   right->compileExpression(code, TypeReqString);
   code.emit(StringCompare);
   if (!eq)
      code.emit(LogicalNot);
   code.emitConversion(TypeReqInt, type);
}

StrcatExprNode* StrcatExprNode::alloc(ExprNode* left, ExprNode* right, S32 appendChar)
{
   StrcatExprNode* node = allocNode<StrcatExprNode>();
   node->left = left;
   node->right = right;
   node->appendChar = appendChar;
   return node;
}

void StrcatExprNode::compileExpression(CodeStream& code, CompileType type)
{
   left->compileExpression(code, TypeReqString);
   // The joining character travels as a word of its own after the instruction. With a space, "a"
   // and "b" become "a b". Zero means no character, and the texts are joined directly.
   if (appendChar)
   {
      code.emit(StringAdvanceChar);
      code.emit(U32(appendChar));
   }
   else
      code.emit(StringAdvance);
   right->compileExpression(code, TypeReqString);
   code.emit(StringRewind);
   code.emitConversion(TypeReqString, type);
}

CommaCatExprNode* CommaCatExprNode::alloc(ExprNode* left, ExprNode* right)
{
   CommaCatExprNode* node = allocNode<CommaCatExprNode>();
   node->left = left;
   node->right = right;
   return node;
}

void CommaCatExprNode::compileExpression(CodeStream& code, CompileType type)
{
   left->compileExpression(code, TypeReqString);
   code.emit(StringAdvanceComma);
   right->compileExpression(code, TypeReqString);
   code.emit(StringRewind);
   // The conversion goes ahead despite the warning, which is given while counting so that it is
   // not repeated on storing.
   if (code.counting() && (type == TypeReqInt || type == TypeReqFloat))
      Con::printWarning("%s (%d): converting comma string to a number... probably wrong.", fileForMessage(dbgFileName),
                        dbgLineNumber);
   code.emitConversion(TypeReqString, type);
}

//------------------------------------------------------------------------------

IntUnaryExprNode* IntUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   IntUnaryExprNode* node = allocNode<IntUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   return node;
}

void IntUnaryExprNode::compileExpression(CodeStream& code, CompileType type)
{
   const CompileType prefType = expr->naturalType();
   // A float or string under "!" is tested as a float: !0.5 must give 0, but cutting 0.5 down to
   // the integer 0 first would give 1. Other operands, and any operand of the bit operator, are
   // taken as integers.
   const bool integer = !(op == '!' && (prefType == TypeReqFloat || prefType == TypeReqString));
   expr->compileExpression(code, integer ? TypeReqInt : TypeReqFloat);
   if (op == '!')
      code.emit(integer ? LogicalNot : LogicalNotFloat);
   else
      code.emit(BitNot);
   code.emitConversion(TypeReqInt, type);
}

FloatUnaryExprNode* FloatUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   FloatUnaryExprNode* node = allocNode<FloatUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   return node;
}

// Negation is the one operation here, so the code does not depend on op. The operand is made a
// float first, even when it is an integer constant.
void FloatUnaryExprNode::compileExpression(CodeStream& code, CompileType type)
{
   expr->compileExpression(code, TypeReqFloat);
   code.emit(Negate);
   code.emitConversion(TypeReqFloat, type);
}

//------------------------------------------------------------------------------

VarNode* VarNode::alloc(StringTableEntry varName, ExprNode* arrayIndex)
{
   VarNode* node = allocNode<VarNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   return node;
}

void VarNode::compileExpression(CodeStream& code, CompileType type)
{
   // Reading a variable for no value writes nothing, and that includes an array index: a call
   // inside the index is not made either.
   if (type == TypeReqNone)
      return;
   code.declareIdent(varName);
   compileVariableSelect(code, varName, arrayIndex, false);
   code.emit(byType(type, LoadVariableInt, LoadVariableFloat, LoadVariableString));
}

//------------------------------------------------------------------------------

IntNode* IntNode::alloc(S32 value)
{
   IntNode* node = allocNode<IntNode>();
   node->value = value;
   return node;
}

// The conversion of a constant happens at compile time. The value 7 wanted as a string becomes a
// string table entry for its text, wanted as a float an entry of the float table, and wanted as an
// integer the operand itself. The index is kept for the storing pass, which adds nothing to the
// tables.
void IntNode::compileExpression(CodeStream& code, CompileType type)
{
   if (code.counting())
   {
      if (type == TypeReqFloat)
         index = getCurrentFloatTable().add(F64(value));
      else if (type == TypeReqString)
         index = getCurrentStringTable().addIntString(value);
   }
   compileConstantLoad(code, type, U32(value), index);
}

FloatNode* FloatNode::alloc(F64 value)
{
   FloatNode* node = allocNode<FloatNode>();
   node->value = value;
   return node;
}

void FloatNode::compileExpression(CodeStream& code, CompileType type)
{
   if (code.counting())
   {
      if (type == TypeReqFloat)
         index = getCurrentFloatTable().add(value);
      else if (type == TypeReqString)
         index = getCurrentStringTable().addFloatString(value);
   }
   // An integer request puts the truncated value in the code and needs no table entry, so index is
   // not used in that case.
   compileConstantLoad(code, type, truncateToWord(value), index);
}

//------------------------------------------------------------------------------

StrConstNode* StrConstNode::alloc(const char* str, bool tag, bool doc)
{
   StrConstNode* node = allocNode<StrConstNode>();
   // The text is copied, so the node does not depend on the caller's buffer.
   node->str = consoleStrdup(str);
   node->tag = tag;
   node->doc = doc;
   return node;
}

void StrConstNode::compileExpression(CodeStream& code, CompileType type)
{
   // A documentation block ignores the requested type: it is written even when no value is wanted,
   // and no conversion follows. Were it treated as an ordinary constant, one standing alone as a
   // statement would vanish.
   if (doc)
   {
      if (code.counting())
         index = getCurrentStringTable().add(str, false);
      code.emit(LoadDocBlock);
      code.emit(index);
      return;
   }
   // The tag matters just for a string request, where it affects both the table entry and the load
   // instruction. As a number, the text is evaluated once here, and fVal and index carry the
   // outcome to the storing pass.
   if (code.counting())
   {
      if (type == TypeReqString)
         index = getCurrentStringTable().add(str, tag);
      else
         countNumericText(this, str, type, fVal, index);
   }
   compileConstantLoad(code, type, truncateToWord(fVal), index, tag ? LoadTaggedString : LoadString);
}

ConstantNode* ConstantNode::alloc(StringTableEntry value)
{
   ConstantNode* node = allocNode<ConstantNode>();
   node->value = value;
   return node;
}

void ConstantNode::compileExpression(CodeStream& code, CompileType type)
{
   // As a string, a bare word is loaded as an identifier and bypasses the string table. As a
   // number, it is evaluated like a quoted text.
   if (type == TypeReqString)
   {
      code.declareIdent(value);
      code.emit(LoadIdent);
      code.emitIdent(value);
      return;
   }
   if (code.counting())
      countNumericText(this, value, type, fVal, index);
   compileConstantLoad(code, type, truncateToWord(fVal), index);
}

//------------------------------------------------------------------------------

AssignExprNode* AssignExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr)
{
   AssignExprNode* node = allocNode<AssignExprNode>();
   node->varName = varName;
   node->expr = expr;
   node->arrayIndex = arrayIndex;
   return node;
}

CompileType AssignExprNode::naturalType() { return expr->naturalType(); }

void AssignExprNode::compileExpression(CodeStream& code, CompileType type)
{
   // The value is computed and stored in its own natural type, and converted afterwards for
   // whoever uses the assignment. If it has no natural type, the requested one is taken, and a
   // string if nothing is requested, so that some store instruction can be chosen.
   CompileType subType = expr->naturalType();
   if (subType == TypeReqNone)
      subType = type;
   if (subType == TypeReqNone)
      subType = TypeReqString;

   expr->compileExpression(code, subType);
   code.declareIdent(varName);
   // A string value is kept below the element name while the name is built.
   const bool keepString = arrayIndex && subType == TypeReqString;
   if (keepString)
      code.emit(StringAdvance);
   compileVariableSelect(code, varName, arrayIndex, true);
   if (keepString)
      code.emit(StringRewindTerminate);
   code.emit(byType(subType, StoreVariableInt, StoreVariableFloat, StoreVariableString));
   code.emitConversion(subType, type);
}

AssignOpExprNode* AssignOpExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op)
{
   AssignOpExprNode* node = allocNode<AssignOpExprNode>();
   node->varName = varName;
   node->expr = expr;
   node->arrayIndex = arrayIndex;
   node->op = op;
   // Worked out at creation because naturalType may be asked before any code is generated.
   getAssignOpTypeOp(op, node->subType, node->operand);
   return node;
}

CompileType AssignOpExprNode::naturalType() { return subType; }

// For %x -= 2 the code loads 2, selects %x, loads its value, subtracts and stores. The variable's
// value is loaded last, as the left operand is in a binary expression. The right side is a number,
// so an array name can be built without saving it first.
void AssignOpExprNode::compileExpression(CodeStream& code, CompileType type)
{
   expr->compileExpression(code, subType);
   code.declareIdent(varName);
   compileVariableSelect(code, varName, arrayIndex, true);
   code.emit(subType == TypeReqFloat ? LoadVariableFloat : LoadVariableInt);
   code.emit(operand);
   code.emit(subType == TypeReqFloat ? StoreVariableFloat : StoreVariableInt);
   code.emitConversion(subType, type);
}

//------------------------------------------------------------------------------

TTagSetStmtNode* TTagSetStmtNode::alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr)
{
   TTagSetStmtNode* node = allocNode<TTagSetStmtNode>();
   node->tag = tag;
   node->valueExpr = valueExpr;
   node->stringExpr = stringExpr;
   return node;
}

void TTagSetStmtNode::compileStatement(CodeStream&, const LoopTargets*) {}

TTagDerefNode* TTagDerefNode::alloc(ExprNode* expr)
{
   TTagDerefNode* node = allocNode<TTagDerefNode>();
   node->expr = expr;
   return node;
}

// No instruction dereferences a tag: the operand's own value passes through
// in the requested type.
void TTagDerefNode::compileExpression(CodeStream& code, CompileType type) { expr->compileExpression(code, type); }

TTagExprNode* TTagExprNode::alloc(StringTableEntry tag)
{
   TTagExprNode* node = allocNode<TTagExprNode>();
   node->tag = tag;
   return node;
}

void TTagExprNode::compileExpression(CodeStream&, CompileType) {}

//------------------------------------------------------------------------------

FuncCallExprNode* FuncCallExprNode::alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args,
                                          bool dot)
{
   FuncCallExprNode* node = allocNode<FuncCallExprNode>();
   node->funcName = funcName;
   node->nameSpace = nameSpace;
   node->args = args;
   // A method call takes precedence over the name space. The name "Parent" is matched without
   // regard to case, so parent::f is also a parent call.
   if (dot)
      node->callType = MethodCall;
   else if (nameSpace && platformStricmp(nameSpace, "Parent") == 0)
      node->callType = ParentCall;
   else
      node->callType = FunctionCall;
   return node;
}

// The frame is opened before the arguments, so a call nested in an argument collects its own in a
// separate frame. Whichever call instruction is chosen, the same three words follow it: function
// name, name space and call type.
void FuncCallExprNode::compileExpression(CodeStream& code, CompileType type)
{
   code.declareIdent(funcName);
   code.declareIdent(nameSpace);
   code.emit(PushFrame);
   compileArguments(code, args);
   code.emit((callType == MethodCall || callType == ParentCall) ? Call : CallResolve);
   code.emitIdent(funcName);
   code.emitIdent(nameSpace);
   code.emit(callType);
   code.emitConversion(TypeReqString, type);
}

//------------------------------------------------------------------------------

SlotAccessNode* SlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName)
{
   SlotAccessNode* node = allocNode<SlotAccessNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   return node;
}

void SlotAccessNode::compileExpression(CodeStream& code, CompileType type)
{
   // As with a variable, nothing is written for an unwanted value, so the object expression is not
   // evaluated either.
   if (type == TypeReqNone)
      return;
   code.declareIdent(slotName);
   compileFieldSelect(code, objectExpr, arrayExpr, slotName);
   code.emit(byType(type, LoadFieldInt, LoadFieldFloat, LoadFieldString));
}

InternalSlotAccessNode* InternalSlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse)
{
   InternalSlotAccessNode* node = allocNode<InternalSlotAccessNode>();
   node->objectExpr = objectExpr;
   node->slotExpr = slotExpr;
   node->recurse = recurse;
   return node;
}

// The object is selected first and the name looked up from it. The recurse flag follows the
// instruction as a word, and the result is converted from an integer.
void InternalSlotAccessNode::compileExpression(CodeStream& code, CompileType type)
{
   if (type == TypeReqNone)
      return;
   objectExpr->compileExpression(code, TypeReqString);
   code.emit(SelectObject);
   slotExpr->compileExpression(code, TypeReqString);
   code.emit(SelectInternalObject);
   code.emit(recurse ? 1 : 0);
   code.emitConversion(TypeReqInt, type);
}

//------------------------------------------------------------------------------

SlotAssignNode* SlotAssignNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                      ExprNode* valueExpr)
{
   SlotAssignNode* node = allocNode<SlotAssignNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   node->valueExpr = valueExpr;
   return node;
}

// The value is evaluated first and kept as the lowest string while the index and object texts are
// built above it. compileFieldSelect undoes its own advance, so the rewind after it brings back
// the value for the store. Leaving out either step would store the wrong text.
void SlotAssignNode::compileExpression(CodeStream& code, CompileType type)
{
   code.declareIdent(slotName);
   valueExpr->compileExpression(code, TypeReqString);
   code.emit(StringAdvance);
   compileFieldSelect(code, objectExpr, arrayExpr, slotName);
   code.emit(StringRewindTerminate);
   code.emit(StoreFieldString);
   code.emitConversion(TypeReqString, type);
}

SlotAssignOpNode* SlotAssignOpNode::alloc(ExprNode* objectExpr, StringTableEntry slotName, ExprNode* arrayExpr, S32 op,
                                          ExprNode* valueExpr)
{
   SlotAssignOpNode* node = allocNode<SlotAssignOpNode>();
   node->objectExpr = objectExpr;
   node->arrayExpr = arrayExpr;
   node->slotName = slotName;
   node->op = op;
   node->valueExpr = valueExpr;
   getAssignOpTypeOp(op, node->subType, node->operand);
   return node;
}

CompileType SlotAssignOpNode::naturalType() { return subType; }

// The right side is a number here, so it needs no place among the strings during the field
// selection. The current field value is loaded after it and thus becomes the left operand.
void SlotAssignOpNode::compileExpression(CodeStream& code, CompileType type)
{
   code.declareIdent(slotName);
   valueExpr->compileExpression(code, subType);
   compileFieldSelect(code, objectExpr, arrayExpr, slotName);
   code.emit(subType == TypeReqFloat ? LoadFieldFloat : LoadFieldInt);
   code.emit(operand);
   code.emit(subType == TypeReqFloat ? StoreFieldFloat : StoreFieldInt);
   code.emitConversion(subType, type);
}

//------------------------------------------------------------------------------

ObjectDeclNode* ObjectDeclNode::alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                      StringTableEntry parentObject, SlotAssignNode* slotDecls,
                                      ObjectDeclNode* subObjects, bool structDecl, bool classNameInternal,
                                      bool isMessage)
{
   ObjectDeclNode* node = allocNode<ObjectDeclNode>();
   node->classNameExpr = classNameExpr;
   // An object without a name gets an empty constant, so compileSubObject can push the name
   // without a null test and the constructor arguments keep their positions. The class name has no
   // such default and must not be null.
   node->objectNameExpr = objectNameExpr ? objectNameExpr : StrConstNode::alloc("", false);
   node->argList = argList;
   node->parentObject = parentObject ? parentObject : StringTable_insert("");
   node->slotDecls = slotDecls;
   node->subObjects = subObjects;
   node->structDecl = structDecl;
   node->isClassNameInternal = classNameInternal;
   node->isMessage = isMessage;
   return node;
}

// Writes the creation of one object and, by recursion, of the objects inside it. The class name
// and object name are the first two arguments, followed by those of the declaration.
void ObjectDeclNode::compileSubObject(CodeStream& code, bool root)
{
   code.declareIdent(parentObject);
   code.emit(PushFrame);
   classNameExpr->compileExpression(code, TypeReqString);
   code.emit(PushArgument);
   objectNameExpr->compileExpression(code, TypeReqString);
   code.emit(PushArgument);
   compileArguments(code, argList);
   code.emit(CreateObject);
   code.emitIdent(parentObject);
   code.emit(structDecl ? 1 : 0);
   code.emit(isClassNameInternal ? 1 : 0);
   code.emit(isMessage ? 1 : 0);
   // Taken when creation fails: it leads past the fields, the nested objects and EndObject. A
   // nested object has a jump of its own that covers just its own part, so its failure does not
   // skip its siblings.
   const U32 jumpOnFail = code.reserve();
   for (StmtNode* walk = slotDecls; walk; walk = walk->next)
      static_cast<ExprNode*>(walk)->compileExpression(code, TypeReqNone);
   // The fields are assigned before the object is added, and the nested objects are created after
   // it. Moving this instruction would change what is already set when the object is added.
   code.emit(AddObject);
   code.emit(root ? 1 : 0);
   for (StmtNode* walk = subObjects; walk; walk = walk->next)
      static_cast<ObjectDeclNode*>(walk)->compileSubObject(code, false);
   code.emit(EndObject);
   code.emit((root || structDecl) ? 1 : 0);
   code.patch(jumpOnFail, code.tell());
}

void ObjectDeclNode::compileExpression(CodeStream& code, CompileType type)
{
   // This load lies outside the range skipped on failure, so it runs whether or not the object can
   // be created.
   code.emit(LoadInt);
   code.emit(0);
   compileSubObject(code, true);
   code.emitConversion(TypeReqInt, type);
}

//------------------------------------------------------------------------------

FunctionDeclStmtNode* FunctionDeclStmtNode::alloc(StringTableEntry fnName, StringTableEntry nameSpace, VarNode* args,
                                                  StmtNode* stmts)
{
   FunctionDeclStmtNode* node = allocNode<FunctionDeclStmtNode>();
   node->fnName = fnName;
   node->nameSpace = nameSpace;
   node->args = args;
   node->stmts = stmts;
   return node;
}

// Called through setPackage. The name is kept until compileStatement writes it into the
// declaration.
void FunctionDeclStmtNode::assignPackage(StringTableEntry packageName) { package = packageName; }

void FunctionDeclStmtNode::compileStatement(CodeStream& code, const LoopTargets*)
{
   // Constants inside a function body go to the function tables, which the
   // interpreter keeps after the top-level code has run.
   if (code.counting())
   {
      setCurrentStringTable(&getFunctionStringTable());
      setCurrentFloatTable(&getFunctionFloatTable());
      gInFunction = true;
   }

   // The count is written ahead of the argument names, so the list is walked once beforehand.
   U32 argc = 0;
   for (StmtNode* walk = args; walk; walk = walk->next)
      argc++;
   code.declareIdent(fnName);
   code.declareIdent(nameSpace);
   code.declareIdent(package);
   for (StmtNode* walk = args; walk; walk = walk->next)
      code.declareIdent(static_cast<VarNode*>(walk)->varName);

   code.emit(DeclareFunction);
   code.emitIdent(fnName);
   code.emitIdent(nameSpace);
   code.emitIdent(package);
   code.emit(stmts != nullptr ? 1 : 0);
   // Lets the code around the declaration continue behind the body, which would otherwise run at
   // the point where it is declared.
   const U32 jumpToEnd = code.reserve();
   code.emit(argc);
   for (StmtNode* walk = args; walk; walk = walk->next)
      code.emitIdent(static_cast<VarNode*>(walk)->varName);
   // The null loop keeps a break in the body from jumping to a loop outside the function.
   compileStatementList(code, stmts, nullptr);
   // A closing Return is written even if the body ends with one, so execution cannot run on into
   // the code after the function. It is attributed to the line held by the declaration.
   code.breakLine(dbgLineNumber);
   code.emit(Return);
   code.patch(jumpToEnd, code.tell());

   // Goes back to the global tables whatever was set before. Without this, constants of the
   // top-level statements that follow would land in the function tables.
   if (code.counting())
   {
      gInFunction = false;
      setCurrentStringTable(&getGlobalStringTable());
      setCurrentFloatTable(&getGlobalFloatTable());
   }
}
