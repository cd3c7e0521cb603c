// Builds the internal form of a code block (see internalCode.h).
#include "console/internalCode.h"

#include <algorithm>
#include <cstdint>

#include "console/codeBlock.h"

using namespace Compiler;

namespace Interp
{
namespace
{
bool sJoining = true;

/// One decoded instruction.
struct Inst
{
   U32 ip;
   /// The instruction (for a breakpoint, the one it replaced).
   U32 op;
   U32 length;
   U32 scope;
   /// For DeclareFunction: the function's scope.
   U32 functionScope;
};

bool isCompare(U32 op) { return op >= CompareEqual && op <= CompareNotEqual; }
bool isArithmetic(U32 op) { return op >= Add && op <= Divide; }
bool isIntJump(U32 op) { return op == JumpIfIntZero || op == JumpIfIntNonZero; }

class Builder
{
 public:
   Builder(const CodeBlock& block, InternalCode& out) : mBlock(block), mCode(block.code), mOut(out) {}

   void build()
   {
      U32 size = mBlock.codeSize;
      mOut.ops.assign(size, 0);
      mOut.scopes.clear();
      mOut.names.clear();
      mOut.fieldSites.clear();
      mOut.callSites.clear();
      mOut.fieldUpdates.clear();
      mOut.breakpoints.clear();
      mBoundary.assign(size + 1, false);
      mBoundary[0] = true;
      for (U32 i = 0; i < mBlock.lineBreakPairCount; i++)
      {
         CodeWord index = mBlock.lineBreakPairs[i * 2 + 1];
         if (index < size)
            mBoundary[index] = true;
      }
      decode();
      for (const Inst& inst : mInsts)
         emitPlain(inst);
      for (size_t i = 0; sJoining && i < mInsts.size();)
      {
         size_t joined = join(i);
         i += joined ? joined : 1;
      }
      for (size_t i = 0; sJoining && i < mInsts.size(); i++)
         if (op(i) == PushFrame)
            typeArguments(i);
      for (const Inst& inst : mInsts)
         if (mCode[inst.ip] == Breakpoint)
            mOut.arm(inst.ip);
   }

 private:
   const CodeBlock& mBlock;
   const CodeWord* mCode;
   InternalCode& mOut;
   std::vector<Inst> mInsts;
   std::vector<bool> mBoundary;
   /// Local names of every scope, in slot order.
   std::vector<std::vector<StringTableEntry>> mScopeNames;

   void mark(CodeWord index)
   {
      if (index < mBoundary.size())
         mBoundary[index] = true;
   }

   StringTableEntry identAt(U32 ip) const { return reinterpret_cast<StringTableEntry>(mCode[ip]); }

   static bool isLocalName(StringTableEntry name) { return name && name[0] != '$'; }

   /// The slot of a local name in a scope, added when new (only while decoding).
   U32 slotOf(U32 scope, StringTableEntry name)
   {
      std::vector<StringTableEntry>& names = mScopeNames[scope];
      for (U32 i = 0; i < names.size(); i++)
         if (names[i] == name)
            return i;
      names.push_back(name);
      return U32(names.size() - 1);
   }

   /// The instruction at ip, as the interpreter would run it.
   U32 realOp(U32 ip) const
   {
      CodeWord word = mCode[ip];
      if (word == Breakpoint)
      {
         U32 line, saved;
         mBlock.lineAtIndex(ip, line, saved);
         word = saved == Breakpoint ? Invalid : saved;
      }
      return word < Invalid ? U32(word) : U32(Invalid);
   }

