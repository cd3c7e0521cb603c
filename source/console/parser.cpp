// Recursive-descent parser for script text. It reads tokens lazily (one token
// of look-ahead, fetched only when a decision needs it), so nodes record the
// same "current line" as a table-driven parser reducing at the same point.
#include "console/parser.h"

#include <typeinfo>

#include "console/ast.h"
#include "console/scanner.h"
#include "core/stringTable.h"
#include "platform/platform.h"

namespace
{
// Head and tail of the parsed top-level statements. They outlive the Parser, so a second parse
// appends to the first one's list unless clearStatementList is called in between. The tail is
// meaningful only while the head is not null.
StmtNode* gStatementList = nullptr;
StmtNode* gStatementTail = nullptr;
bool gSyntaxError = false;

/// How deep the parse may nest: each nesting level (parenthesis, operand of a
/// unary operator, nested statement, right side of an assignment) counts
/// NestingCost, each node of a left-leaning operator chain counts 1.
constexpr S32 MaxParserDepth = 10000;
// At 5 per level the limit allows 2000 levels. In "return (((1)));" the statement takes 5, the
// outer expression 5 and each parenthesis 5 more, so 1998 parentheses still fit.
constexpr S32 NestingCost = 5;

// Thrown to leave the whole recursion at once. The result becomes scriptParse's return value: 1
// for a syntax error, 2 for nesting that is too deep.
struct ParseAbort
{
   S32 result;
};

void appendTopLevel(StmtNode* node)
{
   if (!node)
      return;
   if (!gStatementList)
      gStatementList = node;
   else
      gStatementTail->next = node;
   // The node may head a chain, as parsePackage returns all its functions linked together.
   // Stopping at the node itself would make the next append cut off the rest of that chain.
   gStatementTail = node->getTail();
}

// One instance serves one parse. A parse method starts with its first token not yet taken and
// returns the node it built, with the token after the construct still to be taken; errors leave by
// exception through fail or enter, so callers need no checks. Expressions go from parseExpr
// through parseBinary, parseUnary and parsePostfix down to parsePrimary, which comes back to
// parseExpr for whatever is nested.
class Parser
{
 public:
   void parseProgram();

 private:
   S32 mToken = TokEnd;
   ScriptTokenValue mValue;
   bool mHaveToken = false;
   S32 mDepth = 0;
   // The expression most recently closed by parentheses. isStatementExpr compares against it so
   // that "(foo());" is refused as a statement while "foo();" is accepted.
   ExprNode* mLastParen = nullptr;
   // A primary whose token parseStatement has already taken. parsePrimary hands it out once,
   // before reading any token.
   ExprNode* mPendingPrimary = nullptr;

   S32 peek()
   {
      if (!mHaveToken)
      {
         mToken = Scanner::nextToken(mValue);
         mHaveToken = true;
      }
      return mToken;
   }

   // Marks the token as used without fetching the next one, which keeps the scanner from running
   // ahead. The value is returned as a copy because the next peek overwrites mValue.
   ScriptTokenValue take()
   {
      peek();
      mHaveToken = false;
      return mValue;
   }

   // Fetches the offending token first, if it was not read yet, so that the scanner has reached it
   // when the error is reported.
   [[noreturn]] void fail()
   {
      peek();
      scriptSyntaxError("parse error");
      throw ParseAbort{1};
   }

   ScriptTokenValue expect(S32 token)
   {
      if (peek() != token)
         fail();
      return take();
   }

   // The cost is added before the test, so a total of exactly MaxParserDepth still passes. When
   // this throws, the count stays raised, which no longer matters because the parse ends there.
   void enter(S32 cost)
   {
      mDepth += cost;
      if (mDepth > MaxParserDepth)
      {
         scriptSyntaxError("parser stack overflow");
         throw ParseAbort{2};
      }
   }
   void leave(S32 cost) { mDepth -= cost; }

