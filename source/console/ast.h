#pragma once
// The syntax tree of a script. The parser builds it from the compiler's scratch
// memory; code generation walks it twice (size, then emission) so every jump
// target is known before a word is written.
#include "console/compiler.h"
#include "platform/types.h"

using Compiler::CompileType;
using Compiler::TypeReqFloat;
using Compiler::TypeReqInt;
using Compiler::TypeReqNone;
using Compiler::TypeReqString;

struct StmtNode
{
   StmtNode* next = nullptr;
   StringTableEntry dbgFileName = nullptr;
   S32 dbgLineNumber = 0;

   StmtNode();
   virtual ~StmtNode() = default;

   void setPackage(StringTableEntry packageName);
   void append(StmtNode* next);
   StmtNode* getTail();

   virtual U32 sizeStatement(U32 loopCount) = 0;
   virtual U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) = 0;
   virtual void assignPackage(StringTableEntry) {}
};

struct BreakStmtNode : StmtNode
{
   static BreakStmtNode* alloc();
   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct ContinueStmtNode : StmtNode
{
   static ContinueStmtNode* alloc();
   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct ExprNode : StmtNode
{
   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;

   virtual U32 sizeExpression(CompileType type) = 0;
   virtual U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) = 0;
   virtual CompileType naturalType() = 0;
};

struct ReturnStmtNode : StmtNode
{
   ExprNode* expr = nullptr;
   static ReturnStmtNode* alloc(ExprNode* expr);
   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct IfStmtNode : StmtNode
{
   ExprNode* testExpr = nullptr;
   StmtNode* ifBlock = nullptr;
   StmtNode* elseBlock = nullptr;
   U32 endifOffset = 0;
   U32 elseOffset = 0;
   bool integer = false;
   bool propagate = false;

   static IfStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                            bool propagateThrough);
   /// Turns the case values held in testExpr (a list) into the case's test
   /// against the switch expression.
   void propagateSwitchExpr(ExprNode* left, bool string);
   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct LoopStmtNode : StmtNode
{
   ExprNode* testExpr = nullptr;
   ExprNode* initExpr = nullptr;
   ExprNode* endLoopExpr = nullptr;
   StmtNode* loopBlock = nullptr;
   bool isDoLoop = false;
   U32 breakOffset = 0;
   U32 continueOffset = 0;
   U32 loopBlockStartOffset = 0;
   bool integer = false;

   static LoopStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, ExprNode* initExpr, ExprNode* endLoopExpr,
                              StmtNode* loopBlock, bool isDoLoop);
   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct BinaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* left = nullptr;
   ExprNode* right = nullptr;
};

struct FloatBinaryExprNode : BinaryExprNode
{
   static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqFloat; }
};

struct ConditionalExprNode : ExprNode
{
   ExprNode* testExpr = nullptr;
   ExprNode* trueExpr = nullptr;
   ExprNode* falseExpr = nullptr;
   bool integer = false;
   static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override;
};

struct IntBinaryExprNode : BinaryExprNode
{
   CompileType subType = TypeReqInt;
   U32 operand = 0;
   static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   void getSubTypeOperand();
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct StreqExprNode : BinaryExprNode
{
   bool eq = true;
   static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool eq);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct StrcatExprNode : BinaryExprNode
{
   S32 appendChar = 0;
   static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct CommaCatExprNode : BinaryExprNode
{
   static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct IntUnaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* expr = nullptr;
   bool integer = false;
   static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct FloatUnaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* expr = nullptr;
   static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqFloat; }
};

struct VarNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* arrayIndex = nullptr;
   static VarNode* alloc(StringTableEntry varName, ExprNode* arrayIndex);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqNone; }
};

struct IntNode : ExprNode
{
   S32 value = 0;
   U32 index = 0;
   static IntNode* alloc(S32 value);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct FloatNode : ExprNode
{
   F64 value = 0;
   U32 index = 0;
   static FloatNode* alloc(F64 value);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqFloat; }
};