   void decode()
   {
      U32 size = mBlock.codeSize;
      mScopeNames.assign(1, {});
      U32 scope = 0;
      CodeWord functionEnd = 0;
      U32 ip = 0;
      while (ip < size)
      {
         if (functionEnd && ip >= functionEnd)
         {
            scope = 0;
            functionEnd = 0;
         }
         U32 op = realOp(ip);
         U32 length = op == Invalid ? 1 : 1 + U32(operandCount(op));
         if (op == DeclareFunction && ip + 7 <= size && mCode[ip + 6] <= size - ip - 7)
            length = 7 + U32(mCode[ip + 6]);
         if (U64(ip) + length > size)
         {
            // A damaged tail: it acts as Return, as any unknown word does.
            op = Invalid;
            length = 1;
         }
         U32 instScope = scope;
         switch (op)
         {
         case DeclareFunction:
         {
            functionEnd = mCode[ip + 5];
            mark(functionEnd);
            mark(ip + length);
            mScopeNames.emplace_back();
            scope = U32(mScopeNames.size() - 1);
            break;
         }
         case CreateObject:
            mark(mCode[ip + 5]);
            break;
         case JumpIfFloatZero:
         case JumpIfIntZero:
         case JumpIfFloatNonZero:
         case JumpIfIntNonZero:
         case JumpIfZeroKeep:
         case JumpIfNonZeroKeep:
         case Jump:
            mark(mCode[ip + 1]);
            break;
         case CallResolve:
         case Call:
            // A native's number result may consume the next instruction and
            // go on after it.
            mark(ip + length + 1);
            break;
         default:
            break;
         }
         if (mCode[ip] == Breakpoint)
            mark(ip);
         mInsts.push_back({ip, op, length, instScope, op == DeclareFunction ? scope : 0});
         if (op == DeclareFunction)
            for (U32 i = 0; i < U32(mCode[ip + 6]); i++)
               slotOf(scope, identAt(ip + 7 + i));
         if ((op == SelectVariable || op == SelectVariableCreate) && isLocalName(identAt(ip + 1)))
            slotOf(instScope, identAt(ip + 1));
         ip += length;
      }
      for (const std::vector<StringTableEntry>& names : mScopeNames)
      {
         mOut.scopes.push_back({U32(names.size()), U32(mOut.names.size())});
         mOut.names.insert(mOut.names.end(), names.begin(), names.end());
      }
   }

   /// The internal operation of an instruction on its own.
   U32 plainOp(const Inst& inst) const
   {
      if ((inst.op == SelectVariable || inst.op == SelectVariableCreate) && isLocalName(identAt(inst.ip + 1)))
         return inst.op == SelectVariable ? OpSelectLocal : OpSelectLocalCreate;
      return inst.op == Invalid ? U32(Return) : inst.op;
   }

   F64 floatConstant(U32 scope, CodeWord index) const
   {
      const F64* table = scope ? mBlock.functionFloats : mBlock.globalFloats;
      U32 count = scope ? mBlock.functionFloatCount : mBlock.globalFloatCount;
      // Top-level constants are freed once the top level has run; its code
      // never runs again, so a rebuild may leave them 0.
      return table && index < count ? table[index] : 0;
   }

   void emitPlain(const Inst& inst)
   {
      CodeWord* ops = mOut.ops.data();
      U32 ip = inst.ip;
      U32 op = plainOp(inst);
      for (U32 i = 1; i < inst.length; i++)
         ops[ip + i] = mCode[ip + i];
      ops[ip] = op;
      switch (op)
      {
      case OpSelectLocal:
      case OpSelectLocalCreate:
         ops[ip + 1] = slotOf(inst.scope, identAt(ip + 1));
         break;
      case LoadFloat:
         ops[ip + 1] = floatWord(floatConstant(inst.scope, mCode[ip + 1]));
         break;
      case SelectField:
         mOut.fieldSites.push_back({identAt(ip + 1), {}});
         ops[ip + 1] = CodeWord(reinterpret_cast<std::uintptr_t>(&mOut.fieldSites.back()));
         break;
      case Call:
      case CallResolve:
         // The interpreter reads the call's operands from the code words.
         mOut.callSites.push_back({});
         ops[ip + 1] = CodeWord(reinterpret_cast<std::uintptr_t>(&mOut.callSites.back()));
         break;
      case DeclareFunction:
         ops[ip + 1] = inst.functionScope;
         for (U32 i = 0; i < U32(mCode[ip + 6]); i++)
            ops[ip + 7 + i] = slotOf(inst.functionScope, identAt(ip + 7 + i));
         break;
      default:
         break;
      }
   }

   //---------------------------------------------------------------------------
   // Joining sequences

   /// True when instructions i .. i+count-1 exist and may run as one: none
   /// but the first can be reached other than from the one before it.
   bool joinable(size_t i, size_t count) const
   {
      if (i + count > mInsts.size())
         return false;
      for (size_t k = 1; k < count; k++)
         if (mBoundary[mInsts[i + k].ip])
            return false;
      return true;
   }

