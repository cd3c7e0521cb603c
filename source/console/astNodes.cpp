// Node construction and the two code-generation passes. Every sizeExpression
// must return exactly the number of words its emitExpression writes for the
// same requested type; the code block checks the total.
#include <new>

#include "console/ast.h"
#include "console/console.h"
#include "console/scanner.h"
#include "core/stringTable.h"
#include "platform/platform.h"

using namespace Compiler;

namespace
{
template <class T> T* allocNode() { return new (consoleAlloc(U32(sizeof(T)))) T(); }

U32 conversionSize(CompileType src, CompileType dst) { return src == dst ? 0 : 1; }

U32 emitConversion(CodeWord* code, U32 ip, CompileType src, CompileType dst)
{
   if (src != dst)
      code[ip++] = conversionOp(src, dst);
   return ip;
}

U32 emitIdent(CodeWord* code, U32 ip, StringTableEntry ident)
{
   STEtoCode(ident, ip, code);
   return ip + 1;
}

const char* fileForMessage(StringTableEntry name) { return name ? name : "<input>"; }

/// Instruction and operand type of an arithmetic or bit operator used in an
/// assignment ("+=", "++", ...).
void getAssignOpTypeOp(S32 op, CompileType& type, U32& instruction)
{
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
   dbgFileName = scriptGetCurrentFile();
   dbgLineNumber = scriptGetCurrentLine();
}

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

void StmtNode::setPackage(StringTableEntry packageName)
{
   for (StmtNode* walk = this; walk; walk = walk->next)
      walk->assignPackage(packageName);
}

U32 sizeStatementList(StmtNode* list, U32 loopCount)
{
   U32 size = 0;
   for (StmtNode* walk = list; walk; walk = walk->next)
      size += walk->sizeStatement(loopCount);
   return size;
}

U32 emitStatementList(StmtNode* list, CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint)
{
   for (StmtNode* walk = list; walk; walk = walk->next)
      ip = walk->emitStatement(codeStream, ip, continuePoint, breakPoint);
   return ip;
}

//------------------------------------------------------------------------------

BreakStmtNode* BreakStmtNode::alloc() { return allocNode<BreakStmtNode>(); }

U32 BreakStmtNode::sizeStatement(U32 loopCount)
{
   if (loopCount)
   {
      addBreakLineCount();
      return 2;
   }
   Con::printWarning("%s (%d): break outside of loop... ignoring.", fileForMessage(dbgFileName), dbgLineNumber);
   return 0;
}

U32 BreakStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32 breakPoint)
{
   if (breakPoint)
   {
      addBreakLine(dbgLineNumber, ip);
      codeStream[ip++] = Jump;
      codeStream[ip++] = breakPoint;
   }
   return ip;
}

ContinueStmtNode* ContinueStmtNode::alloc() { return allocNode<ContinueStmtNode>(); }

U32 ContinueStmtNode::sizeStatement(U32 loopCount)
{
   if (loopCount)
   {
      addBreakLineCount();
      return 2;
   }
   Con::printWarning("%s (%d): continue outside of loop... ignoring.", fileForMessage(dbgFileName), dbgLineNumber);
   return 0;
}

U32 ContinueStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32)
{
   if (continuePoint)
   {
      addBreakLine(dbgLineNumber, ip);
      codeStream[ip++] = Jump;
      codeStream[ip++] = continuePoint;
   }
   return ip;
}

U32 ExprNode::sizeStatement(U32)
{
   addBreakLineCount();
   return sizeExpression(TypeReqNone);
}

U32 ExprNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32)
{
   addBreakLine(dbgLineNumber, ip);
   return emitExpression(codeStream, ip, TypeReqNone);
}

ReturnStmtNode* ReturnStmtNode::alloc(ExprNode* expr)
{
   ReturnStmtNode* node = allocNode<ReturnStmtNode>();
   node->expr = expr;
   return node;
}

U32 ReturnStmtNode::sizeStatement(U32)
{
   addBreakLineCount();
   return 1 + (expr ? expr->sizeExpression(TypeReqString) : 0);
}

