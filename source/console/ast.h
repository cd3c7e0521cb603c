/*
 * Nodes compile themselves: statements through compileStatement, expressions through
 * compileExpression, where the parent names the type it needs and naturalType tells it which type
 * the node favours. Statements, call arguments and declared slots are chained through the one link
 * in StmtNode. A caller runs sizeStatementList first, provides an array of at least that many
 * words, then runs emitStatementList on the same list. Nodes carry offsets and table positions
 * from the first pass to the second, so both passes must take the same path and write the same
 * number of words.
 */
#pragma once
// The syntax tree of a script. The parser builds it from the compiler's scratch
// memory; code generation walks it twice through the same code, into a counting
// stream and then a storing one, so every jump target is known before a word is
// written.
#include "console/compiler.h"
#include "platform/types.h"

using Compiler::CodeStream;
using Compiler::CompileType;
using Compiler::TypeReqFloat;
using Compiler::TypeReqInt;
using Compiler::TypeReqNone;
using Compiler::TypeReqString;

/// Where break and continue jump inside the innermost loop.
struct LoopTargets
{
   // A position in the code, not a pointer: the counting pass stores no words that could be
   // pointed to.
   U32 continuePoint;
   U32 breakPoint;
};

struct StmtNode
{
   // Null at the end of a list. With a single link a node can be in only one list at a time;
   // appending it to a second one would tie the two together.
   StmtNode* next = nullptr;
   StringTableEntry dbgFileName = nullptr;
   S32 dbgLineNumber = 0;

   StmtNode();
   virtual ~StmtNode() = default;

   void setPackage(StringTableEntry packageName);
   void append(StmtNode* next);
   StmtNode* getTail();

   /// `loop` is null outside any loop (a function body starts outside).
   virtual void compileStatement(CodeStream& code, const LoopTargets* loop) = 0;
   // Ignored by default. Of the nodes here only FunctionDeclStmtNode overrides it, to keep the
   // name in its package field.
   virtual void assignPackage(StringTableEntry) {}
};

// Holds no target of its own: that is breakPoint of the targets passed in. They are null outside a
// loop, so they must be tested before they are read.
struct BreakStmtNode : StmtNode
{
   static BreakStmtNode* alloc();
   void compileStatement(CodeStream& code, const LoopTargets* loop) override;
};

struct ContinueStmtNode : StmtNode
{
   static ContinueStmtNode* alloc();
   void compileStatement(CodeStream& code, const LoopTargets* loop) override;
};

// The expression nodes below leave compileStatement alone and supply compileExpression, so an
// expression standing as a statement goes through this one override.
struct ExprNode : StmtNode
{
   void compileStatement(CodeStream& code, const LoopTargets* loop) override;

   /// Leaves the value in the requested type (nothing for TypeReqNone).
   virtual void compileExpression(CodeStream& code, CompileType type) = 0;
   // Lets a parent ask for the type that needs no conversion. Variables, slots and tags answer
   // TypeReqNone, as their type is not known when the script is compiled.
   virtual CompileType naturalType() = 0;
};

struct ReturnStmtNode : StmtNode
{
   ExprNode* expr = nullptr;
   static ReturnStmtNode* alloc(ExprNode* expr);
   void compileStatement(CodeStream& code, const LoopTargets* loop) override;
};

// Serves both plain ifs and the cases of a switch. A case starts with its values as a list in
// testExpr, so propagateSwitchExpr must run before the node is compiled: the values 1 and 2 become
// a single condition that holds when the switch expression matches either.
struct IfStmtNode : StmtNode
{
   ExprNode* testExpr = nullptr;
   StmtNode* ifBlock = nullptr;
   StmtNode* elseBlock = nullptr;
   bool propagate = false;

   static IfStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                            bool propagateThrough);
   /// Turns the case values held in testExpr (a list) into the case's test
   /// against the switch expression.
   void propagateSwitchExpr(ExprNode* left, bool string);
   void compileStatement(CodeStream& code, const LoopTargets* loop) override;
};

// One node covers the kinds of loop: a loop without a start or step expression leaves initExpr or
// endLoopExpr null, and isDoLoop puts the test after the block, which then runs at least once.
struct LoopStmtNode : StmtNode
{
   ExprNode* testExpr = nullptr;
   ExprNode* initExpr = nullptr;
   ExprNode* endLoopExpr = nullptr;
   StmtNode* loopBlock = nullptr;
   bool isDoLoop = false;
   // Measured by the counting pass, for the jumps the storing pass writes
   // before their targets.
   U32 testSize = 0;
   // These offsets stay in the node between the passes. Code that wrote a different number of
   // words in the storing pass would leave the jumps pointing at the wrong place.
   U32 breakOffset = 0;
   U32 continueOffset = 0;
   U32 loopBlockStartOffset = 0;