   // Gives the cost back on every exit from a recursive step. Loops that build chains call enter
   // and leave themselves, since their cost has to last beyond one iteration.
   struct DepthScope
   {
      Parser& parser;
      S32 cost;
      DepthScope(Parser& p, S32 c) : parser(p), cost(c) { parser.enter(c); }
      ~DepthScope() { parser.leave(cost); }
   };

   FunctionDeclStmtNode* parseFunction();
   StmtNode* parsePackage();
   StmtNode* parseStatement();
   StmtNode* parseStatementsUntil(bool (*stop)(S32));
   StmtNode* parseBody();
   StmtNode* parseIf();
   StmtNode* parseWhile();
   StmtNode* parseDo();
   StmtNode* parseFor();
   StmtNode* parseSwitch();
   StmtNode* parseDatablock();

   ExprNode* parseExpr();
   ExprNode* parseBinary(S32 minPrec);
   ExprNode* parseUnary();
   ExprNode* parsePostfix(ExprNode* node);
   ExprNode* parsePrimary();
   ExprNode* parseExprList();
   ExprNode* parseIndexList();
   ExprNode* parseClassName();
   ObjectDeclNode* parseObject();
   ObjectDeclNode* parseMessage();
   SlotAssignNode* parseSlotAssignments(bool required);
   bool parseUpdate(S32& op, ExprNode*& value);
   bool isStatementExpr(ExprNode* node) const;
};

//------------------------------------------------------------------------------

void Parser::parseProgram()
{
   // Functions and packages are recognized only at this level; inside a body their keywords reach
   // parsePrimary and are a parse error.
   while (peek() != TokEnd)
   {
      if (peek() == rwDEFINE)
         appendTopLevel(parseFunction());
      else if (peek() == rwPACKAGE)
         appendTopLevel(parsePackage());
      else
         appendTopLevel(parseStatement());
   }
}

FunctionDeclStmtNode* Parser::parseFunction()
{
   expect(rwDEFINE);
   StringTableEntry name = expect(IDENT).str;
   StringTableEntry nameSpace = nullptr;
   if (peek() == opCOLONCOLON)
   {
      take();
      // The first identifier turns out to be the namespace: for "Foo::bar(" name holds Foo at
      // first, then nameSpace becomes Foo and name becomes bar.
      nameSpace = name;
      name = expect(IDENT).str;
   }
   expect('(');
   VarNode* params = nullptr;
   StmtNode* paramTail = nullptr;
   if (peek() == VAR)
   {
      for (;;)
      {
         // Parameters are variable nodes without an index, linked through next. A comma must be
         // followed by another variable, so a trailing comma fails here.
         VarNode* param = VarNode::alloc(expect(VAR).str, nullptr);
         if (paramTail)
            paramTail->next = param;
         else
            params = param;
         paramTail = param;
         if (peek() != ',')
            break;
         take();
      }
   }
   expect(')');
   expect('{');
   StmtNode* body = parseStatementsUntil([](S32 t) { return t == '}'; });
   expect('}');
   return FunctionDeclStmtNode::alloc(name, nameSpace, params, body);
}

StmtNode* Parser::parsePackage()
{
   expect(rwPACKAGE);
   StringTableEntry name = expect(IDENT).str;
   expect('{');
   StmtNode* list = nullptr;
   StmtNode* tail = nullptr;
   // The loop runs at least once, so an empty package is a parse error and list is never null when
   // setPackage is called on it.
   do
   {
      StmtNode* fn = parseFunction();
      if (tail)
         tail->next = fn;
      else
         list = fn;
      tail = fn;
   } while (peek() == rwDEFINE);
   expect('}');
   expect(';');
   list->setPackage(name);
   return list;
}

// Collects statements up to a stop token, which is left for the caller to take. No predicate has
// to test for the end of the text: there parseStatement finds no expression and fails, so an
// unclosed block ends in an error and not in an endless loop. An empty block gives null.
StmtNode* Parser::parseStatementsUntil(bool (*stop)(S32))
{
   StmtNode* list = nullptr;
   StmtNode* tail = nullptr;
   while (!stop(peek()))
   {
      StmtNode* stmt = parseStatement();
      if (!stmt)
         continue;
      if (tail)
         tail->next = stmt;
      else
         list = stmt;
      tail = stmt->getTail();
   }
   return list;
}

// A body is a braced list or one single statement. "{}" gives null, which callers pass on as an
// empty body; a lone ";" is not a statement and fails.
StmtNode* Parser::parseBody()
{
   if (peek() == '{')
   {
      take();
      StmtNode* list = parseStatementsUntil([](S32 t) { return t == '}'; });
      expect('}');
      return list;
   }
   return parseStatement();
}

StmtNode* Parser::parseStatement()
{
   // Nested bodies come back through here, so this bounds the depth of statements inside
   // statements.
   DepthScope scope(*this, NestingCost);
   switch (peek())
   {
   case DOCBLOCK:
      return StrConstNode::alloc(take().str, false, true);
   case rwIF:
      return parseIf();
   case rwWHILE:
      return parseWhile();
   case rwDO:
      return parseDo();
   case rwFOR:
      return parseFor();
   case rwSWITCH:
   case rwSWITCHSTR:
      return parseSwitch();
   case rwDATABLOCK:
      return parseDatablock();
   case rwCONTINUE:
      take();
      expect(';');
      return ContinueStmtNode::alloc();
   case rwRETURN:
   {
      take();
      if (peek() == ';')
      {
         take();
         return ReturnStmtNode::alloc(nullptr);
      }
      ExprNode* value = parseExpr();
      expect(';');
      return ReturnStmtNode::alloc(value);
   }
   case rwBREAK:
   {
      take();
      if (peek() == ';')
      {
         take();
         return BreakStmtNode::alloc();
      }
      // "break" where a value is expected is the constant identifier.
      mPendingPrimary = ConstantNode::alloc(StringTable_insert("break"));
      // Goes on to the expression path below. In "break.foo();" the pending constant becomes the
      // object of the method call, and the result passes as a statement.
      break;
   }
   default:
      break;
   }
   ExprNode* expr = parseExpr();
   // Only expressions that do something may stand alone: "foo();" and "%a = 1;" pass, while "%a +
   // 1;" is a parse error.
   if (peek() != ';' || !isStatementExpr(expr))
      fail();
   take();
   return expr;
}

bool Parser::isStatementExpr(ExprNode* node) const
{
   if (node == mLastParen)
      return false;
   // Compares exact types, so a class derived from one of these nodes would need its own entry to
   // be accepted as a statement.
   const std::type_info& t = typeid(*node);
   return t == typeid(FuncCallExprNode) || t == typeid(ObjectDeclNode) || t == typeid(AssignExprNode) ||
          t == typeid(AssignOpExprNode) || t == typeid(SlotAssignNode) || t == typeid(SlotAssignOpNode);
}

StmtNode* Parser::parseIf()
{
   // The keyword's token value carries its line. It is saved now because the node is created only
   // after the body, when the scanner is already further on.
   S32 line = take().intValue;
   expect('(');
   ExprNode* test = parseExpr();
   expect(')');
   StmtNode* thenBlock = parseBody();
   StmtNode* elseBlock = nullptr;
   // The innermost open "if" sees the look-ahead first, so in "if (%a) if (%b) x(); else y();" the
   // else belongs to the test of %b.
   if (peek() == rwELSE)
   {
      take();
      elseBlock = parseBody();
   }
   return IfStmtNode::alloc(line, test, thenBlock, elseBlock, false);
}

StmtNode* Parser::parseWhile()
{
   S32 line = take().intValue;
   expect('(');
   ExprNode* test = parseExpr();
   expect(')');
   StmtNode* body = parseBody();
   return LoopStmtNode::alloc(line, test, nullptr, nullptr, body, false);
}

StmtNode* Parser::parseDo()
{
   take();
   StmtNode* body = parseBody();
   // A do loop takes its line from the closing "while", where its test stands. The statement ends
   // at the ")" that follows; no ";" is taken.
   S32 line = expect(rwWHILE).intValue;
   expect('(');
   ExprNode* test = parseExpr();
   expect(')');
   return LoopStmtNode::alloc(line, test, nullptr, nullptr, body, true);
}

StmtNode* Parser::parseFor()
{
   S32 line = take().intValue;
   expect('(');
   ExprNode* init = peek() == ';' ? nullptr : parseExpr();
   expect(';');
   ExprNode* test = peek() == ';' ? nullptr : parseExpr();
   expect(';');
   // A missing test becomes the constant 1, so "for (;;)" runs until something in the body leaves
   // it. Missing init and step parts stay null.
   if (!test)
      test = IntNode::alloc(1);
   ExprNode* step = peek() == ')' ? nullptr : parseExpr();
   expect(')');
   StmtNode* body = parseBody();
   return LoopStmtNode::alloc(line, test, init, step, body, false);
}

// Turns a switch into a chain of if nodes. The cases are gathered first because each node needs
// its else part, the following case, when it is allocated.
StmtNode* Parser::parseSwitch()
{
   bool isString = peek() == rwSWITCHSTR;
   take();
   expect('(');
   ExprNode* switchExpr = parseExpr();
   expect(')');
   expect('{');

   struct Case
   {
      S32 line;
      ExprNode* values;
      StmtNode* stmts;
   };
   std::vector<Case> cases;
   StmtNode* defaultStmts = nullptr;
   // Cases chain through their else parts, so each one nests the next.
   S32 cost = 0;
   do
   {
      // Charged by hand and not through a DepthScope, because the cost of earlier cases must still
      // count while later ones are parsed. Three cases with one extra alternative value add up to
      // 16, given back after the closing brace.
      enter(NestingCost);
      cost += NestingCost;
      Case c;
      c.line = expect(rwCASE).intValue;
      c.values = parseExpr();
      ExprNode* tail = c.values;
      while (peek() == rwCASEOR)
      {
         take();
         enter(1);
         cost += 1;
         ExprNode* value = parseExpr();
         // Alternative values of one case are linked through next behind the first value.
         tail->next = value;
         tail = value;
      }
      expect(':');
      c.stmts = parseStatementsUntil([](S32 t) { return t == rwCASE || t == rwDEFAULT || t == '}'; });
      cases.push_back(c);
      if (peek() == rwDEFAULT)
      {
         take();
         expect(':');
         // Stops only at "}", so default has to come last: a case after it is a parse error. As
         // the loop starts by expecting a case, a switch with nothing but a default fails too.
         defaultStmts = parseStatementsUntil([](S32 t) { return t == '}'; });
         break;
      }
   } while (peek() == rwCASE);
   expect('}');
   leave(cost);

   StmtNode* elseBlock = defaultStmts;
   // Built from the last case backwards. With cases 1 and 2 and a default, the node for 2 gets the
   // default as its else part, then the node for 1 gets the node for 2. All nodes receive the same
   // switchExpr.
   for (size_t i = cases.size(); i-- > 0;)
   {
      IfStmtNode* node = IfStmtNode::alloc(cases[i].line, cases[i].values, cases[i].stmts, elseBlock, true);
      node->propagateSwitchExpr(switchExpr, isString);
      elseBlock = node;
   }
   return elseBlock;
}

// Unlike an object made with "new", a datablock is a statement of its own: class and object name
// must be plain identifiers, at least one field is required, and the final ";" is taken here.
StmtNode* Parser::parseDatablock()
{
   take();
   StringTableEntry className = expect(IDENT).str;
   expect('(');
   StringTableEntry objectName = expect(IDENT).str;
   StringTableEntry parent = nullptr;
   if (peek() == ':')
   {
      take();
      parent = expect(IDENT).str;
   }
   expect(')');
   expect('{');
   SlotAssignNode* slots = parseSlotAssignments(true);
   expect('}');
   expect(';');
   return ObjectDeclNode::alloc(ConstantNode::alloc(className), ConstantNode::alloc(objectName), nullptr, parent, slots,
                                nullptr, true, false, false);
}

SlotAssignNode* Parser::parseSlotAssignments(bool required)
{
   SlotAssignNode* list = nullptr;
   StmtNode* tail = nullptr;
   if (required && peek() != IDENT && peek() != rwDATABLOCK)
      fail();
   while (peek() == IDENT || peek() == rwDATABLOCK)
   {
      SlotAssignNode* slot;
      // The word datablock is a keyword token, not an IDENT, so a field of that name needs its own
      // branch. It takes no index.
      if (peek() == rwDATABLOCK)
      {
         take();
         expect('=');
         ExprNode* value = parseExpr();
         expect(';');
         slot = SlotAssignNode::alloc(nullptr, nullptr, StringTable_insert("datablock"), value);
      }
      else
      {
         StringTableEntry name = take().str;
         ExprNode* index = nullptr;
         if (peek() == '[')
         {
            take();
            index = parseIndexList();
            expect(']');
         }
         expect('=');
         ExprNode* value = parseExpr();
         expect(';');
         // The object is null because the field belongs to the declaration that encloses the list.
         slot = SlotAssignNode::alloc(nullptr, index, name, value);
      }
      if (tail)
         tail->next = slot;
      else
         list = slot;
      tail = slot;
   }
   return list;
}

//------------------------------------------------------------------------------

namespace
{
// A higher number binds tighter; -1 marks a token that is no binary operator and ends the chain in
// parseBinary. "?" is left out because parseBinary handles it separately.
S32 binaryPrecedence(S32 token)
{
   switch (token)
   {
   case opOR:
      return 3;
   case opAND:
      return 4;
   case '|':
      return 5;
   case '^':
      return 6;
   case '&':
      return 7;
   case opEQ:
   case opNE:
      return 8;
   case '<':
   case '>':
   case opGE:
   case opLE:
      return 9;
   case opSTREQ:
   case opSTRNE:
   case opCAT:
      return 10;
   case opSHL:
   case opSHR:
      return 11;
   case '+':
   case '-':
      return 12;
   case '*':
   case '/':
   case '%':
      return 13;
   default:
      return -1;
   }
}

constexpr S32 ConditionalPrecedence = 2;
} // namespace

ExprNode* Parser::parseExpr() { return parseBinary(ConditionalPrecedence); }

// Precedence climbing: takes operators of at least minPrec and parses each right operand one level
// higher, which makes equal operators group to the left. In "a - b - c" the operand after the
// first "-" is read with 13, stops at the second "-" (12), and the loop builds (a - b) - c. In "a
// - b * c" the "*" (13) is let in, giving a - (b * c).
ExprNode* Parser::parseBinary(S32 minPrec)
{
   ExprNode* left = parseUnary();
   S32 chain = 0;
   for (;;)
   {
      S32 token = peek();
      // Right operands are parsed with at least 3, so they leave "?" to the outer loop: "a + b ? c
      // : d" tests the sum.
      if (token == '?' && ConditionalPrecedence >= minPrec)
      {
         take();
         enter(1);
         chain++;
         ExprNode* trueExpr;
         {
            DepthScope scope(*this, NestingCost);
            trueExpr = parseExpr();
         }
         expect(':');
         // Parsed one level above the conditional, so a second "?" is picked up by this loop: "a ?
         // b : c ? d : e" groups as "(a ? b : c) ? d : e".
         ExprNode* falseExpr = parseBinary(ConditionalPrecedence + 1);
         left = ConditionalExprNode::alloc(left, trueExpr, falseExpr);
         continue;
      }
      S32 prec = binaryPrecedence(token);
      if (prec < 0 || prec < minPrec)
         break;
      // Kept because parsing the right operand overwrites mValue, and the concatenation node needs
      // the operator's own value afterwards.
      ScriptTokenValue opValue = take();
      // Stays charged until the chain is complete, since each further operator puts one more level
      // on the left side of the tree.
      enter(1);
      chain++;
      ExprNode* right = parseBinary(prec + 1);
      switch (token)
      {
      case '+':
      case '-':
      case '*':
      case '/':
         left = FloatBinaryExprNode::alloc(token, left, right);
         break;
      case opSTREQ:
         left = StreqExprNode::alloc(left, right, true);
         break;
      case opSTRNE:
         left = StreqExprNode::alloc(left, right, false);
         break;
      case opCAT:
         left = StrcatExprNode::alloc(left, right, opValue.op);
         break;
      default:
         left = IntBinaryExprNode::alloc(token, left, right);
         break;
      }
   }
   leave(chain);
   return left;
}

ExprNode* Parser::parseUnary()
{
   DepthScope scope(*this, NestingCost);
   // With a primary pending, the next token follows an operand already read, so a "-" or "*" there
   // is a binary operator and must not be taken as a prefix.
   if (!mPendingPrimary)
   {
      S32 token = peek();
      if (token == '-' || token == '!' || token == '~' || token == '*')
      {
         take();
         // Recursion lets prefixes stack and leaves postfix parts to the operand: "-%a.b" negates
         // the field, not %a.
         ExprNode* operand = parseUnary();
         if (token == '-')
            return FloatUnaryExprNode::alloc('-', operand);
         if (token == '*')
            return TTagDerefNode::alloc(operand);
         return IntUnaryExprNode::alloc(token, operand);
      }
   }
   return parsePostfix(parsePrimary());
}

// Reads an update operator and its right side: "+= 2" gives op '+' and value 2, "++" gives '+' and
// the constant 1. When it returns false, no token was taken and op and value are not set.
bool Parser::parseUpdate(S32& op, ExprNode*& value)
{
   S32 token = peek();
   switch (token)
   {
   case opPLUSPLUS:
   case opMINUSMINUS:
      take();
      op = token == opPLUSPLUS ? '+' : '-';
      value = FloatNode::alloc(1);
      return true;
   case opPLASN:
      op = '+';
      break;
   case opMIASN:
      op = '-';
      break;
   case opMLASN:
      op = '*';
      break;
   case opDVASN:
      op = '/';
      break;
   case opMODASN:
      op = '%';
      break;
   case opANDASN:
      op = '&';
      break;
   case opXORASN:
      op = '^';
      break;
   case opORASN:
      op = '|';
      break;
   case opSLASN:
      op = opSHL;
      break;
   case opSRASN:
      op = opSHR;
      break;
   default:
      return false;
   }
   take();
   value = parseExpr();
   return true;
}

ExprNode* Parser::parsePostfix(ExprNode* node)
{
   for (;;)
   {
      S32 token = peek();
      if (token == '.')
      {
         take();
         StringTableEntry name = expect(IDENT).str;
         if (peek() == '(')
         {
            take();
            ExprNode* args = peek() == ')' ? nullptr : parseExprList();
            expect(')');
            // The object becomes the first argument, so "%obj.foo(1, 2)" passes the list %obj, 1,
            // 2.
            node->next = args;
            node = FuncCallExprNode::alloc(name, nullptr, node, true);
            continue;
         }
         ExprNode* index = nullptr;
         if (peek() == '[')
         {
            take();
            index = parseIndexList();
            expect(']');
         }
         if (peek() == '=')
         {
            take();
            ExprNode* value;
            if (peek() == '{')
            {
               // Only the first value of a braced list is kept.
               take();
               value = parseExprList();
               expect('}');
               value->next = nullptr;
            }
            else
               value = parseExpr();
            node = SlotAssignNode::alloc(node, index, name, value);
            continue;
         }
         S32 op;
         ExprNode* value;
         if (parseUpdate(op, value))
         {
            node = SlotAssignOpNode::alloc(node, name, index, op, value);
            continue;
         }
         // A plain read becomes the object of the next round: "%a.b.c = 1" first builds the access
         // to b, then assigns c on that node.
         node = SlotAccessNode::alloc(node, index, name);
         continue;
      }
      if (token == opINTNAME || token == opINTNAMER)
      {
         take();
         ExprNode* child = parseClassName();
         node = InternalSlotAccessNode::alloc(node, child, token == opINTNAMER);
         continue;
      }
      return node;
   }
}

// Reads a name that may be computed: a bare identifier becomes a constant, a parenthesized
// expression is used as it is. It serves class names as well as the child names after the
// internal-name operators.
ExprNode* Parser::parseClassName()
{
   if (peek() == IDENT)
      return ConstantNode::alloc(take().str);
   if (peek() == '(')
   {
      take();
      ExprNode* expr = parseExpr();
      expect(')');
      return expr;
   }
   fail();
}

ExprNode* Parser::parsePrimary()
{
   if (mPendingPrimary)
   {
      ExprNode* node = mPendingPrimary;
      mPendingPrimary = nullptr;
      return node;
   }
   switch (peek())
   {
   case '(':
   {
      take();
      ExprNode* expr = parseExpr();
      expect(')');
      // Set after the inner expression, whose own parentheses may have changed it, so it names the
      // pair closed last.
      mLastParen = expr;
      return expr;
   }
   case TAGATOM:
      return StrConstNode::alloc(take().str, true);
   case STRATOM:
      return StrConstNode::alloc(take().str, false);
   case FLTCONST:
      return FloatNode::alloc(take().floatValue);
   case INTCONST:
      return IntNode::alloc(take().intValue);
   case rwBREAK:
      take();
      return ConstantNode::alloc(StringTable_insert("break"));
   case IDENT:
   {
      StringTableEntry name = take().str;
      if (peek() == '(')
      {
         take();
         ExprNode* args = peek() == ')' ? nullptr : parseExprList();
         expect(')');
         return FuncCallExprNode::alloc(name, nullptr, args, false);
      }
      // After "::" only a call is accepted, as a qualified name has no meaning as a constant here.
      // The function name is passed first, the namespace second.
      if (peek() == opCOLONCOLON)
      {
         take();
         StringTableEntry fn = expect(IDENT).str;
         expect('(');
         ExprNode* args = peek() == ')' ? nullptr : parseExprList();
         expect(')');
         return FuncCallExprNode::alloc(fn, name, args, false);
      }
      return ConstantNode::alloc(name);
   }
   case VAR:
   {
      StringTableEntry name = take().str;
      ExprNode* index = nullptr;
      if (peek() == '[')
      {
         take();
         index = parseIndexList();
         expect(']');
      }
      if (peek() == '=')
      {
         take();
         // Assignments group to the right by recursion, as in "%a = %b = 3". Each level costs 10:
         // this scope and the one in parseUnary.
         DepthScope scope(*this, NestingCost);
         ExprNode* value = parseExpr();
         return AssignExprNode::alloc(name, index, value);
      }
      S32 op;
      ExprNode* value;
      if (parseUpdate(op, value))
         return AssignOpExprNode::alloc(name, index, value, op);
      return VarNode::alloc(name, index);
   }
   case rwNEW:
      return parseObject();
   case rwNEWMSG:
      return parseMessage();
   default:
      fail();
   }
}

// Needs at least one expression, so callers test for ")" first and pass null for an empty argument
// list.
ExprNode* Parser::parseExprList()
{
   ExprNode* list = parseExpr();
   ExprNode* tail = list;
   while (peek() == ',')
   {
      take();
      ExprNode* expr = parseExpr();
      tail->next = expr;
      tail = expr;
   }
   return list;
}

ExprNode* Parser::parseIndexList()
{
   ExprNode* index = parseExpr();
   S32 chain = 0;
   while (peek() == ',')
   {
      take();
      enter(1);
      chain++;
      // Several indices fold into one expression leaning left: "[1, 2, 3]" joins 1 and 2, then
      // that result and 3.
      index = CommaCatExprNode::alloc(index, parseExpr());
   }
   leave(chain);
   return index;
}

ObjectDeclNode* Parser::parseObject()
{
   take();
   ExprNode* className = parseClassName();
   expect('(');
   bool internalName = false;
   ExprNode* objectName = nullptr;
   if (peek() == '[')
   {
      take();
      internalName = true;
      // "[]" is accepted: the declaration is marked as having an internal name, with a null name
      // expression.
      if (peek() != ']')
         objectName = parseExpr();
      expect(']');
   }
   else if (peek() != ')' && peek() != ':' && peek() != ',')
      objectName = parseExpr();
   StringTableEntry parent = nullptr;
   if (peek() == ':')
   {
      take();
      parent = expect(IDENT).str;
   }
   ExprNode* args = nullptr;
   if (peek() == ',')
   {
      take();
      args = parseExprList();
   }
   expect(')');

   SlotAssignNode* slots = nullptr;
   ObjectDeclNode* subObjects = nullptr;
   if (peek() == '{')
   {
      take();
      slots = parseSlotAssignments(false);
      StmtNode* tail = nullptr;
      // Fields come before sub-objects: once the first "new" is read, a further field assignment
      // fails at the closing brace.
      while (peek() == rwNEW)
      {
         // parseObject calls itself directly here, without passing parseUnary, so the nesting has
         // to be charged explicitly.
         DepthScope scope(*this, NestingCost);
         ObjectDeclNode* sub = parseObject();
         expect(';');
         if (tail)
            tail->next = sub;
         else
            subObjects = sub;
         tail = sub;
      }
      expect('}');
   }
   return ObjectDeclNode::alloc(className, objectName, args, parent, slots, subObjects, false, internalName, false);
}

// A smaller form of parseObject: no constructor arguments, internal name or sub-objects, and the
// last flag marks the declaration as a message.
ObjectDeclNode* Parser::parseMessage()
{
   take();
   ExprNode* className = parseClassName();
   expect('(');
   ExprNode* objectName = nullptr;
   if (peek() != ')' && peek() != ':')
      objectName = parseExpr();
   StringTableEntry parent = nullptr;
   if (peek() == ':')
   {
      take();
      parent = expect(IDENT).str;
   }
   expect(')');
   SlotAssignNode* slots = nullptr;
   if (peek() == '{')
   {
      take();
      slots = parseSlotAssignments(false);
      expect('}');
   }
   return ObjectDeclNode::alloc(className, objectName, nullptr, parent, slots, nullptr, false, false, true);
}
} // namespace

//------------------------------------------------------------------------------

S32 scriptParse()
{
   Parser parser;
   try
   {
      parser.parseProgram();
   }
   catch (const ParseAbort& abort)
   {
      // Top-level statements finished before the error stay in the list; nothing here removes
      // them.
      return abort.result;
   }
   return 0;
}

namespace ScriptParser
{
StmtNode* getStatementList() { return gStatementList; }

// Forgets the list without freeing its nodes, so a caller that fetched the head before can go on
// using it.
void clearStatementList()
{
   gStatementList = nullptr;
   gStatementTail = nullptr;
}

bool hasSyntaxError() { return gSyntaxError; }
void setSyntaxError() { gSyntaxError = true; }
void clearSyntaxError() { gSyntaxError = false; }
} // namespace ScriptParser