U32 ReturnStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32)
{
   addBreakLine(dbgLineNumber, ip);
   if (expr)
      ip = expr->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = Return;
   return ip;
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

void IfStmtNode::propagateSwitchExpr(ExprNode* left, bool string)
{
   // Case values arrive as a list; "or" joins their tests with the first leftmost.
   ExprNode* list = testExpr;
   ExprNode* test = nullptr;
   for (ExprNode* walk = list; walk;)
   {
      ExprNode* nextExpr = static_cast<ExprNode*>(walk->next);
      walk->next = nullptr;
      ExprNode* cmp = string ? static_cast<ExprNode*>(StreqExprNode::alloc(left, walk, true))
                             : static_cast<ExprNode*>(IntBinaryExprNode::alloc(opEQ, left, walk));
      test = test ? IntBinaryExprNode::alloc(opOR, test, cmp) : cmp;
      walk = nextExpr;
   }
   testExpr = test;
}

U32 IfStmtNode::sizeStatement(U32 loopCount)
{
   U32 exprSize;
   addBreakLineCount();
   integer = testExpr->naturalType() == TypeReqInt;
   exprSize = testExpr->sizeExpression(integer ? TypeReqInt : TypeReqFloat);
   U32 ifSize = sizeStatementList(ifBlock, loopCount);
   if (!elseBlock)
      endifOffset = ifSize + exprSize + 2;
   else
   {
      elseOffset = ifSize + exprSize + 4;
      U32 elseSize = sizeStatementList(elseBlock, loopCount);
      endifOffset = elseOffset + elseSize;
   }
   return endifOffset;
}

U32 IfStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint)
{
   U32 start = ip;
   addBreakLine(dbgLineNumber, ip);
   ip = testExpr->emitExpression(codeStream, ip, integer ? TypeReqInt : TypeReqFloat);
   codeStream[ip++] = integer ? JumpIfIntZero : JumpIfFloatZero;
   if (elseBlock)
   {
      codeStream[ip++] = start + elseOffset;
      ip = emitStatementList(ifBlock, codeStream, ip, continuePoint, breakPoint);
      codeStream[ip++] = Jump;
      codeStream[ip++] = start + endifOffset;
      ip = emitStatementList(elseBlock, codeStream, ip, continuePoint, breakPoint);
   }
   else
   {
      codeStream[ip++] = start + endifOffset;
      ip = emitStatementList(ifBlock, codeStream, ip, continuePoint, breakPoint);
   }
   return ip;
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

U32 LoopStmtNode::sizeStatement(U32 loopCount)
{
   U32 initSize = initExpr ? initExpr->sizeExpression(TypeReqNone) : 0;
   addBreakLineCount();
   integer = testExpr->naturalType() == TypeReqInt;
   U32 testSize = testExpr->sizeExpression(integer ? TypeReqInt : TypeReqFloat);
   U32 blockSize = sizeStatementList(loopBlock, loopCount + 1);
   U32 endLoopSize = endLoopExpr ? endLoopExpr->sizeExpression(TypeReqNone) : 0;

   loopBlockStartOffset = isDoLoop ? initSize : initSize + testSize + 2;
   continueOffset = loopBlockStartOffset + blockSize;
   breakOffset = continueOffset + endLoopSize + testSize + 2;
   return breakOffset;
}

U32 LoopStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32)
{
   addBreakLine(dbgLineNumber, ip);
   U32 start = ip;
   CompileType testType = integer ? TypeReqInt : TypeReqFloat;
   if (initExpr)
      ip = initExpr->emitExpression(codeStream, ip, TypeReqNone);
   if (!isDoLoop)
   {
      ip = testExpr->emitExpression(codeStream, ip, testType);
      codeStream[ip++] = integer ? JumpIfIntZero : JumpIfFloatZero;
      codeStream[ip++] = start + breakOffset;
   }
   ip = emitStatementList(loopBlock, codeStream, ip, start + continueOffset, start + breakOffset);
   if (endLoopExpr)
      ip = endLoopExpr->emitExpression(codeStream, ip, TypeReqNone);
   ip = testExpr->emitExpression(codeStream, ip, testType);
   codeStream[ip++] = integer ? JumpIfIntNonZero : JumpIfFloatNonZero;
   codeStream[ip++] = start + loopBlockStartOffset;
   return ip;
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

CompileType ConditionalExprNode::naturalType() { return trueExpr->naturalType(); }

U32 ConditionalExprNode::sizeExpression(CompileType type)
{
   integer = testExpr->naturalType() == TypeReqInt;
   U32 size = testExpr->sizeExpression(integer ? TypeReqInt : TypeReqFloat);
   size += trueExpr->sizeExpression(type);
   size += falseExpr->sizeExpression(type);
   return size + 4;
}

U32 ConditionalExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = testExpr->emitExpression(codeStream, ip, integer ? TypeReqInt : TypeReqFloat);
   codeStream[ip++] = integer ? JumpIfIntZero : JumpIfFloatZero;
   U32 jumpToElse = ip++;
   ip = trueExpr->emitExpression(codeStream, ip, type);
   codeStream[ip++] = Jump;
   U32 jumpToEnd = ip++;
   codeStream[jumpToElse] = ip;
   ip = falseExpr->emitExpression(codeStream, ip, type);
   codeStream[jumpToEnd] = ip;
   return ip;
}