   U32 op(size_t i) const { return mInsts[i].op; }
   bool isLocalSelect(size_t i, U32 selectOp) const
   {
      return op(i) == selectOp && isLocalName(identAt(mInsts[i].ip + 1));
   }
   U32 slotAt(size_t i) { return slotOf(mInsts[i].scope, identAt(mInsts[i].ip + 1)); }

   /// Writes a joined operation at instruction i; returns the count joined.
   size_t put(size_t i, size_t count, U32 internalOp, std::initializer_list<CodeWord> operands)
   {
      CodeWord* ops = mOut.ops.data();
      U32 ip = mInsts[i].ip;
      ops[ip] = internalOp;
      U32 k = 1;
      for (CodeWord word : operands)
         ops[ip + k++] = word;
      return count;
   }

   CodeWord next(size_t i, size_t count) const { return mInsts[i + count - 1].ip + mInsts[i + count - 1].length; }

   size_t join(size_t i)
   {
      if (size_t n = joinFieldUpdate(i))
         return n;
      if (size_t n = joinFieldArithmetic(i))
         return n;
      if (size_t n = joinAppend(i))
         return n;
      if (size_t n = joinArithmetic(i))
         return n;
      U32 first = op(i);
      // Compare; jump on its result.
      if (isCompare(first) && joinable(i, 2) && isIntJump(op(i + 1)))
         return put(i, 2, OpCompareJump + (first - CompareEqual),
                    {op(i + 1) == JumpIfIntNonZero, mCode[mInsts[i + 1].ip + 1]});
      if (size_t n = joinObjectField(i))
         return n;
      if (isLocalSelect(i, SelectVariable) && joinable(i, 2))
      {
         U32 second = op(i + 1);
         if (second == LoadVariableInt || second == LoadVariableFloat || second == LoadVariableString)
            return put(i, 2, OpLoadLocalInt + (second - LoadVariableInt), {slotAt(i)});
      }
      if (isLocalSelect(i, SelectVariableCreate) && joinable(i, 3))
      {
         U32 store = op(i + 1);
         U32 drop = op(i + 2);
         if ((store == StoreVariableInt && drop == IntToNone) || (store == StoreVariableFloat && drop == FloatToNone) ||
             (store == StoreVariableString && drop == StringToNone))
            return put(i, 3, OpStoreLocalInt + (store - StoreVariableInt), {slotAt(i)});
      }
      if (first == SelectField && joinable(i, 2))
      {
         U32 second = op(i + 1);
         if (second >= LoadFieldInt && second <= LoadFieldString)
            return put(i, 2, OpLoadField, {siteAt(i), second});
      }
      return 0;
   }

   /// LoadFloat k; SelectVariable[Create] local; LoadVariableFloat; then a
   /// comparison and a jump, or arithmetic (and a store back to a local).
   size_t joinArithmetic(size_t i)
   {
      if (op(i) != LoadFloat || !joinable(i, 4) || op(i + 2) != LoadVariableFloat)
         return 0;
      bool created = isLocalSelect(i + 1, SelectVariableCreate);
      if (!created && !isLocalSelect(i + 1, SelectVariable))
         return 0;
      CodeWord k = floatWord(floatConstant(mInsts[i].scope, mCode[mInsts[i].ip + 1]));
      U32 slot = slotAt(i + 1);
      U32 fourth = op(i + 3);
      if (!created && isCompare(fourth) && joinable(i, 5) && isIntJump(op(i + 4)))
         return put(i, 5, OpLocalCompareConstJump + (fourth - CompareEqual),
                    {k, slot, op(i + 4) == JumpIfIntNonZero, mCode[mInsts[i + 4].ip + 1], next(i, 5)});
      if (!isArithmetic(fourth))
         return 0;
      U32 arithmetic = fourth - Add;
      size_t stored = 0;
      U32 slot2 = slot;
      if (!created && joinable(i, 7) && isLocalSelect(i + 4, SelectVariableCreate) && op(i + 5) == StoreVariableFloat &&
          op(i + 6) == FloatToNone)
      {
         stored = 7;
         slot2 = slotAt(i + 4);
      }
      else if (created && joinable(i, 6) && op(i + 4) == StoreVariableFloat && op(i + 5) == FloatToNone)
         stored = 6;
      if (!stored)
         return put(i, 4, OpLocalArithConst + arithmetic, {k, slot, created, next(i, 4)});
      // A counting step right before a loop test.
      size_t t = i + stored;
      if (arithmetic <= 1 && joinable(i, stored + 5) && op(t) == LoadFloat && isLocalSelect(t + 1, SelectVariable) &&
          op(t + 2) == LoadVariableFloat && isCompare(op(t + 3)) && isIntJump(op(t + 4)))
         return put(i, stored + 5, OpLocalStepJump + arithmetic * 6 + (op(t + 3) - CompareEqual),
                    {k, slot, created, slot2, floatWord(floatConstant(mInsts[t].scope, mCode[mInsts[t].ip + 1])),
                     slotAt(t + 1), op(t + 4) == JumpIfIntNonZero, mCode[mInsts[t + 4].ip + 1], next(i, stored + 5)});
      return put(i, stored, OpLocalArithConstStore + arithmetic, {k, slot, created, slot2, next(i, stored)});
   }