   static LoopStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, ExprNode* initExpr, ExprNode* endLoopExpr,
                              StmtNode* loopBlock, bool isDoLoop);
   // The targets passed in belong to the enclosing loop. The block needs this loop's own, or a
   // break inside it would leave the outer loop as well.
   void compileStatement(CodeStream& code, const LoopTargets* loop) override;
};

struct BinaryExprNode : ExprNode
{
   // Passed to alloc only for the float and integer operators; the string nodes are told apart by
   // their type, eq or appendChar.
   S32 op = 0;
   ExprNode* left = nullptr;
   // Where compileOperandsRightFirst is used, this side is evaluated first, side effects included:
   // for 7 - 2 the 2 is pushed, then the 7, which ends on top.
   ExprNode* right = nullptr;

   /// Writes right then left, the order the operators pop them in.
   void compileOperandsRightFirst(CodeStream& code, CompileType type);
};

struct FloatBinaryExprNode : BinaryExprNode
{
   static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqFloat; }
};

// Only one branch runs, yet the code after it is the same for both, so both must leave their value
// in the requested type.
struct ConditionalExprNode : ExprNode
{
   ExprNode* testExpr = nullptr;
   ExprNode* trueExpr = nullptr;
   ExprNode* falseExpr = nullptr;
   static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override;
};

struct IntBinaryExprNode : BinaryExprNode
{
   // The type of the operands, kept apart from the integer result: 1.5 < 1.7 compared as integers
   // would be 1 < 1, which is false.
   CompileType subType = TypeReqInt;
   U32 operand = 0;
   static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   // Chooses subType and operand from op. Until it has run they hold only their defaults, so it
   // comes before any use of them.
   void getSubTypeOperand();
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct StreqExprNode : BinaryExprNode
{
   // False for the "not equal" form, which lets one node serve both string comparisons.
   bool eq = true;
   static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool eq);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct StrcatExprNode : BinaryExprNode
{
   // The character put between the two strings, or 0 for a plain join: with a space, a and b give
   // "a b", with 0 "ab".
   S32 appendChar = 0;
   static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct CommaCatExprNode : BinaryExprNode
{
   static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct IntUnaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* expr = nullptr;
   static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct FloatUnaryExprNode : ExprNode
{
   S32 op = 0;
   ExprNode* expr = nullptr;
   static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqFloat; }
};

// Also stands for a parameter in FunctionDeclStmtNode::args. arrayIndex is null for a variable
// without an index.
struct VarNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* arrayIndex = nullptr;
   static VarNode* alloc(StringTableEntry varName, ExprNode* arrayIndex);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqNone; }
};

struct IntNode : ExprNode
{
   S32 value = 0;
   // The place in a constant table. The counting pass fills the tables, and the storing pass must
   // write the same place.
   U32 index = 0;
   static IntNode* alloc(S32 value);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct FloatNode : ExprNode
{
   F64 value = 0;
   U32 index = 0;
   static FloatNode* alloc(F64 value);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqFloat; }
};

struct StrConstNode : ExprNode
{
   char* str = nullptr;
   // The string read as a number, for a parent that asks for one: "12" gives 12.
   F64 fVal = 0;
   U32 index = 0;
   bool tag = false;
   bool doc = false;
   static StrConstNode* alloc(const char* str, bool tag, bool doc = false);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct ConstantNode : ExprNode
{
   StringTableEntry value = nullptr;
   F64 fVal = 0;
   U32 index = 0;
   static ConstantNode* alloc(StringTableEntry value);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

// An assignment is an expression, so they nest: in a = b = 3 the inner one is the expr of the
// outer. With TypeReqNone no value may be left behind.
struct AssignExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;
   static AssignExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override;
};

/// The operator and operand of a compound assignment or an increment.
struct AssignDecl
{
   S32 token;
   ExprNode* expr;
   bool integer;
};

// Reads the variable, applies op and stores the result back: a += 2 turns 5 into 7. The arithmetic
// is done in subType, which is float unless the operator calls for another type.
struct AssignOpExprNode : ExprNode
{
   StringTableEntry varName = nullptr;
   ExprNode* expr = nullptr;
   ExprNode* arrayIndex = nullptr;
   S32 op = 0;
   U32 operand = 0;
   CompileType subType = TypeReqFloat;
   static AssignOpExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override;
};

// A statement, unlike the other assignments here: it leaves no value and cannot be part of an
// expression.
struct TTagSetStmtNode : StmtNode
{
   StringTableEntry tag = nullptr;
   ExprNode* valueExpr = nullptr;
   ExprNode* stringExpr = nullptr;
   static TTagSetStmtNode* alloc(StringTableEntry tag, ExprNode* valueExpr, ExprNode* stringExpr);
   void compileStatement(CodeStream& code, const LoopTargets* loop) override;
};

struct TTagDerefNode : ExprNode
{
   ExprNode* expr = nullptr;
   static TTagDerefNode* alloc(ExprNode* expr);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqNone; }
};