//------------------------------------------------------------------------------

FloatBinaryExprNode* FloatBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   FloatBinaryExprNode* node = allocNode<FloatBinaryExprNode>();
   node->op = op;
   node->left = left;
   node->right = right;
   return node;
}

U32 FloatBinaryExprNode::sizeExpression(CompileType type)
{
   U32 size = left->sizeExpression(TypeReqFloat);
   size += right->sizeExpression(TypeReqFloat);
   return size + 1 + conversionSize(TypeReqFloat, type);
}

U32 FloatBinaryExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = right->emitExpression(codeStream, ip, TypeReqFloat);
   ip = left->emitExpression(codeStream, ip, TypeReqFloat);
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
   codeStream[ip++] = instruction;
   return emitConversion(codeStream, ip, TypeReqFloat, type);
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

U32 IntBinaryExprNode::sizeExpression(CompileType type)
{
   getSubTypeOperand();
   if (op == opAND || op == opOR)
   {
      U32 size = left->sizeExpression(TypeReqInt);
      size += right->sizeExpression(TypeReqInt);
      return size + 2 + conversionSize(TypeReqInt, type);
   }
   U32 size = left->sizeExpression(subType);
   size += right->sizeExpression(subType);
   return size + 1 + conversionSize(TypeReqInt, type);
}

U32 IntBinaryExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   if (op == opAND || op == opOR)
   {
      ip = left->emitExpression(codeStream, ip, TypeReqInt);
      codeStream[ip++] = operand;
      U32 jumpIp = ip++;
      ip = right->emitExpression(codeStream, ip, TypeReqInt);
      codeStream[jumpIp] = ip;
   }
   else
   {
      ip = right->emitExpression(codeStream, ip, subType);
      ip = left->emitExpression(codeStream, ip, subType);
      codeStream[ip++] = operand;
   }
   return emitConversion(codeStream, ip, TypeReqInt, type);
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

U32 StreqExprNode::sizeExpression(CompileType type)
{
   U32 size = left->sizeExpression(TypeReqString);
   size += right->sizeExpression(TypeReqString);
   return size + 2 + (eq ? 0 : 1) + conversionSize(TypeReqInt, type);
}

U32 StreqExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = left->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = StringAdvanceNul;
   ip = right->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = StringCompare;
   if (!eq)
      codeStream[ip++] = LogicalNot;
   return emitConversion(codeStream, ip, TypeReqInt, type);
}

StrcatExprNode* StrcatExprNode::alloc(ExprNode* left, ExprNode* right, S32 appendChar)
{
   StrcatExprNode* node = allocNode<StrcatExprNode>();
   node->left = left;
   node->right = right;
   node->appendChar = appendChar;
   return node;
}

U32 StrcatExprNode::sizeExpression(CompileType type)
{
   U32 size = left->sizeExpression(TypeReqString);
   size += right->sizeExpression(TypeReqString);
   return size + (appendChar ? 3 : 2) + conversionSize(TypeReqString, type);
}

U32 StrcatExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = left->emitExpression(codeStream, ip, TypeReqString);
   if (appendChar)
   {
      codeStream[ip++] = StringAdvanceChar;
      codeStream[ip++] = CodeWord(U32(appendChar));
   }
   else
      codeStream[ip++] = StringAdvance;
   ip = right->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = StringRewind;
   return emitConversion(codeStream, ip, TypeReqString, type);
}

CommaCatExprNode* CommaCatExprNode::alloc(ExprNode* left, ExprNode* right)
{
   CommaCatExprNode* node = allocNode<CommaCatExprNode>();
   node->left = left;
   node->right = right;
   return node;
}

U32 CommaCatExprNode::sizeExpression(CompileType type)
{
   U32 size = left->sizeExpression(TypeReqString);
   size += right->sizeExpression(TypeReqString);
   if (type == TypeReqInt || type == TypeReqFloat)
      Con::printWarning("%s (%d): converting comma string to a number... probably wrong.", fileForMessage(dbgFileName),
                        dbgLineNumber);
   return size + 2 + conversionSize(TypeReqString, type);
}

U32 CommaCatExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = left->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = StringAdvanceComma;
   ip = right->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = StringRewind;
   return emitConversion(codeStream, ip, TypeReqString, type);
}

//------------------------------------------------------------------------------

IntUnaryExprNode* IntUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   IntUnaryExprNode* node = allocNode<IntUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   return node;
}

U32 IntUnaryExprNode::sizeExpression(CompileType type)
{
   CompileType prefType = expr->naturalType();
   integer = !(op == '!' && (prefType == TypeReqFloat || prefType == TypeReqString));
   return expr->sizeExpression(integer ? TypeReqInt : TypeReqFloat) + 1 + conversionSize(TypeReqInt, type);
}