   /// SelectVariable local; LoadVariableString; SelectObject; SelectField f;
   /// then the load at i + 4 (any kind when loadKind is Invalid).
   bool isLocalObjectFieldLoad(size_t i, U32 loadKind) const
   {
      return isLocalSelect(i, SelectVariable) && joinable(i, 5) && op(i + 1) == LoadVariableString &&
             op(i + 2) == SelectObject && op(i + 3) == SelectField &&
             (loadKind == Invalid ? op(i + 4) >= LoadFieldInt && op(i + 4) <= LoadFieldString : op(i + 4) == loadKind);
   }

   /// StringAdvance; SelectVariable local; ...; StoreFieldString at i.
   bool isLocalObjectFieldStore(size_t i) const
   {
      return op(i) == StringAdvance && joinable(i, 7) && isLocalSelect(i + 1, SelectVariable) &&
             op(i + 2) == LoadVariableString && op(i + 3) == SelectObject && op(i + 4) == SelectField &&
             op(i + 5) == StringRewindTerminate && op(i + 6) == StoreFieldString;
   }

   /// A field of the object a local names, read or stored.
   size_t joinObjectField(size_t i)
   {
      if (isLocalObjectFieldLoad(i, Invalid))
         return put(i, 5, OpLoadLocalObjectField, {slotAt(i), siteAt(i + 3), op(i + 4), next(i, 5)});
      // A number converted to text only to be stored.
      if ((op(i) == IntToString || op(i) == FloatToString) && joinable(i, 8) && isLocalObjectFieldStore(i + 1))
      {
         size_t count = joinable(i, 9) && op(i + 8) == StringToNone ? 9 : 8;
         return put(i, count, op(i) == IntToString ? OpStoreLocalObjectFieldInt : OpStoreLocalObjectFieldFloat,
                    {slotAt(i + 2), siteAt(i + 5), next(i, count)});
      }
      if (isLocalObjectFieldStore(i))
         return put(i, 7, OpStoreLocalObjectField, {slotAt(i + 1), siteAt(i + 4), next(i, 7)});
      // A number passed as a call argument.
      if ((op(i) == FloatToString || op(i) == IntToString) && joinable(i, 2) && op(i + 1) == PushArgument)
         return put(i, 2, op(i) == FloatToString ? OpPushFloatArgument : OpPushIntArgument, {});
      // A float made whole for an integer operation.
      if (op(i) == FloatToInt && joinable(i, 2) && op(i + 1) >= BitXor && op(i + 1) <= BitOr)
         return put(i, 2, OpFloatToIntBinary + (op(i + 1) - BitXor), {});
      return 0;
   }

   /// The count of instructions of a local object's field read as a float
   /// with a constant or a local on the right of + - * / at i; 0 if none.
   size_t fieldArithmeticLength(size_t i) const
   {
      size_t right = op(i) == LoadFloat ? 1 : isLocalSelect(i, SelectVariable) ? 2 : 0;
      if (!right || !joinable(i, right + 6) || (right == 2 && op(i + 1) != LoadVariableFloat) ||
          !isLocalObjectFieldLoad(i + right, LoadFieldFloat) || !isArithmetic(op(i + right + 5)))
         return 0;
      return right + 6;
   }

   bool sameName(size_t i, size_t k) const { return identAt(mInsts[i].ip + 1) == identAt(mInsts[k].ip + 1); }