struct TTagExprNode : ExprNode
{
   StringTableEntry tag = nullptr;
   static TTagExprNode* alloc(StringTableEntry tag);
   void compileExpression(CodeStream& code, CompileType type) override;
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
   // Chained through next. There is no separate field for the object of a method call; it travels
   // in this list, ahead of the written arguments.
   ExprNode* args = nullptr;
   // The dot flag of alloc separates methods from functions. A parent call has no flag, so only
   // the namespace can reveal it.
   U32 callType = FunctionCall;
   static FuncCallExprNode* alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args, bool dot);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqString; }
};

struct SlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqNone; }
};

struct InternalSlotAccessNode : ExprNode
{
   ExprNode* objectExpr = nullptr;
   // An expression, so the name looked up may be computed at run time, where SlotAccessNode has a
   // fixed slotName.
   ExprNode* slotExpr = nullptr;
   bool recurse = false;
   static InternalSlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct SlotAssignNode : ExprNode
{
   // Null in the slot list of an object declaration, where the target is the object being built.
   ExprNode* objectExpr = nullptr;
   ExprNode* arrayExpr = nullptr;
   StringTableEntry slotName = nullptr;
   ExprNode* valueExpr = nullptr;
   static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                ExprNode* valueExpr);
   void compileExpression(CodeStream& code, CompileType type) override;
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
   // slotName comes before arrayExpr here, the reverse of SlotAssignNode::alloc. The compiler
   // catches a swap by the types, except where nullptr is passed, which fits both.
   static SlotAssignOpNode* alloc(ExprNode* objectExpr, StringTableEntry slotName, ExprNode* arrayExpr, S32 op,
                                  ExprNode* valueExpr);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override;
};

struct ObjectDeclNode : ExprNode
{
   ExprNode* classNameExpr = nullptr;
   StringTableEntry parentObject = nullptr;
   ExprNode* objectNameExpr = nullptr;
   ExprNode* argList = nullptr;
   // The link to the following slot is a StmtNode pointer, so walking this list as slots takes a
   // cast and relies on it holding nothing else. The same goes for subObjects.
   SlotAssignNode* slotDecls = nullptr;
   ObjectDeclNode* subObjects = nullptr;
   bool structDecl = false;
   bool isClassNameInternal = false;
   bool isMessage = false;
   static ObjectDeclNode* alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr, ExprNode* argList,
                                StringTableEntry parentObject, SlotAssignNode* slotDecls, ObjectDeclNode* subObjects,
                                bool structDecl, bool classNameInternal, bool isMessage);
   // Handles the outermost object and, by recursion, those nested in it. root marks the outermost,
   // which has no enclosing object to be added to.
   void compileSubObject(CodeStream& code, bool root);
   void compileExpression(CodeStream& code, CompileType type) override;
   CompileType naturalType() override { return TypeReqInt; }
};

struct FunctionDeclStmtNode : StmtNode
{
   StringTableEntry fnName = nullptr;
   VarNode* args = nullptr;
   StmtNode* stmts = nullptr;
   StringTableEntry nameSpace = nullptr;
   StringTableEntry package = nullptr;
   static FunctionDeclStmtNode* alloc(StringTableEntry fnName, StringTableEntry nameSpace, VarNode* args,
                                      StmtNode* stmts);
   // The body is compiled with null targets, not with the loop passed in, so a break cannot reach
   // out of the function.
   void compileStatement(CodeStream& code, const LoopTargets* loop) override;
   void assignPackage(StringTableEntry packageName) override;
};

// The statements share the targets passed in, as they lie in the same loop. Used in both passes,
// so it must not depend on which one is running.
void compileStatementList(CodeStream& code, StmtNode* list, const LoopTargets* loop);
/// The words a top-level list compiles to; fills the constant tables.
U32 sizeStatementList(StmtNode* list);
/// Writes a top-level list's code from the start of `code`; returns the words written.
U32 emitStatementList(StmtNode* list, CodeWord* code);