U32 IntUnaryExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = expr->emitExpression(codeStream, ip, integer ? TypeReqInt : TypeReqFloat);
   if (op == '!')
      codeStream[ip++] = integer ? LogicalNot : LogicalNotFloat;
   else
      codeStream[ip++] = BitNot;
   return emitConversion(codeStream, ip, TypeReqInt, type);
}

FloatUnaryExprNode* FloatUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   FloatUnaryExprNode* node = allocNode<FloatUnaryExprNode>();
   node->op = op;
   node->expr = expr;
   return node;
}

U32 FloatUnaryExprNode::sizeExpression(CompileType type)
{
   return expr->sizeExpression(TypeReqFloat) + 1 + conversionSize(TypeReqFloat, type);
}

U32 FloatUnaryExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = expr->emitExpression(codeStream, ip, TypeReqFloat);
   codeStream[ip++] = Negate;
   return emitConversion(codeStream, ip, TypeReqFloat, type);
}

//------------------------------------------------------------------------------

VarNode* VarNode::alloc(StringTableEntry varName, ExprNode* arrayIndex)
{
   VarNode* node = allocNode<VarNode>();
   node->varName = varName;
   node->arrayIndex = arrayIndex;
   return node;
}

U32 VarNode::sizeExpression(CompileType type)
{
   if (type == TypeReqNone)
      return 0;
   precompileIdent(varName);
   if (arrayIndex)
      return arrayIndex->sizeExpression(TypeReqString) + 6;
   return 3;
}

U32 VarNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   if (type == TypeReqNone)
      return ip;
   if (arrayIndex)
   {
      codeStream[ip++] = LoadIdent;
      ip = emitIdent(codeStream, ip, varName);
      codeStream[ip++] = StringAdvance;
      ip = arrayIndex->emitExpression(codeStream, ip, TypeReqString);
      codeStream[ip++] = StringRewind;
      codeStream[ip++] = SelectArrayVariable;
   }
   else
   {
      codeStream[ip++] = SelectVariable;
      ip = emitIdent(codeStream, ip, varName);
   }
   switch (type)
   {
   case TypeReqInt:
      codeStream[ip++] = LoadVariableInt;
      break;
   case TypeReqFloat:
      codeStream[ip++] = LoadVariableFloat;
      break;
   default:
      codeStream[ip++] = LoadVariableString;
      break;
   }
   return ip;
}

//------------------------------------------------------------------------------

IntNode* IntNode::alloc(S32 value)
{
   IntNode* node = allocNode<IntNode>();
   node->value = value;
   return node;
}

U32 IntNode::sizeExpression(CompileType type)
{
   switch (type)
   {
   case TypeReqNone:
      return 0;
   case TypeReqFloat:
      index = getCurrentFloatTable().add(F64(value));
      return 2;
   case TypeReqString:
      index = getCurrentStringTable().addIntString(value);
      return 2;
   default:
      return 2;
   }
}

U32 IntNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   switch (type)
   {
   case TypeReqNone:
      break;
   case TypeReqInt:
      codeStream[ip++] = LoadInt;
      codeStream[ip++] = U32(value);
      break;
   case TypeReqFloat:
      codeStream[ip++] = LoadFloat;
      codeStream[ip++] = index;
      break;
   case TypeReqString:
      codeStream[ip++] = LoadString;
      codeStream[ip++] = index;
      break;
   }
   return ip;
}

FloatNode* FloatNode::alloc(F64 value)
{
   FloatNode* node = allocNode<FloatNode>();
   node->value = value;
   return node;
}

U32 FloatNode::sizeExpression(CompileType type)
{
   switch (type)
   {
   case TypeReqNone:
      return 0;
   case TypeReqFloat:
      index = getCurrentFloatTable().add(value);
      return 2;
   case TypeReqString:
      index = getCurrentStringTable().addFloatString(value);
      return 2;
   default:
      return 2;
   }
}

U32 FloatNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   switch (type)
   {
   case TypeReqNone:
      break;
   case TypeReqInt:
      codeStream[ip++] = LoadInt;
      codeStream[ip++] = truncateToWord(value);
      break;
   case TypeReqFloat:
      codeStream[ip++] = LoadFloat;
      codeStream[ip++] = index;
      break;
   case TypeReqString:
      codeStream[ip++] = LoadString;
      codeStream[ip++] = index;
      break;
   }
   return ip;
}

//------------------------------------------------------------------------------

StrConstNode* StrConstNode::alloc(const char* str, bool tag, bool doc)
{
   StrConstNode* node = allocNode<StrConstNode>();
   node->str = consoleStrdup(str);
   node->tag = tag;
   node->doc = doc;
   return node;
}