struct StrConstNode : ExprNode
{
   char* str = nullptr;
   F64 fVal = 0;
   U32 index = 0;
   bool tag = false;
   bool doc = false;
   static StrConstNode* alloc(const char* str, bool tag, bool doc = false);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct ConstantNode : ExprNode
{
   StringTableEntry value = nullptr;
   F64 fVal = 0;
   U32 index = 0;
   static ConstantNode* alloc(StringTableEntry value);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct AssignExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;
   CompileType subType = TypeReqNone;
   static AssignExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override;
};

/// The operator and operand of a compound assignment or an increment.
struct AssignDecl
{
   S32 token;
   ExprNode* expr;
   bool integer;
};

struct AssignOpExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;
   S32 op = 0;
   U32 operand = 0;
   CompileType subType = TypeReqFloat;
   static AssignOpExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override;
};

struct TTagSetStmtNode : StmtNode
{
   StringTableEntry tag = nullptr;
   ExprNode* valueExpr = nullptr;
   ExprNode* stringExpr = nullptr;
   static TTagSetStmtNode* alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr);
   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct TTagDerefNode : ExprNode
{
   ExprNode* expr = nullptr;
   static TTagDerefNode* alloc(ExprNode* expr);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqNone; }
};

struct TTagExprNode : ExprNode
{
   StringTableEntry tag = nullptr;
   static TTagExprNode* alloc(StringTableEntry tag);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqNone; }
};

struct FuncCallExprNode : ExprNode
{
   enum
   {
      FunctionCall,
      MethodCall,
      ParentCall
   };
   StringTableEntry funcName = nullptr;
   StringTableEntry nameSpace = nullptr;
   ExprNode* args = nullptr;
   U32 callType = FunctionCall;
   static FuncCallExprNode* alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args, bool dot);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct SlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqNone; }
};

struct InternalSlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* slotExpr = nullptr;
   bool recurse = false;
   static InternalSlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct SlotAssignNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   ExprNode* valueExpr = nullptr;
   static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                ExprNode* valueExpr);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct SlotAssignOpNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   S32 op = 0;
   ExprNode* valueExpr = nullptr;
   U32 operand = 0;
   CompileType subType = TypeReqFloat;
   static SlotAssignOpNode* alloc(ExprNode* objectExpr, StringTableEntry slotName, ExprNode* arrayExpr, S32 op,
                                  ExprNode* valueExpr);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override;
};

struct ObjectDeclNode : ExprNode
{
   ExprNode* classNameExpr = nullptr;
   StringTableEntry parentObject = nullptr;
   ExprNode* objectNameExpr = nullptr;
   ExprNode* argList = nullptr;
   SlotAssignNode* slotDecls = nullptr;
   ObjectDeclNode* subObjects = nullptr;
   bool structDecl = false;
   U32 failOffset = 0;
   bool isClassNameInternal = false;
   bool isMessage = false;
   static ObjectDeclNode* alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                StringTableEntry parentObject, SlotAssignNode* slotDecls, ObjectDeclNode* subObjects,
                                bool structDecl, bool classNameInternal, bool isMessage);
   U32 precompileSubObject(bool);
   U32 compileSubObject(CodeWord* codeStream, U32 ip, bool);
   U32 sizeExpression(CompileType type) override;
   U32 emitExpression(CodeWord* codeStream, U32 ip, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct FunctionDeclStmtNode : StmtNode
{
   StringTableEntry fnName = nullptr;
   VarNode* args = nullptr;
   StmtNode* stmts = nullptr;
   StringTableEntry nameSpace = nullptr;
   StringTableEntry package = nullptr;
   U32 endOffset = 0;
   U32 argc = 0;
   static FunctionDeclStmtNode* alloc(StringTableEntry fnName, StringTableEntry nameSpace, VarNode* args,
                                      StmtNode* stmts);
   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
   void assignPackage(StringTableEntry packageName) override;
};

U32 sizeStatementList(StmtNode* list, U32 loopCount);
U32 emitStatementList(StmtNode* list, CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint);