   /// `%o.f = (%o.f + k) | m;`: the sequences joined one by one, and before
   /// them the whole.
   size_t joinFieldUpdate(size_t i)
   {
      if (op(i) != LoadInt || !joinable(i, 2))
         return 0;
      size_t a = i + 1;
      size_t arithmetic = fieldArithmeticLength(a);
      if (!arithmetic)
         return 0;
      size_t f = a + arithmetic - 6; // the read's SelectVariable
      size_t c = a + arithmetic;     // FloatToInt
      size_t s = c + 2;              // IntToString
      if (!joinable(i, s + 8 - i) || op(c) != FloatToInt || op(c + 1) < BitXor || op(c + 1) > BitOr ||
          op(s) != IntToString || !isLocalObjectFieldStore(s + 1) || !sameName(f, s + 2) || !sameName(f + 3, s + 5))
         return 0;
      size_t count = joinable(i, s + 9 - i) && op(s + 8) == StringToNone ? s + 9 - i : s + 8 - i;
      bool local = arithmetic == 8;
      FieldUpdate update;
      update.intRight = S64(U32(mCode[mInsts[i].ip + 1]));
      update.floatRight = local ? CodeWord(slotAt(a)) : floatWord(floatConstant(mInsts[a].scope, mCode[mInsts[a].ip + 1]));
      update.floatRightIsLocal = local;
      update.arithmetic = op(f + 5) - Add;
      update.intOperation = op(c + 1) - BitXor;
      update.slot = slotAt(f);
      update.readSite = reinterpret_cast<FieldSite*>(siteAt(f + 3));
      update.storeSite = reinterpret_cast<FieldSite*>(siteAt(s + 5));
      update.next = U32(next(i, count));
      joinFieldArithmetic(a);
      put(c, 2, OpFloatToIntBinary + update.intOperation, {});
      put(s, count - (s - i), OpStoreLocalObjectFieldInt, {slotAt(s + 2), siteAt(s + 5), next(i, count)});
      mOut.fieldUpdates.push_back(update);
      return put(i, count, OpFieldUpdate, {CodeWord(reinterpret_cast<std::uintptr_t>(&mOut.fieldUpdates.back()))});
   }

   /// A local object's field read as a float with a constant or a local on
   /// the right of + - * /.
   size_t joinFieldArithmetic(size_t i)
   {
      size_t length = fieldArithmeticLength(i);
      if (!length)
         return 0;
      size_t right = length - 6;
      CodeWord operand =
          right == 1 ? floatWord(floatConstant(mInsts[i].scope, mCode[mInsts[i].ip + 1])) : CodeWord(slotAt(i));
      size_t f = i + right;
      return put(i, right + 6, OpObjectFieldArith + (op(f + 5) - Add),
                 {right - 1, operand, slotAt(f), siteAt(f + 3), next(i, right + 6)});
   }

   /// Whether instruction i works on the number stacks only (reading a local
   /// at most): nothing that touches the string stack, stores or jumps.
   bool isNumberOnly(size_t i) const
   {
      U32 o = op(i);
      if (o == SelectVariable)
         return isLocalSelect(i, SelectVariable) && i + 1 < mInsts.size() &&
                (op(i + 1) == LoadVariableInt || op(i + 1) == LoadVariableFloat);
      return o == LoadVariableInt || o == LoadVariableFloat || o == LoadInt || o == LoadFloat || isCompare(o) ||
             (o >= BitXor && o <= Negate) || o == FloatToInt || o == IntToFloat;
   }

   /// The call that the PushFrame at instruction i opens, when each of its
   /// arguments is a number computed from numbers and locals, a local or a
   /// text constant: the frame, the pushes and the call become the typed
   /// argument operations.
   void typeArguments(size_t i)
   {
      CodeWord* ops = mOut.ops.data();
      std::vector<std::pair<size_t, U32>> pushes;
      size_t k = i + 1;
      while (k < mInsts.size() && op(k) != Call && op(k) != CallResolve)
      {
         U32 o = op(k);
         U32 internal = U32(ops[mInsts[k].ip]);
         if ((o == FloatToString || o == IntToString) && joinable(k, 2) && op(k + 1) == PushArgument &&
             internal == (o == FloatToString ? OpPushFloatArgument : OpPushIntArgument))
         {
            pushes.push_back({k, o == FloatToString ? OpArgFloat : OpArgInt});
            k += 2;
         }
         else if (isLocalSelect(k, SelectVariable) && joinable(k, 3) && op(k + 1) == LoadVariableString &&
                  op(k + 2) == PushArgument && internal == OpLoadLocalString)
         {
            pushes.push_back({k, OpArgLocal});
            k += 3;
         }
         else if (o == LoadString && joinable(k, 2) && op(k + 1) == PushArgument && internal == LoadString)
         {
            pushes.push_back({k, OpArgString});
            k += 2;
         }
         else if (isNumberOnly(k))
            k++;
         else
            return;
      }
      if (k >= mInsts.size() || pushes.size() > 20 || U32(ops[mInsts[i].ip]) != PushFrame)
         return;
      U32 callIp = mInsts[k].ip;
      if (U32(ops[callIp]) != op(k))
         return;
      ops[mInsts[i].ip] = OpArgFrame;
      for (const std::pair<size_t, U32>& push : pushes)
         ops[mInsts[push.first].ip] = push.second;
      ops[callIp] = OpCallArgs;
      ops[callIp + 2] = CodeWord(pushes.size());
   }