U32 StrConstNode::sizeExpression(CompileType type)
{
   if (doc)
   {
      index = getCurrentStringTable().add(str, false);
      return 2;
   }
   switch (type)
   {
   case TypeReqNone:
      return 0;
   case TypeReqString:
      index = getCurrentStringTable().add(str, tag);
      return 2;
   case TypeReqInt:
      fVal = evaluateConstantText(str, dbgFileName, dbgLineNumber);
      return 2;
   case TypeReqFloat:
      fVal = evaluateConstantText(str, dbgFileName, dbgLineNumber);
      index = getCurrentFloatTable().add(fVal);
      return 2;
   }
   return 0;
}

U32 StrConstNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   if (doc)
   {
      codeStream[ip++] = LoadDocBlock;
      codeStream[ip++] = index;
      return ip;
   }
   switch (type)
   {
   case TypeReqNone:
      break;
   case TypeReqString:
      codeStream[ip++] = tag ? LoadTaggedString : LoadString;
      codeStream[ip++] = index;
      break;
   case TypeReqInt:
      codeStream[ip++] = LoadInt;
      codeStream[ip++] = truncateToWord(fVal);
      break;
   case TypeReqFloat:
      codeStream[ip++] = LoadFloat;
      codeStream[ip++] = index;
      break;
   }
   return ip;
}

ConstantNode* ConstantNode::alloc(StringTableEntry value)
{
   ConstantNode* node = allocNode<ConstantNode>();
   node->value = value;
   return node;
}

U32 ConstantNode::sizeExpression(CompileType type)
{
   switch (type)
   {
   case TypeReqNone:
      return 0;
   case TypeReqString:
      precompileIdent(value);
      return 2;
   case TypeReqInt:
      fVal = evaluateConstantText(value, dbgFileName, dbgLineNumber);
      return 2;
   case TypeReqFloat:
      fVal = evaluateConstantText(value, dbgFileName, dbgLineNumber);
      index = getCurrentFloatTable().add(fVal);
      return 2;
   }
   return 0;
}

U32 ConstantNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   switch (type)
   {
   case TypeReqNone:
      break;
   case TypeReqString:
      codeStream[ip++] = LoadIdent;
      ip = emitIdent(codeStream, ip, value);
      break;
   case TypeReqInt:
      codeStream[ip++] = LoadInt;
      codeStream[ip++] = truncateToWord(fVal);
      break;
   case TypeReqFloat:
      codeStream[ip++] = LoadFloat;
      codeStream[ip++] = index;
      break;
   }
   return ip;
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

U32 AssignExprNode::sizeExpression(CompileType type)
{
   subType = expr->naturalType();
   if (subType == TypeReqNone)
      subType = type;
   if (subType == TypeReqNone)
      subType = TypeReqString;

   U32 size = expr->sizeExpression(subType);
   precompileIdent(varName);
   if (arrayIndex)
      size += (subType == TypeReqString ? 2 : 0) + 5 + arrayIndex->sizeExpression(TypeReqString);
   else
      size += 2;
   return size + 1 + conversionSize(subType, type);
}

U32 AssignExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = expr->emitExpression(codeStream, ip, subType);
   if (arrayIndex)
   {
      // A string value is kept below the element name while the name is built.
      if (subType == TypeReqString)
         codeStream[ip++] = StringAdvance;
      codeStream[ip++] = LoadIdent;
      ip = emitIdent(codeStream, ip, varName);
      codeStream[ip++] = StringAdvance;
      ip = arrayIndex->emitExpression(codeStream, ip, TypeReqString);
      codeStream[ip++] = StringRewind;
      codeStream[ip++] = SelectArrayVariableCreate;
      if (subType == TypeReqString)
         codeStream[ip++] = StringRewindTerminate;
   }
   else
   {
      codeStream[ip++] = SelectVariableCreate;
      ip = emitIdent(codeStream, ip, varName);
   }
   switch (subType)
   {
   case TypeReqInt:
      codeStream[ip++] = StoreVariableInt;
      break;
   case TypeReqFloat:
      codeStream[ip++] = StoreVariableFloat;
      break;
   default:
      codeStream[ip++] = StoreVariableString;
      break;
   }
   return emitConversion(codeStream, ip, subType, type);
}

AssignOpExprNode* AssignOpExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op)
{
   AssignOpExprNode* node = allocNode<AssignOpExprNode>();
   node->varName = varName;
   node->expr = expr;
   node->arrayIndex = arrayIndex;
   node->op = op;
   getAssignOpTypeOp(op, node->subType, node->operand);
   return node;
}

CompileType AssignOpExprNode::naturalType() { return subType; }

U32 AssignOpExprNode::sizeExpression(CompileType type)
{
   U32 size = expr->sizeExpression(subType);
   precompileIdent(varName);
   if (arrayIndex)
      size += 5 + arrayIndex->sizeExpression(TypeReqString);
   else
      size += 2;
   return size + 3 + conversionSize(subType, type);
}

U32 AssignOpExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = expr->emitExpression(codeStream, ip, subType);
   if (arrayIndex)
   {
      codeStream[ip++] = LoadIdent;
      ip = emitIdent(codeStream, ip, varName);
      codeStream[ip++] = StringAdvance;
      ip = arrayIndex->emitExpression(codeStream, ip, TypeReqString);
      codeStream[ip++] = StringRewind;
      codeStream[ip++] = SelectArrayVariableCreate;
   }
   else
   {
      codeStream[ip++] = SelectVariableCreate;
      ip = emitIdent(codeStream, ip, varName);
   }
   codeStream[ip++] = subType == TypeReqFloat ? LoadVariableFloat : LoadVariableInt;
   codeStream[ip++] = operand;
   codeStream[ip++] = subType == TypeReqFloat ? StoreVariableFloat : StoreVariableInt;
   return emitConversion(codeStream, ip, subType, type);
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

U32 TTagSetStmtNode::sizeStatement(U32) { return 0; }
U32 TTagSetStmtNode::emitStatement(CodeWord*, U32 ip, U32, U32) { return ip; }

TTagDerefNode* TTagDerefNode::alloc(ExprNode* expr)
{
   TTagDerefNode* node = allocNode<TTagDerefNode>();
   node->expr = expr;
   return node;
}

// No instruction dereferences a tag: the operand's own value passes through
// in the requested type.
U32 TTagDerefNode::sizeExpression(CompileType type) { return expr->sizeExpression(type); }

U32 TTagDerefNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   return expr->emitExpression(codeStream, ip, type);
}

TTagExprNode* TTagExprNode::alloc(StringTableEntry tag)
{
   TTagExprNode* node = allocNode<TTagExprNode>();
   node->tag = tag;
   return node;
}

U32 TTagExprNode::sizeExpression(CompileType) { return 0; }
U32 TTagExprNode::emitExpression(CodeWord*, U32 ip, CompileType) { return ip; }

//------------------------------------------------------------------------------

FuncCallExprNode* FuncCallExprNode::alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args,
                                          bool dot)
{
   FuncCallExprNode* node = allocNode<FuncCallExprNode>();
   node->funcName = funcName;
   node->nameSpace = nameSpace;
   node->args = args;
   if (dot)
      node->callType = MethodCall;
   else if (nameSpace && platformStricmp(nameSpace, "Parent") == 0)
      node->callType = ParentCall;
   else
      node->callType = FunctionCall;
   return node;
}

U32 FuncCallExprNode::sizeExpression(CompileType type)
{
   precompileIdent(funcName);
   precompileIdent(nameSpace);
   U32 size = 1;
   for (ExprNode* walk = args; walk; walk = static_cast<ExprNode*>(walk->next))
      size += walk->sizeExpression(TypeReqString) + 1;
   return size + 4 + conversionSize(TypeReqString, type);
}

U32 FuncCallExprNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   codeStream[ip++] = PushFrame;
   for (ExprNode* walk = args; walk; walk = static_cast<ExprNode*>(walk->next))
   {
      ip = walk->emitExpression(codeStream, ip, TypeReqString);
      codeStream[ip++] = PushArgument;
   }
   codeStream[ip++] = (callType == MethodCall || callType == ParentCall) ? Call : CallResolve;
   ip = emitIdent(codeStream, ip, funcName);
   ip = emitIdent(codeStream, ip, nameSpace);
   codeStream[ip++] = callType;
   return emitConversion(codeStream, ip, TypeReqString, type);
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

U32 SlotAccessNode::sizeExpression(CompileType type)
{
   if (type == TypeReqNone)
      return 0;
   precompileIdent(slotName);
   U32 size = 0;
   if (arrayExpr)
      size += arrayExpr->sizeExpression(TypeReqString) + 1 + 2;
   size += objectExpr->sizeExpression(TypeReqString);
   return size + 1 + 2 + 1;
}