   /// The field site of the SelectField at instruction i (see emitPlain).
   CodeWord siteAt(size_t i) const { return mOut.ops[mInsts[i].ip + 1]; }

   /// %x = %x @ piece; (with or without a join character).
   size_t joinAppend(size_t i)
   {
      if (!isLocalSelect(i, SelectVariable) || !joinable(i, 8) || op(i + 1) != LoadVariableString)
         return 0;
      CodeWord separator = 256;
      if (op(i + 2) == StringAdvanceChar)
      {
         separator = mCode[mInsts[i + 2].ip + 1] & 0xFF;
         // A 0 separator keeps the value apart: no join.
         if (!separator)
            return 0;
      }
      else if (op(i + 2) != StringAdvance)
         return 0;
      size_t p = i + 3;
      U32 pieceKind;
      CodeWord piece;
      size_t pieceCount = 1;
      if (op(p) == LoadString)
      {
         pieceKind = PieceString;
         piece = mCode[mInsts[p].ip + 1];
      }
      else if (op(p) == LoadIdent)
      {
         pieceKind = PieceIdent;
         piece = mCode[mInsts[p].ip + 1];
      }
      else if (isLocalSelect(p, SelectVariable) && op(p + 1) == LoadVariableString)
      {
         pieceKind = PieceLocal;
         piece = slotAt(p);
         pieceCount = 2;
      }
      else
         return 0;
      size_t rest = p + pieceCount;
      size_t count = rest + 4 - i;
      if (!joinable(i, count) || op(rest) != StringRewind || !isLocalSelect(rest + 1, SelectVariableCreate) ||
          identAt(mInsts[rest + 1].ip + 1) != identAt(mInsts[i].ip + 1) || op(rest + 2) != StoreVariableString ||
          op(rest + 3) != StringToNone)
         return 0;
      return put(i, count, OpAppendLocal, {slotAt(i), separator, pieceKind, piece, next(i, count)});
   }
};
} // namespace

U32 InternalCode::breakpointOp(U32 ip) const
{
   auto found = std::lower_bound(breakpoints.begin(), breakpoints.end(), std::make_pair(ip, U32(0)));
   return found != breakpoints.end() && found->first == ip ? found->second : U32(Compiler::Return);
}

void InternalCode::arm(U32 ip)
{
   if (ip >= ops.size() || ops[ip] == Compiler::Breakpoint)
      return;
   auto at = std::lower_bound(breakpoints.begin(), breakpoints.end(), std::make_pair(ip, U32(0)));
   breakpoints.insert(at, {ip, U32(ops[ip])});
   ops[ip] = Compiler::Breakpoint;
}

void InternalCode::disarm(U32 ip)
{
   auto found = std::lower_bound(breakpoints.begin(), breakpoints.end(), std::make_pair(ip, U32(0)));
   if (found == breakpoints.end() || found->first != ip)
      return;
   ops[ip] = found->second;
   breakpoints.erase(found);
}

void InternalCode::replaceOp(U32 ip, U32 op)
{
   auto found = std::lower_bound(breakpoints.begin(), breakpoints.end(), std::make_pair(ip, U32(0)));
   if (found != breakpoints.end() && found->first == ip)
      found->second = op;
   else
      ops[ip] = op;
}

void buildInternalCode(const CodeBlock& block, InternalCode& out) { Builder(block, out).build(); }

void setJoiningSequences(bool join) { sJoining = join; }
} // namespace Interp