U32 SlotAccessNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   if (type == TypeReqNone)
      return ip;
   if (arrayExpr)
   {
      ip = arrayExpr->emitExpression(codeStream, ip, TypeReqString);
      codeStream[ip++] = StringAdvance;
   }
   ip = objectExpr->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = SelectObject;
   codeStream[ip++] = SelectField;
   ip = emitIdent(codeStream, ip, slotName);
   if (arrayExpr)
   {
      codeStream[ip++] = StringRewindTerminate;
      codeStream[ip++] = SelectFieldArray;
   }
   switch (type)
   {
   case TypeReqInt:
      codeStream[ip++] = LoadFieldInt;
      break;
   case TypeReqFloat:
      codeStream[ip++] = LoadFieldFloat;
      break;
   default:
      codeStream[ip++] = LoadFieldString;
      break;
   }
   return ip;
}

InternalSlotAccessNode* InternalSlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse)
{
   InternalSlotAccessNode* node = allocNode<InternalSlotAccessNode>();
   node->objectExpr = objectExpr;
   node->slotExpr = slotExpr;
   node->recurse = recurse;
   return node;
}

U32 InternalSlotAccessNode::sizeExpression(CompileType type)
{
   if (type == TypeReqNone)
      return 0;
   U32 size = objectExpr->sizeExpression(TypeReqString);
   size += slotExpr->sizeExpression(TypeReqString);
   return size + 3 + conversionSize(TypeReqInt, type);
}

U32 InternalSlotAccessNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   if (type == TypeReqNone)
      return ip;
   ip = objectExpr->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = SelectObject;
   ip = slotExpr->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = SelectInternalObject;
   codeStream[ip++] = recurse ? 1 : 0;
   return emitConversion(codeStream, ip, TypeReqInt, type);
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

U32 SlotAssignNode::sizeExpression(CompileType type)
{
   precompileIdent(slotName);
   U32 size = valueExpr->sizeExpression(TypeReqString) + 1;
   if (arrayExpr)
      size += arrayExpr->sizeExpression(TypeReqString) + 1 + 2;
   if (objectExpr)
      size += objectExpr->sizeExpression(TypeReqString) + 1;
   else
      size += 1;
   return size + 2 + 1 + 1 + conversionSize(TypeReqString, type);
}

U32 SlotAssignNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = valueExpr->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = StringAdvance;
   if (arrayExpr)
   {
      ip = arrayExpr->emitExpression(codeStream, ip, TypeReqString);
      codeStream[ip++] = StringAdvance;
   }
   if (objectExpr)
   {
      ip = objectExpr->emitExpression(codeStream, ip, TypeReqString);
      codeStream[ip++] = SelectObject;
   }
   else
      codeStream[ip++] = SelectNewObject;
   codeStream[ip++] = SelectField;
   ip = emitIdent(codeStream, ip, slotName);
   if (arrayExpr)
   {
      codeStream[ip++] = StringRewindTerminate;
      codeStream[ip++] = SelectFieldArray;
   }
   codeStream[ip++] = StringRewindTerminate;
   codeStream[ip++] = StoreFieldString;
   return emitConversion(codeStream, ip, TypeReqString, type);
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

U32 SlotAssignOpNode::sizeExpression(CompileType type)
{
   precompileIdent(slotName);
   U32 size = valueExpr->sizeExpression(subType);
   if (arrayExpr)
      size += arrayExpr->sizeExpression(TypeReqString) + 1 + 2;
   size += objectExpr->sizeExpression(TypeReqString);
   return size + 1 + 2 + 3 + conversionSize(subType, type);
}

U32 SlotAssignOpNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   ip = valueExpr->emitExpression(codeStream, ip, subType);
   if (arrayExpr)
   {
      ip = arrayExpr->emitExpression(codeStream, ip, TypeReqString);
      codeStream[ip++] = StringAdvance;
   }
   ip = objectExpr->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = SelectObject;
   codeStream[ip++] = SelectField;
   ip = emitIdent(codeStream, ip, slotName);
   if (arrayExpr)
   {
      codeStream[ip++] = StringRewindTerminate;
      codeStream[ip++] = SelectFieldArray;
   }
   codeStream[ip++] = subType == TypeReqFloat ? LoadFieldFloat : LoadFieldInt;
   codeStream[ip++] = operand;
   codeStream[ip++] = subType == TypeReqFloat ? StoreFieldFloat : StoreFieldInt;
   return emitConversion(codeStream, ip, subType, type);
}

//------------------------------------------------------------------------------

ObjectDeclNode* ObjectDeclNode::alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                      StringTableEntry parentObject, SlotAssignNode* slotDecls,
                                      ObjectDeclNode* subObjects, bool structDecl, bool classNameInternal,
                                      bool isMessage)
{
   ObjectDeclNode* node = allocNode<ObjectDeclNode>();
   node->classNameExpr = classNameExpr;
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

U32 ObjectDeclNode::precompileSubObject(bool)
{
   precompileIdent(parentObject);
   U32 classSize = classNameExpr->sizeExpression(TypeReqString);
   U32 nameSize = objectNameExpr->sizeExpression(TypeReqString);
   U32 argSize = 0;
   for (ExprNode* walk = argList; walk; walk = static_cast<ExprNode*>(walk->next))
      argSize += walk->sizeExpression(TypeReqString) + 1;
   U32 slotSize = 0;
   for (StmtNode* walk = slotDecls; walk; walk = walk->next)
      slotSize += static_cast<ExprNode*>(walk)->sizeExpression(TypeReqNone);
   U32 subObjSize = 0;
   for (StmtNode* walk = subObjects; walk; walk = walk->next)
      subObjSize += static_cast<ObjectDeclNode*>(walk)->precompileSubObject(false);
   failOffset = 13 + classSize + nameSize + argSize + slotSize + subObjSize;
   return failOffset;
}

U32 ObjectDeclNode::compileSubObject(CodeWord* codeStream, U32 ip, bool root)
{
   U32 start = ip;
   codeStream[ip++] = PushFrame;
   ip = classNameExpr->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = PushArgument;
   ip = objectNameExpr->emitExpression(codeStream, ip, TypeReqString);
   codeStream[ip++] = PushArgument;
   for (ExprNode* walk = argList; walk; walk = static_cast<ExprNode*>(walk->next))
   {
      ip = walk->emitExpression(codeStream, ip, TypeReqString);
      codeStream[ip++] = PushArgument;
   }
   codeStream[ip++] = CreateObject;
   ip = emitIdent(codeStream, ip, parentObject);
   codeStream[ip++] = structDecl ? 1 : 0;
   codeStream[ip++] = isClassNameInternal ? 1 : 0;
   codeStream[ip++] = isMessage ? 1 : 0;
   codeStream[ip++] = start + failOffset;
   for (StmtNode* walk = slotDecls; walk; walk = walk->next)
      ip = static_cast<ExprNode*>(walk)->emitExpression(codeStream, ip, TypeReqNone);
   codeStream[ip++] = AddObject;
   codeStream[ip++] = root ? 1 : 0;
   for (StmtNode* walk = subObjects; walk; walk = walk->next)
      ip = static_cast<ObjectDeclNode*>(walk)->compileSubObject(codeStream, ip, false);
   codeStream[ip++] = EndObject;
   codeStream[ip++] = (root || structDecl) ? 1 : 0;
   return ip;
}

U32 ObjectDeclNode::sizeExpression(CompileType type)
{
   return 2 + precompileSubObject(true) + conversionSize(TypeReqInt, type);
}

U32 ObjectDeclNode::emitExpression(CodeWord* codeStream, U32 ip, CompileType type)
{
   codeStream[ip++] = LoadInt;
   codeStream[ip++] = 0;
   ip = compileSubObject(codeStream, ip, true);
   return emitConversion(codeStream, ip, TypeReqInt, type);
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

void FunctionDeclStmtNode::assignPackage(StringTableEntry packageName) { package = packageName; }

U32 FunctionDeclStmtNode::sizeStatement(U32)
{
   // Constants inside a function body go to the function tables, which the
   // interpreter keeps after the top-level code has run.
   setCurrentStringTable(&getFunctionStringTable());
   setCurrentFloatTable(&getFunctionFloatTable());

   argc = 0;
   for (StmtNode* walk = args; walk; walk = walk->next)
      argc++;

   gInFunction = true;
   precompileIdent(fnName);
   precompileIdent(nameSpace);
   precompileIdent(package);
   for (StmtNode* walk = args; walk; walk = walk->next)
      precompileIdent(static_cast<VarNode*>(walk)->varName);
   U32 size = sizeStatementList(stmts, 0);
   gInFunction = false;
   addBreakLineCount();

   setCurrentStringTable(&getGlobalStringTable());
   setCurrentFloatTable(&getGlobalFloatTable());

   endOffset = size + argc + 8;
   return endOffset;
}

U32 FunctionDeclStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32)
{
   U32 start = ip;
   codeStream[ip++] = DeclareFunction;
   ip = emitIdent(codeStream, ip, fnName);
   ip = emitIdent(codeStream, ip, nameSpace);
   ip = emitIdent(codeStream, ip, package);
   codeStream[ip++] = stmts != nullptr ? 1 : 0;
   codeStream[ip++] = start + endOffset;
   codeStream[ip++] = argc;
   for (StmtNode* walk = args; walk; walk = walk->next)
      ip = emitIdent(codeStream, ip, static_cast<VarNode*>(walk)->varName);
   ip = emitStatementList(stmts, codeStream, ip, 0, 0);
   addBreakLine(dbgLineNumber, ip);
   codeStream[ip++] = Return;
   return ip;
}
