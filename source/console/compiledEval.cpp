// The bytecode interpreter: runs the code words of a code block with three
// value stacks (64-bit integers, 64-bit floats and the string stack).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/fileSystemFunctions.h"
#include "console/internalCode.h"
#include "console/interpreterFormat.h"
#include "console/interpreterObjects.h"
#include "console/scanner.h"
#include "console/stringStack.h"
#include "console/telnetDebugger.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simDictionary.h"
#include "sim/simFieldSiteCache.h"

using namespace Compiler;

namespace
{
enum
{
   /// Entries of the integer and float stacks; entry 0 is never used.
   ValueStackSize = 1024,
   FieldArraySize = 256,
   TraceLineSize = 1024,
   ComponentBufferSize = 1024,
   DocClassNameSize = 128
};

S64 sIntStack[ValueStackSize];
F64 sFloatStack[ValueStackSize];
U32 sIntTop = 0;
U32 sFloatTop = 0;

char sCurFieldArray[FieldArraySize];
char sPrevFieldArray[FieldArraySize];
char sTraceLine[TraceLineSize];

/// Slots of sNoFrame: the most any run without a frame has needed (runs
/// without a frame nest, and each empties the slots it uses).
U32 noFrameSlots = 0;

/// Nesting depth of running executions and the flag that stops them all.
U32 sExecDepth = 0;
bool sAborting = false;

U32 defaultTagRegistrar(const char* text)
{
   static std::unordered_map<std::string, U32> tags;
   auto found = tags.find(text);
   if (found != tags.end())
      return found->second;
   U32 id = U32(tags.size()) + 1;
   tags.emplace(text, id);
   return id;
}

Interp::TaggedStringRegistrar sTagRegistrar = defaultTagRegistrar;

InterpreterObjectHooks& objectTable()
{
   static InterpreterObjectHooks hooks = {};
   return hooks;
}

inline StringTableEntry identAt(const CodeWord* code, U32 ip) { return reinterpret_cast<StringTableEntry>(code[ip]); }

SimObject* findObject(const char* text)
{
   ConsoleSimHooks& sim = Con::simHooks();
   return sim.findObject ? sim.findObject(text) : nullptr;
}

bool isMember(SimObject* object, const char* className)
{
   ConsoleSimHooks& sim = Con::simHooks();
   return object && sim.isMemberOfClass && sim.isMemberOfClass(object, className);
}

U32 objectId(SimObject* object)
{
   ConsoleSimHooks& sim = Con::simHooks();
   return object && sim.getId ? sim.getId(object) : 0;
}

const char* objectName(SimObject* object)
{
   ConsoleSimHooks& sim = Con::simHooks();
   StringTableEntry name = object && sim.getName ? sim.getName(object) : nullptr;
   return name ? name : "";
}

const char* objectClassName(SimObject* object)
{
   InterpreterObjectHooks& hooks = objectTable();
   const char* name = object && hooks.getClassName ? hooks.getClassName(object) : nullptr;
   return name ? name : "";
}

/// True while the object is still registered under the id it had: script
/// run since may have deleted it.
bool stillRegistered(SimObject* object, U32 id)
{
   InterpreterObjectHooks& hooks = objectTable();
   return !hooks.findObjectById || hooks.findObjectById(id) == object;
}

const char* readField(SimObject* object, StringTableEntry field, const char* arrayText)
{
   ConsoleSimHooks& sim = Con::simHooks();
   if (!sim.getDataField || !field)
      return "";
   const char* value = sim.getDataField(object, field, arrayText[0] ? arrayText : nullptr);
   return value ? value : "";
}

void writeField(SimObject* object, StringTableEntry field, const char* arrayText, const char* value)
{
   InterpreterObjectHooks& hooks = objectTable();
   if (hooks.setDataField && field)
      hooks.setDataField(object, field, arrayText[0] ? arrayText : nullptr, value);
}

/// A field read that spares the text of an integer a dynamic field holds:
/// returns the text, or null with intValue set.
const char* readFieldOrInt(SimObject* object, StringTableEntry field, const char* arrayText, S32& intValue)
{
   InterpreterObjectHooks& hooks = objectTable();
   if (!hooks.getDataFieldOrInt || !Con::simHooks().getDataField || !field)
      return readField(object, field, arrayText);
   return hooks.getDataFieldOrInt(object, field, arrayText[0] ? arrayText : nullptr, intValue);
}

/// A field write of the "%d" text of value, kept as the number by a dynamic field.
void writeFieldInt(SimObject* object, StringTableEntry field, const char* arrayText, S32 value)
{
   InterpreterObjectHooks& hooks = objectTable();
   if (!hooks.setDataFieldInt)
   {
      char text[16];
      Interp::formatInt(text, value);
      writeField(object, field, arrayText, text);
   }
   else if (field)
      hooks.setDataFieldInt(object, field, arrayText[0] ? arrayText : nullptr, value);
}

/// A field read of a site: the text, or null with intValue set (see readFieldOrInt).
inline const char* readSiteField(SimObject* object, Interp::FieldSite* site, StringTableEntry field, S32& intValue)
{
   if (site && !sCurFieldArray[0])
   {
      // Mostly the site's entry still holds: read it here, without a call.
      if (DynamicFieldEntry* entry = cachedDynamicFieldEntry(object, site->cache))
      {
         if (!entry->textPending)
            return entry->value;
         intValue = entry->intValue;
         return nullptr;
      }
      InterpreterObjectHooks& hooks = objectTable();
      if (hooks.getDataFieldCached && Con::simHooks().getDataField)
         return hooks.getDataFieldCached(object, site->field, site->cache, intValue);
   }
   return readFieldOrInt(object, field, sCurFieldArray, intValue);
}

/// SelectField: the current array text becomes the previous one and the
/// current one empties (mostly both are empty already).
inline void keepFieldArray()
{
   if (sCurFieldArray[0] || sPrevFieldArray[0])
   {
      platformStrcpy(sPrevFieldArray, sCurFieldArray);
      sCurFieldArray[0] = 0;
   }
}

void copyFieldArray(char* out, const char* text)
{
   U32 length = platformStrlen(text);
   if (length > FieldArraySize - 1)
      length = FieldArraySize - 1;
   platformMemcpy(out, text, length);
   out[length] = 0;
}

/// Word index addressed by a component field name (x, y, z), or -1.
S32 componentIndex(StringTableEntry field)
{
   if (!field || !field[0] || field[1])
      return -1;
   switch (field[0])
   {
   case 'x':
   case 'X':
      return 0;
   case 'y':
   case 'Y':
      return 1;
   case 'z':
   case 'Z':
      return 2;
   default:
      return -1;
   }
}

/// Replaces word `index` of source by value in out (1024 bytes); an empty
/// result when it does not fit.
void replaceComponent(char* out, const char* source, S32 index, const char* value)
{
   std::string result;
   const char* p = source;
   S32 word = 0;
   while (word < index)
   {
      const char* blank = platformStrchr(p, ' ');
      if (blank)
      {
         result.append(p, size_t(blank - p) + 1);
         p = blank + 1;
         word++;
         continue;
      }
      // The source has fewer words: missing ones are added empty.
      result.append(p);
      p += platformStrlen(p);
      for (; word < index; word++)
         result += ' ';
   }
   result += value;
   if (const char* rest = platformStrchr(p, ' '))
      result += rest;
   if (result.size() > ComponentBufferSize - 1)
      result.clear();
   platformMemcpy(out, result.c_str(), result.size() + 1);
}

/// Field read without an object: x, y and z address the words of a vector,
/// taken from the previous object's field or else the current string value.
void loadComponent(SimObject* prevObject, StringTableEntry prevField, StringTableEntry field)
{
   const char* source =
       prevObject && prevField ? readField(prevObject, prevField, sPrevFieldArray) : gStringStack.getStringValue();
   S32 index = componentIndex(field);
   if (index < 0 || !source[0])
   {
      gStringStack.setStringValue("");
      return;
   }
   const char* word = source;
   for (S32 i = 0; i < index && word; i++)
   {
      word = platformStrchr(word, ' ');
      if (word)
         word++;
   }
   if (!word)
   {
      gStringStack.setStringValue("");
      return;
   }
   const char* end = platformStrchr(word, ' ');
   gStringStack.setStringValue(word, end ? U32(end - word) : platformStrlen(word));
}

/// LoadFieldFloat's value, from the object's field or, without an object,
/// from the previous field's word (loadComponent).
inline F64 readFieldFloat(SimObject* object, SimObject* prevObject, Interp::FieldSite* site, StringTableEntry prevField)
{
   if (__builtin_expect(!object, 0))
   {
      loadComponent(prevObject, prevField, site->field);
      return gStringStack.getFloatValue();
   }
   S32 number;
   const char* text = readSiteField(object, site, site->field, number);
   return text ? Interp::parseFloat(text) : F64(number);
}

/// Field write without an object: replaces one word of the previous object's
/// field, or else of the current variable.
void storeComponent(SimObject* prevObject, StringTableEntry prevField, StringTableEntry field)
{
   S32 index = componentIndex(field);
   if (index < 0)
      return;
   // Reading a variable or field as text may use the return buffer, which is
   // the current string value.
   std::string value = gStringStack.getStringValue();
   std::string source;
   if (prevObject && prevField)
      source = readField(prevObject, prevField, sPrevFieldArray);
   else if (gEvalState.currentVariable)
      source = gEvalState.getStringVariable();
   else if (prevField)
      source = prevField;
   else
      return;
   char result[ComponentBufferSize];
   replaceComponent(result, source.c_str(), index, value.c_str());
   if (prevObject && prevField)
      writeField(prevObject, prevField, sPrevFieldArray, result);
   else if (gEvalState.currentVariable)
      gEvalState.setStringVariable(result);
}

/// The object of an id. Scripts name the same object over and over (%obj.x,
/// %this.y): the last one found is kept until any object leaves the index.
inline SimObject* objectOfId(U32 id)
{
   static struct
   {
      U32 id;
      U32 removals;
      SimObject* object;
   } last = {};
   U32 removals = ObjectIdIndex::removalCount();
   if (last.object && last.id == id && last.removals == removals)
      return last.object;
   SimObject* object = objectTable().findObjectById(id);
   last = {id, removals, object};
   return object;
}

/// A number whose text is a plain id names the object of that id, found
/// without the text; false for other numbers (negative, fractional), whose
/// text is looked up as any other.
bool findObjectByNumber(StringStack::ValueKind kind, F64 number, SimObject*& object)
{
   InterpreterObjectHooks& hooks = objectTable();
   bool wholeNumber =
       kind == StringStack::IntValue || (kind == StringStack::FloatValue && Interp::isSmallWholeNumber(number));
   if (!wholeNumber || !hooks.findObjectById || number < 0)
      return false;
   object = objectOfId(U32(number));
   return true;
}

/// SelectObject: the object named by the current value; a text with a blank
/// (a vector of numbers) never names one.
SimObject* findCurrentObject()
{
   StringStack& STR = gStringStack;
   SimObject* object;
   if (findObjectByNumber(STR.getKind(), STR.getNumber(), object))
      return object;
   const char* text = STR.getStringValue();
   return platformStrchr(text, ' ') ? nullptr : findObject(text);
}

/// The object a value names: by its id when it is a whole number, else by
/// its text (a number's as the language writes it).
SimObject* findObjectOfValue(StringStack::ValueKind kind, F64 number, const char* text)
{
   SimObject* object;
   if (findObjectByNumber(kind, number, object))
      return object;
   if (kind == StringStack::TextValue)
      return findObject(text);
   char numberText[StringStack::NumberTextSpace];
   if (kind == StringStack::IntValue)
      Interp::formatInt(numberText, S32(number));
   else
      Interp::formatFloat(numberText, number);
   return findObject(numberText);
}

/// The object named by argument i of the innermost call frame.
SimObject* findArgumentObject(U32 i)
{
   F64 number;
   const char* text = nullptr;
   StringStack::ValueKind kind = gStringStack.getArg(i, number, text);
   return findObjectOfValue(kind, number, text);
}

/// LoadVariableString: numbers are handed on as numbers.
void loadVariableText(VariableEntry* entry)
{
   StringStack& STR = gStringStack;
   if (!entry)
      STR.setStringValue("");
   else if (entry->type == VariableEntry::TypeInternalInt ||
            (entry->type == VariableEntry::TypeInternalString && entry->hasIntText()))
      STR.setIntValue(entry->ival);
   else if (entry->type == VariableEntry::TypeInternalFloat)
      STR.setFloatValue(F64(entry->fval));
   else
      STR.setStringValue(entry->getStringValue());
}

/// Modulo: a zero divisor gives 0, and so does -1: the remainder is 0, and the
/// machine instruction would trap on the most negative value.
inline S64 intRemainder(S64 top, S64 below) { return (below == 0 || below == -1) ? 0 : top % below; }

/// Whether SelectObject of a local's value finds the object by id with no
/// text: the local holds a whole number that can be an id.
inline bool localHoldsId(const VariableEntry* entry)
{
   return entry && entry->ival >= 0 && objectTable().findObjectById &&
          (entry->type == VariableEntry::TypeInternalInt ||
           (entry->type == VariableEntry::TypeInternalString && entry->hasIntText()));
}

__attribute__((noinline, cold)) SimObject* selectObjectOfLocalText(VariableEntry* entry)
{
   loadVariableText(entry);
   return findCurrentObject();
}

/// LoadVariableString of a local, then SelectObject: the local's value is the
/// current one, and the object it names is returned.
inline SimObject* selectObjectOfLocal(VariableEntry* entry)
{
   if (__builtin_expect(!localHoldsId(entry), 0))
      return selectObjectOfLocalText(entry);
   gStringStack.setIntValue(entry->ival);
   return objectOfId(U32(entry->ival));
}

/// The quick way of OpFieldUpdate: when target holds an object's id, the
/// right-hand local (if any) exists and both field sites still hold, computes
/// and stores the field's new number, makes it the current value and returns
/// the object; null (having changed nothing) otherwise.
SimObject* quickFieldUpdate(const Interp::FieldUpdate& update, VariableTable* frame, VariableEntry* target)
{
   VariableEntry* rightEntry = update.floatRightIsLocal ? frame->slots[update.floatRight] : nullptr;
   if (!localHoldsId(target) || (!rightEntry && update.floatRightIsLocal))
      return nullptr;
   SimObject* object = objectOfId(U32(target->ival));
   if (!object)
      return nullptr;
   DynamicFieldEntry* readEntry = cachedDynamicFieldEntry(object, update.readSite->cache);
   DynamicFieldEntry* storeEntry = readEntry ? cachedDynamicFieldEntry(object, update.storeSite->cache) : nullptr;
   if (!storeEntry)
      return nullptr;
   F64 left = readEntry->textPending ? F64(readEntry->intValue) : Interp::parseFloat(readEntry->value);
   F64 right = rightEntry ? F64(rightEntry->floatValue()) : Interp::floatOperand(update.floatRight);
   switch (update.arithmetic)
   {
   case 0:
      left += right;
      break;
   case 1:
      left -= right;
      break;
   case 2:
      left *= right;
      break;
   default:
      left /= right;
      break;
   }
   S64 top = Interp::floatToInt(left);
   S64 below = update.intRight;
   switch (update.intOperation)
   {
   case 0:
      top ^= below;
      break;
   case 1:
      top = intRemainder(top, below);
      break;
   case 2:
      top &= below;
      break;
   default:
      top |= below;
      break;
   }
   S32 value = S32(top);
   gStringStack.setIntValue(value);
   storeCachedFieldInt(storeEntry, value);
   return object;
}

/// An argument of a call whose arguments need no string-stack frame (see
/// OpArgFrame): a number, a constant text, or a local holding text, whose
/// text is read when the call binds it.
struct TypedArg
{
   enum Kind : U32
   {
      Int,
      Float,
      Text,
      Local
   };
   Kind kind;
   F64 number;
   const void* ref;
};

/// The typed arguments of the calls being made; a run stopped at a
/// breakpoint between two arguments may make calls of its own above them.
constexpr U32 MaxTypedArgs = 256;
TypedArg sTypedArgs[MaxTypedArgs];
U32 sTypedArgTop = 0;

/// What a typed argument would be on the string stack: its kind and number,
/// or its text.
inline StringStack::ValueKind typedArgValue(const TypedArg& arg, F64& number, const char*& text)
{
   number = arg.number;
   if (arg.kind == TypedArg::Int)
      return StringStack::IntValue;
   if (arg.kind == TypedArg::Float)
      return StringStack::FloatValue;
   text = arg.kind == TypedArg::Text ? static_cast<const char*>(arg.ref)
                                     : static_cast<const VariableEntry*>(arg.ref)->getStringValue();
   return StringStack::TextValue;
}

/// Binds an entry to the "%g" text of a float that is not a whole number
/// below a million (out of line: the calls that bind it are few).
__attribute__((noinline, cold)) void bindFloatText(VariableEntry* entry, F64 number)
{
   char numberText[StringStack::NumberTextSpace];
   Interp::formatFloat(numberText, number);
   entry->setStringValue(numberText);
}

/// Interp::isSmallWholeNumber with one conversion each way: whole is the
/// number truncated (INT_MIN when out of range or NaN), which equals the
/// number only for a whole number in range; -0 is not one.
inline bool isSmallWholeArgument(F64 number, S32& whole)
{
#if defined(__SSE2__)
   whole = _mm_cvttsd_si32(_mm_set_sd(number));
   return F64(whole) == number && U32(whole) + 999999u <= 1999998u && (whole != 0 || !std::signbit(number));
#else
   whole = Interp::isSmallWholeNumber(number) ? S32(number) : 0;
   return Interp::isSmallWholeNumber(number);
#endif
}

/// Binds a parameter's entry (fresh: holding nothing yet) to an argument as
/// its text would: whole numbers stay numbers, other floats take their text.
inline void bindParameter(VariableEntry* entry, bool fresh, StringStack::ValueKind kind, F64 number, const char* text)
{
   S32 whole = 0;
   if (kind == StringStack::IntValue)
      whole = S32(number);
   if (kind == StringStack::IntValue || (kind == StringStack::FloatValue && isSmallWholeArgument(number, whole)))
   {
      if (fresh)
         entry->bindIntText(whole);
      else
         entry->setIntText(whole);
   }
   else if (kind == StringStack::FloatValue)
      bindFloatText(entry, number);
   else
      entry->setStringValue(text);
}

/// Binds parameter i's entry to the call's argument i: a text of argv, a
/// typed argument, or the string stack's argument entry from firstArg on.
__attribute__((always_inline)) inline void bindArgument(VariableEntry* entry, bool fresh, U32 i, const char** argv,
                                                        const TypedArg* typed, U32 firstArg)
{
   if (argv)
   {
      entry->setStringValue(argv[i + 1]);
      return;
   }
   F64 number;
   const char* text;
   StringStack::ValueKind kind =
       typed ? typedArgValue(typed[i], number, text) : gStringStack.getArgAt(firstArg + i, number, text);
   bindParameter(entry, fresh, kind, number, text);
}

/// Pushes the frame of the script function whose declaration starts at ip
/// and binds its first `bound` parameters, from argv's texts, the typed
/// arguments or the arguments on the string stack (whole numbers stay
/// numbers); returns the frame. Inline where the call enters its callee
/// itself (see typedLoopCall); enterFunctionFrame elsewhere.
__attribute__((always_inline)) inline VariableTable*
enterFunctionFrameInline(const CodeBlock& block, const CodeWord* ops, U32 ip, const Interp::LocalScope& scope,
                         StringTableEntry functionName, Namespace* ns, U32 bound, const char** argv,
                         const TypedArg* typed)
{
   const CodeWord* slots = ops + ip + 6;
   bool kept;
   VariableTable* frame = gEvalState.pushFunctionFrame(functionName, ns, block.mInternal->names.data() + scope.firstName,
                                                       scope.slotCount, slots, bound, kept);
   if (!bound)
      return frame;
   U32 firstArg = argv || typed ? 0 : gStringStack.firstArgEntry();
   VariableEntry* entry = nullptr;
   if (kept)
   {
      // The entries are in slots 0 to bound - 1, named and holding no text:
      // only their values are written.
      for (U32 i = 0; i < bound; i++)
      {
         entry = frame->slots[i];
         entry->type = VariableEntry::TypeInternalString;
         bindArgument(entry, true, i, argv, typed, firstArg);
      }
      gEvalState.currentVariable = entry;
      return frame;
   }
   const CodeWord* names = block.code + ip + 6;
   // Parameters of distinct names take the first slots, in their order: the
   // frame then keeps their entries for its next call.
   U32 keep = bound;
   for (U32 i = 0; i < bound; i++)
   {
      if (U32(slots[i]) != i)
         keep = 0;
      // Two parameters of one name share a slot: the later one wins.
      entry = frame->slots[slots[i]];
      bool fresh = !entry;
      if (fresh)
         entry = frame->makeSlotEntry(U32(slots[i]), reinterpret_cast<StringTableEntry>(names[i]));
      bindArgument(entry, fresh, i, argv, typed, firstArg);
   }
   frame->keepParameters(keep);
   gEvalState.currentVariable = entry;
   return frame;
}

VariableTable* enterFunctionFrame(const CodeBlock& block, const CodeWord* ops, U32 ip, const Interp::LocalScope& scope,
                                  StringTableEntry functionName, Namespace* ns, U32 bound, const char** argv)
{
   return enterFunctionFrameInline(block, ops, ip, scope, functionName, ns, bound, argv, nullptr);
}

/// The frame of the pending call without typed arguments (see
/// sPendingCall), its parameters bound from the string stack.
__attribute__((noinline, flatten)) VariableTable* enterLoopCallFrame(const CodeBlock& block, const CodeWord* ops, U32 ip,
                                                            const Interp::LocalScope& scope, StringTableEntry name,
                                                            Namespace* ns, U32 bound);

/// The object a method call's typed first argument names, as the call would
/// find it from the argument's text.
SimObject* typedArgObject(const TypedArg& arg)
{
   F64 number;
   const char* text = nullptr;
   StringStack::ValueKind kind = typedArgValue(arg, number, text);
   return findObjectOfValue(kind, number, text);
}

/// The function name finds in searched (none without a namespace), as the
/// call site remembers it while no namespace or package changes.
inline NamespaceEntry* lookupAtSite(Interp::CallSite* site, Namespace* searched, StringTableEntry name)
{
   if (site->searched == searched && site->sequence == Namespace::smCacheSequence && searched)
      return site->entry;
   NamespaceEntry* entry = searched ? searched->lookup(name) : nullptr;
   *site = {searched, Namespace::smCacheSequence, entry};
   return entry;
}

/// After a script call: the callee's value (a number or text above the
/// caller's argument frame) becomes the current value and the frame closes.
inline void takeCallResult()
{
   StringStack& STR = gStringStack;
   if (STR.getKind() == StringStack::AliasValue)
      STR.getStringValue();
   StringStack::ValueKind kind = STR.getKind();
   F64 number = STR.getNumber();
   U32 length = kind == StringStack::TextValue ? STR.getLength() : 0;
   const char* text = kind == StringStack::TextValue ? STR.getStringValue() : nullptr;
   STR.popFrameForResult();
   STR.setValue(kind, number, text, length);
}

/// Per-run state of object and field access and doc blocks. What every
/// variable selection forgets sits together, so that forgetting it is cheap.
struct Selection
{
   SimObject* curObject;
   SimObject* saveObject;
   StringTableEntry prevField;
   const char* curFNDocBlock;
   const char* curNSDocBlock;
};

/// The object a `new` block builds, from its creation to the block's end.
struct NewObjectState
{
   SimObject* curNewObject;
   /// The object between its creation and its registration: a script
   /// stopped in between frees it (nothing else knows it).
   SimObject* unregisteredNewObject;
   /// The id of a datablock declared again: the script its field values run
   /// may delete it, so it is found again by id before each use.
   U32 redeclaredId;
   /// Where the block goes on when the creation fails (past its end).
   U32 failJump;
};

/// A run's object, field and doc state (the object being built and where a
/// failed creation jumps to).
struct ObjectState
{
   Selection sel;
   StringTableEntry curField;
   /// The site of curField, whose cache spares the field's look-up.
   Interp::FieldSite* curSite;
   NewObjectState build;
};

/// The `new` blocks enclosing the one being built, innermost last: a `new`
/// in a field value of another keeps the outer block's state here until its
/// own block ends, so the outer object goes on with its fields. Each open
/// block holds an integer stack entry, or is the one open member block of a
/// block that does, so twice the integer stack's entries is room enough.
struct OpenObject
{
   NewObjectState build;
   /// The run state whose code opened the inner block.
   const ObjectState* owner;
};
constexpr U32 MaxOpenObjects = 2 * ValueStackSize;
OpenObject sOpenObjects[MaxOpenObjects];
U32 sOpenObjectTop = 0;

/// The enclosing block's state when a `new` block of st ends (its EndObject,
/// or a failed creation). Damaged code that ends a block it never opened
/// finds none: nothing is being built then.
inline void closeNewObject(ObjectState* st)
{
   if (sOpenObjectTop && sOpenObjects[sOpenObjectTop - 1].owner == st)
      st->build = sOpenObjects[--sOpenObjectTop].build;
   else
      st->build = {};
}

/// Ends the blocks st left open (see closeUnfinishedObjects), freeing the
/// objects of them not yet registered: nothing else knows those.
void freeUnfinishedObjects(ObjectState* st)
{
   void (*destroy)(SimObject*) = objectTable().destroy;
   for (;;)
   {
      if (st->build.unregisteredNewObject && destroy)
         destroy(st->build.unregisteredNewObject);
      if (!sOpenObjectTop || sOpenObjects[sOpenObjectTop - 1].owner != st)
         break;
      st->build = sOpenObjects[--sOpenObjectTop].build;
   }
   st->build = {};
}

/// When st's code stops inside `new` blocks (a stopped script, or damaged
/// code that leaves a block without its end).
inline void closeUnfinishedObjects(ObjectState* st)
{
   if (__builtin_expect(st->build.unregisteredNewObject != nullptr ||
                            (sOpenObjectTop && sOpenObjects[sOpenObjectTop - 1].owner == st),
                        0))
      freeUnfinishedObjects(st);
}

/// A script-to-script call made inside the interpreter's loop: what it
/// keeps of its caller until the callee returns (where to go on, the
/// caller's frame and `this`), and who the callee is. The caller's object
/// state is the record's below it, or the run's own; its code is a
/// function's whenever a record is below it.
struct CallRecord
{
   U32 returnIp;
   /// The string-stack room the call reserved for its typed arguments (see
   /// StringStack::reserveCall); 0 when they came in a frame, which the
   /// result closes.
   U32 typedEntries;
   VariableTable* frame;
   SimObject* saveThis;
   /// The callee's namespace, name and package.
   Namespace* thisNamespace;
   StringTableEntry functionName;
   StringTableEntry packageName;
};

/// Calls in the loop nest no deeper than the string stack's frames; past
/// this many (damaged code) a call runs the interpreter anew.
constexpr U32 MaxLoopCalls = StringStack::MaxStackDepth;
CallRecord sLoopCalls[MaxLoopCalls];
/// The object state of the callee of each call in sLoopCalls.
ObjectState sLoopStates[MaxLoopCalls];
U32 sLoopCallTop = 0;

/// A call about to run in the interpreter's loop (see enterLoopCall): its
/// entry and argument count, and the callee's frame once typedLoopCall has
/// pushed it. Kept here rather than in the interpreter's own variables, which
/// the other operations want in registers; the rest of the call goes straight
/// into its record (sLoopCalls[sLoopCallTop]).
struct PendingCall
{
   NamespaceEntry* entry;
   U32 argCount;
} sPendingCall;

/// For a call with typed arguments (its operands at ip): sets
/// sPendingCall's argument count; when the call is bound and calls a script
/// function of block, fills in the call's record but for the caller's
/// return point and frame, sets `this` for a method, notes the caller's
/// position for the debugger, pushes the callee's frame with its parameters bound and gives
/// the frame and where the callee's body starts; otherwise changes nothing
/// else and gives GeneralCall, or TooDeep when the call records are all in
/// use, as the start. Checking and entering in one function spares the call
/// a second out-of-line step.
enum TypedCallWay : U32
{
   GeneralCall,
   TooDeep
};
struct TypedCallEntry
{
   VariableTable* frame;
   U32 start;
};
__attribute__((noinline)) TypedCallEntry typedLoopCall(CodeBlock* block, U32 ip, Namespace* thisNamespace,
                                                       bool generalOnly)
{
   const CodeWord* code = block->code;
   const CodeWord* ops = block->mInternal->ops.data();
   U32 callIp = ip - 1;
   sPendingCall.argCount = U32(ops[ip + 1]);
   // Damaged code may call without the pushes.
   if (sTypedArgTop < sPendingCall.argCount)
      sPendingCall.argCount = sTypedArgTop;
   // A traced call prints its arguments' texts; a doc block waiting or a run
   // that makes no calls take the general way as well.
   if (code[callIp] != Compiler::Call || gEvalState.traceOn || generalOnly)
      return {nullptr, GeneralCall};
   StringTableEntry name = identAt(code, callIp + 1);
   U32 callType = U32(code[callIp + 3]);
   SimObject* object = nullptr;
   NamespaceEntry* entry;
   if (callType == 0)
      entry = reinterpret_cast<NamespaceEntry*>(code[callIp + 2]);
   else if (callType == 1)
   {
      U32 count = sPendingCall.argCount;
      object = count ? typedArgObject(sTypedArgs[sTypedArgTop - count]) : nullptr;
      // An object routing the method to its components, or one without a
      // namespace, takes the general way, which reports or routes it.
      InterpreterObjectHooks& hooks = objectTable();
      Namespace* searched = object && hooks.ownMethodNamespace ? hooks.ownMethodNamespace(object, name) : nullptr;
      if (!searched)
         return {nullptr, GeneralCall};
      entry = lookupAtSite(reinterpret_cast<Interp::CallSite*>(ops[callIp + 1]), searched, name);
   }
   else
      entry = lookupAtSite(reinterpret_cast<Interp::CallSite*>(ops[callIp + 1]),
                           thisNamespace ? thisNamespace->mParent : nullptr, name);
   if (!entry || entry->mType != NamespaceEntry::ScriptFunctionType || entry->mCode != block || !entry->mFunctionOffset)
      return {nullptr, GeneralCall};
   // Arguments that never reach the string stack still take its room, as
   // the frame's push and then each argument's would check it.
   U32 count = sPendingCall.argCount;
   if (sLoopCallTop >= MaxLoopCalls || !gStringStack.hasRoom(count > 1 ? count + 1 : 2))
      return {nullptr, TooDeep};
   gStringStack.reserveCall(count + 1);
   // Only the debugger's frame view reads where a frame's call was made.
   if (TelDebugger && !gEvalState.stack.empty())
   {
      gEvalState.stack.back()->code = block;
      gEvalState.stack.back()->ip = callIp;
   }
   CallRecord& call = sLoopCalls[sLoopCallTop];
   call.typedEntries = count + 1;
   call.saveThis = gEvalState.thisObject;
   call.thisNamespace = entry->mNamespace;
   call.functionName = name;
   call.packageName = entry->mPackage;
   if (callType == 1)
      gEvalState.thisObject = object;
   U32 start = entry->mFunctionOffset;
   U32 paramCount = U32(block->code[start + 5]);
   sTypedArgTop -= count;
   VariableTable* frame =
       enterFunctionFrameInline(*block, ops, start, block->mInternal->scopes[ops[start]], name, entry->mNamespace,
                                count < paramCount ? count : paramCount, nullptr, sTypedArgs + sTypedArgTop);
   return {frame, start + paramCount + 6};
}

VariableTable* enterLoopCallFrame(const CodeBlock& block, const CodeWord* ops, U32 ip, const Interp::LocalScope& scope,
                                  StringTableEntry name, Namespace* ns, U32 bound)
{
   return enterFunctionFrame(block, ops, ip, scope, name, ns, bound, nullptr);
}

/// Puts the last count typed arguments on the string stack in a frame of
/// their own, as their pushes would have, and drops them from the list.
__attribute__((noinline)) void pushTypedArgs(U32 count)
{
   StringStack& STR = gStringStack;
   STR.pushFrame();
   U32 first = sTypedArgTop - count;
   for (U32 i = first; i < sTypedArgTop; i++)
   {
      F64 number;
      const char* text;
      StringStack::ValueKind kind = typedArgValue(sTypedArgs[i], number, text);
      if (kind == StringStack::TextValue)
      {
         STR.setStringValue(text);
         STR.push();
      }
      else
         STR.pushNumber(kind, number);
   }
   sTypedArgTop = first;
}

__attribute__((noinline, cold)) void debuggerPushFrame() { TelDebugger->pushStackFrame(); }
__attribute__((noinline, cold)) void debuggerPopFrame() { TelDebugger->popStackFrame(); }

/// Stands for the frame of a run that has none of its own (evaluated text
/// outside any function): its slots stay empty, so every local is looked up
/// by name under the console's own rules (which warn).
VariableTable sNoFrame;

/// A local variable of a run: its frame's slot, else found by name.
__attribute__((always_inline)) inline VariableEntry* selectLocal(VariableTable* frame, CodeWord slot)
{
   VariableEntry* entry = frame->slots[slot];
   if (__builtin_expect(!entry, 0))
   {
      const StringTableEntry* names = frame->runNames;
      if (frame == &sNoFrame)
      {
         gEvalState.selectVariable(names[slot]);
         return gEvalState.currentVariable;
      }
      entry = frame->lookup(names[slot]);
      frame->slots[slot] = entry;
      if (!entry && gWarnUndefinedScriptVariables)
         Con::printTypedWarning(Con::Script, "Variable referenced before assignment: %s", names[slot]);
   }
   gEvalState.currentVariable = entry;
   return entry;
}

/// The same, making the variable when it does not exist.
__attribute__((always_inline)) inline VariableEntry* selectLocalCreate(VariableTable* frame, CodeWord slot)
{
   VariableEntry* entry = frame->slots[slot];
   if (__builtin_expect(!entry, 0))
   {
      const StringTableEntry* names = frame->runNames;
      if (frame == &sNoFrame)
      {
         gEvalState.selectVariableCreate(names[slot]);
         return gEvalState.currentVariable;
      }
      entry = frame->slots[slot] = frame->add(names[slot]);
   }
   gEvalState.currentVariable = entry;
   return entry;
}

/// The operations on float locals after which the interpreter hands over to
/// runLocalNumberOps (which runs these and the float stack's operations).
struct LocalNumberOps
{
   bool is[Interp::InternalOpCount] = {};
   constexpr LocalNumberOps()
   {
      for (U32 op = Interp::OpLocalCompareConstJump; op <= Interp::OpLocalStepJumpLast; op++)
         is[op] = true;
      is[Interp::OpLoadLocalFloat] = true;
   }
};
constexpr LocalNumberOps sLocalNumberOps;

/// Runs operations on float locals and the float stack from ip on (see its
/// definition at the end of this file, kept apart from the interpreter's).
U32 runLocalNumberOps(const CodeWord* ops, U32 ip, VariableEntry* const* slots, Selection* sel);

/// The text of an identifier operand (an empty one for a null identifier).
inline const char* identText(CodeWord word) { return word ? reinterpret_cast<StringTableEntry>(word) : ""; }

/// What LoadVariableString would make the value: the text of a variable.
inline const char* variableText(VariableEntry* entry) { return entry ? entry->getStringValue() : ""; }

/// CreateObject (the operands start at ip); returns where to go on.
U32 createObject(CodeBlock* block, U32 ip, bool noCalls, SimObject*& curNewObject, U32& failJump)
{
   StringStack& STR = gStringStack;
   const CodeWord* code = block->code;
   StringTableEntry objParent = identAt(code, ip);
   bool isDataBlock = code[ip + 1] != 0;
   bool isInternal = code[ip + 2] != 0;
   bool isMessage = code[ip + 3] != 0;
   failJump = U32(code[ip + 4]);
   curNewObject = nullptr;
   if (noCalls)
   {
      STR.popFrame();
      ip = failJump;
      return ip;
   }
   U32 createArgc;
   const char** createArgv;
   STR.getArgcArgv(nullptr, &createArgc, &createArgv, true);
   // The names are used after other calls that may write the string stack.
   std::string className = createArgc > 1 ? createArgv[1] : "";
   std::string newName = createArgc > 2 ? createArgv[2] : "";
   InterpreterObjectHooks& hooks = objectTable();

   if (isDataBlock && hooks.findDatablock)
   {
      if (SimObject* existing = hooks.findDatablock(newName.c_str()))
      {
         if (platformStricmp(objectClassName(existing), className.c_str()) != 0)
         {
            Con::printError("Cannot re-declare data block %s with a different class.", newName.c_str());
            ip = failJump;
            return ip;
         }
         curNewObject = existing;
         ip += 5;
         return ip;
      }
   }

   ConsoleObject* object = AbstractClassRep::createByClassName(className.c_str());
   if (!object)
   {
      Con::printError("%s: Unable to instantiate non-conobject class %s.", block->describePosition(ip - 1),
                      className.c_str());
      ip = failJump;
      return ip;
   }
   SimObject* simObject = hooks.toSimObject ? hooks.toSimObject(object) : nullptr;
   if (isDataBlock && !isMember(simObject, "SimDataBlock"))
   {
      Con::printError("%s: Unable to instantiate non-datablock class %s.", block->describePosition(ip - 1),
                      className.c_str());
      delete object;
      ip = failJump;
      return ip;
   }
   if (!simObject)
   {
      Con::printError("%s: Unable to instantiate non-SimObject class %s.", block->describePosition(ip - 1),
                      className.c_str());
      delete object;
      ip = failJump;
      return ip;
   }
   if (isDataBlock && hooks.assignDatablockId && !hooks.assignDatablockId(simObject))
   {
      delete object;
      ip = failJump;
      return ip;
   }

   if (!isMessage && objParent && objParent[0])
   {
      SimObject* parent = findObject(objParent);
      if (parent)
      {
         if (hooks.copyFieldsFrom)
            hooks.copyFieldsFrom(simObject, parent);
      }
      else
         Con::printError("%s: Unable to find parent object %s for %s.", block->describePosition(ip - 1), objParent,
                         className.c_str());
   }

   if (!newName.empty())
   {
      if (isMessage)
      {
         if (!isMember(simObject, "Message"))
         {
            Con::printError("%s: Attempting to use newmsg on non-message type %s", block->describePosition(ip - 1),
                            className.c_str());
            delete object;
            ip = failJump;
            return ip;
         }
         writeField(simObject, StringTable_insert("class"), "", newName.c_str());
         writeField(simObject, StringTable_insert("superclass"), "", objParent ? objParent : "");
      }
      else if (isInternal)
      {
         if (hooks.setInternalName)
            hooks.setInternalName(simObject, newName.c_str());
      }
      else if (hooks.assignName)
         hooks.assignName(simObject, newName.c_str());
   }

   bool accepted = hooks.processArguments
                       ? hooks.processArguments(simObject, createArgc > 3 ? S32(createArgc) - 3 : 0, createArgv + 3)
                       : createArgc <= 3;
   if (!accepted)
   {
      delete object;
      ip = failJump;
      return ip;
   }
   if (!isDataBlock && hooks.openFields)
      hooks.openFields(simObject);
   curNewObject = simObject;
   ip += 5;
   return ip;
}

/// AddObject (the operands start at ip); returns where to go on, or 0 with
/// stackError set when the integer stack cannot take the id.
U32 addObject(CodeBlock* block, U32 ip, SimObject*& curNewObject, U32 redeclaredId, U32 failJump,
              const char*& stackError)
{
   const CodeWord* code = block->code;
   bool placeAtRoot = code[ip++] != 0;
   InterpreterObjectHooks& hooks = objectTable();
   SimObject* object = curNewObject;
   if (!object || (redeclaredId && !stillRegistered(object, redeclaredId)))
   {
      curNewObject = nullptr;
      ip = failJump;
      return ip;
   }
   bool isMessage = isMember(object, "Message");
   if (!(hooks.isAdded && hooks.isAdded(object)))
   {
      bool registered = false;
      if (isMessage)
      {
         S32 id = hooks.getNextMessageID ? hooks.getNextMessageID() : -1;
         if (id == -1)
            Con::printError("%s: No more object IDs available for messages", block->describePosition(ip - 2));
         else
            registered = hooks.addToSimWithId && hooks.addToSimWithId(object, U32(id));
      }
      else
         registered = hooks.addToSim && hooks.addToSim(object);
      if (!registered)
      {
         Con::printWarning("%s: Register object failed for object %s of class %s.", block->describePosition(ip - 2),
                           objectName(object), objectClassName(object));
         if (hooks.destroy)
            hooks.destroy(object);
         curNewObject = nullptr;
         ip = failJump;
         return ip;
      }
   }

   if (isMember(object, "SimDataBlock") && hooks.preload)
   {
      char errorBuffer[256];
      errorBuffer[0] = 0;
      if (!hooks.preload(object, true, errorBuffer))
      {
         errorBuffer[sizeof(errorBuffer) - 1] = 0;
         Con::printError("%s: preload failed for %s: %s.", block->describePosition(ip - 2), objectName(object),
                         errorBuffer);
         if (hooks.deleteFromSim)
            hooks.deleteFromSim(object);
         curNewObject = nullptr;
         ip = failJump;
         return ip;
      }
   }

   // Object blocks start with the enclosing id on the integer stack.
   if (!sIntTop)
   {
      stackError = "integer stack underflow";
      return 0;
   }
   S64 enclosingId = sIntStack[sIntTop];
   // Joining a set or a control runs script (a control's onWake, a scene
   // object's first update) that may delete the new object or the set it
   // joins next: both are found again by id before each use.
   const U32 newId = objectId(object);
   auto findEnclosing = [&]() -> SimObject*
   {
      if (!enclosingId)
         return nullptr;
      char idText[32];
      std::snprintf(idText, sizeof(idText), "%lld", static_cast<long long>(enclosingId));
      return findObject(idText);
   };
   auto defaultGroup = [&]() -> SimObject*
   {
      SimObject* instant = findObject(Con::getVariable("$instantGroup"));
      return isMember(instant, "SimGroup") ? instant : (hooks.getRootGroup ? hooks.getRootGroup() : nullptr);
   };
   auto addTo = [&](SimObject* set)
   {
      if (set && hooks.addToSet && stillRegistered(object, newId))
         hooks.addToSet(set, object);
   };
   if (!(placeAtRoot && hooks.getGroup && hooks.getGroup(object)))
   {
      SimObject* root = hooks.getRootGroup ? hooks.getRootGroup() : nullptr;
      if (isMessage)
         addTo(root);
      else if (placeAtRoot)
         addTo(defaultGroup());
      else
      {
         SimObject* enclosing = findEnclosing();
         if (isMember(enclosing, "SimGroup"))
            addTo(enclosing);
         else if (isMember(enclosing, "SimComponent"))
         {
            if (isMember(object, "SimComponent") && !(hooks.addComponent && hooks.addComponent(enclosing, object)) &&
                stillRegistered(object, newId))
            {
               const char* componentName = objectName(object);
               char componentId[16];
               std::snprintf(componentId, sizeof(componentId), "%u", newId);
               Con::printError("%s: Unable to add component %s, template not loaded?", block->describePosition(ip - 2),
                               componentName[0] ? componentName : componentId);
            }
            addTo(defaultGroup());
         }
         else if (isMember(enclosing, "SimSet"))
         {
            addTo(root);
            addTo(findEnclosing());
         }
         else
            addTo(root);
      }
   }
   bool registered = stillRegistered(object, newId);
   // A group may refuse the object (a group it already holds, a control
   // that takes controls only): the root group owns it then.
   if (registered && hooks.getGroup && !hooks.getGroup(object) && hooks.getRootGroup)
   {
      addTo(hooks.getRootGroup());
      registered = stillRegistered(object, newId);
   }
   // Deleted on the way: the block ends as a failed one, with no id.
   if (!registered)
   {
      curNewObject = nullptr;
      ip = failJump;
      return ip;
   }

   S64 id = S64(newId);
   if (placeAtRoot)
      sIntStack[sIntTop] = id;
   else
   {
      if (sIntTop >= ValueStackSize - 1)
      {
         stackError = "integer stack overflow";
         return 0;
      }
      sIntStack[++sIntTop] = id;
   }
   return ip;
}

void appendTrace(U32& used, const char* text)
{
   U32 length = platformStrlen(text);
   if (used + length > TraceLineSize - 1)
      length = TraceLineSize - 1 - used;
   platformMemcpy(sTraceLine + used, text, length);
   used += length;
   sTraceLine[used] = 0;
}

// Starts a trace line with the verb and the called function's full name; returns the length used.
U32 traceCallName(const char* verb, StringTableEntry package, Namespace* ns, StringTableEntry functionName)
{
   U32 used = 0;
   sTraceLine[0] = 0;
   appendTrace(used, verb);
   appendTrace(used, " ");
   if (package)
   {
      appendTrace(used, "[");
      appendTrace(used, package);
      appendTrace(used, "]");
   }
   if (ns && ns->mName)
   {
      appendTrace(used, ns->mName);
      appendTrace(used, "::");
   }
   appendTrace(used, functionName ? functionName : "");
   return used;
}

void traceEntering(StringTableEntry package, Namespace* ns, StringTableEntry functionName, U32 bound, const char** argv)
{
   U32 used = traceCallName("Entering", package, ns, functionName);
   appendTrace(used, "(");
   for (U32 i = 0; i < bound; i++)
   {
      appendTrace(used, argv[i + 1]);
      if (i + 1 < bound)
         appendTrace(used, ", ");
   }
   appendTrace(used, ")");
   Con::printMessage("%s", sTraceLine);
}

void traceLeaving(StringTableEntry package, Namespace* ns, StringTableEntry functionName, const char* value)
{
   U32 used = traceCallName("Leaving", package, ns, functionName);
   appendTrace(used, "() - return ");
   appendTrace(used, value);
   Con::printMessage("%s", sTraceLine);
}

void setCurrentFileVariables(CodeBlock* block)
{
   Con::setVariable("$Con::File", block->name);
   Con::setVariable("$Con::Root", block->mRoot ? block->mRoot : "");
}

/// The namespace chain of an object, names joined by " -> ".
std::string namespaceChain(SimObject* object)
{
   ConsoleSimHooks& sim = Con::simHooks();
   std::string chain;
   for (Namespace* ns = sim.getNamespace ? sim.getNamespace(object) : nullptr; ns; ns = ns->mParent)
   {
      if (!ns->mName)
         continue;
      if (!chain.empty())
         chain += " -> ";
      chain += ns->mName;
   }
   return chain;
}

char* copyText(const char* text)
{
   U32 length = platformStrlen(text);
   char* copy = static_cast<char*>(platformMalloc(length + 1));
   platformMemcpy(copy, text, length + 1);
   return copy;
}

//------------------------------------------------------------------------------
// The seam through which the console core reaches the interpreter.

const char* hookCompileAndRun(StringTableEntry fileName, const char* text, bool noCalls, S32 setFrame)
{
   CodeBlock* block = new CodeBlock;
   return block->compileAndRun(fileName, text, noCalls, setFrame);
}

const char* hookExecute(CodeBlock* code, U32 ip, StringTableEntry functionName, Namespace* ns, S32 argc,
                        const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   return code->execute(ip, functionName, ns, U32(argc), argv, noCalls, packageName, setFrame);
}

void hookAddReference(CodeBlock* code) { code->addReference(); }
void hookDropReference(CodeBlock* code) { code->dropReference(); }
char* hookReturnBuffer(U32 size) { return gStringStack.getReturnBuffer(size); }
char* hookArgBuffer(U32 size) { return gStringStack.getArgBuffer(size); }
void hookExpandEscape(char* out, const char* text) { expandEscapeSequences(out, text); }

struct InterpreterInstaller
{
   InterpreterInstaller()
   {
      ConsoleInterpreterHooks& hooks = Con::interpreterHooks();
      hooks.compileAndRun = hookCompileAndRun;
      hooks.execute = hookExecute;
      hooks.addReference = hookAddReference;
      hooks.dropReference = hookDropReference;
      hooks.allocReturnBuffer = hookReturnBuffer;
      hooks.allocArgBuffer = hookArgBuffer;
      hooks.expandEscape = hookExpandEscape;
      hooks.scriptParser = scriptParserCallbacks();
      Con::runningScriptHooks() = {CodeBlock::currentBlockName, CodeBlock::currentBlockFullPath,
                                   CodeBlock::currentBlockModName};
   }
} sInstaller;
} // namespace

InterpreterObjectHooks& Con::interpreterObjectHooks() { return objectTable(); }

void Interp::setTaggedStringRegistrar(TaggedStringRegistrar registrar)
{
   sTagRegistrar = registrar ? registrar : defaultTagRegistrar;
}

bool Interp::isAborting() { return sAborting; }

//------------------------------------------------------------------------------

const char* CodeBlock::execute(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc,
                               const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   // The block may go away with the run's reference: hold it until the text is made.
   addReference();
   run(ip, functionName, thisNamespace, argc, argv, false, noCalls, packageName, setFrame);
   const char* result = gStringStack.getStringValue();
   dropReference();
   return result;
}

void CodeBlock::run(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                    bool argsOnStack, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   using namespace Interp;
   StringStack& STR = gStringStack;
   addReference();
   STR.clearFunctionOffset();
   sExecDepth++;

   if (!mInternal)
   {
      mInternal = new InternalCode;
      buildInternalCode(*this, *mInternal);
   }
   // The internal words are rebuilt in place when breakpoints change, so this
   // pointer stays good while the block lives.
   const CodeWord* ops = mInternal->ops.data();

   const char* curStrings;
   U32 curStringsSize;
   bool pushedFrame = false;
   // A frame of its own (not one shared with a caller): the debugger tracks these.
   bool freshFrame = false;
   // The frame this run pushed: its slots cache the entries of our locals.
   VariableTable* frame = nullptr;
   const LocalScope* scope;

   // A run without a frame of its own inside another gives sNoFrame back
   // with the names of the outer run's locals.
   const StringTableEntry* outerNoFrameNames = nullptr;
   bool isFunction = argv || argsOnStack;
   if (isFunction)
   {
      scope = &mInternal->scopes[ops[ip]];
      U32 paramCount = U32(code[ip + 5]);
      U32 bound = argc > 0 ? argc - 1 : 0;
      if (bound > paramCount)
         bound = paramCount;
      if (gEvalState.traceOn)
         traceEntering(packageName, thisNamespace, functionName, bound, argv);
      frame = enterFunctionFrame(*this, ops, ip, *scope, functionName, thisNamespace, bound,
                                 argsOnStack ? nullptr : argv);
      pushedFrame = true;
      freshFrame = true;
      ip += paramCount + 6;
      curStrings = functionStrings;
      curStringsSize = functionStringsSize;
   }
   else
   {
      scope = &mInternal->scopes[0];
      curStrings = globalStrings;
      curStringsSize = globalStringsSize;
      if (setFrame < 0)
      {
         gEvalState.pushFrame(nullptr, nullptr);
         pushedFrame = true;
         freshFrame = true;
      }
      else if (!gEvalState.stack.empty())
      {
         S32 index = S32(gEvalState.stack.size()) - setFrame - 1;
         if (index >= 0)
         {
            gEvalState.pushFrameRef(index);
            pushedFrame = true;
         }
      }
      // Without a frame of its own, locals go by name every time (see sNoFrame);
      // the slots only need to exist, empty.
      frame = pushedFrame ? gEvalState.stack.back() : &sNoFrame;
      if (!pushedFrame)
         outerNoFrameNames = sNoFrame.runNames;
      if (!pushedFrame && scope->slotCount > noFrameSlots)
         noFrameSlots = scope->slotCount;
      frame->useSlots(mInternal->names.data() + scope->firstName, pushedFrame ? scope->slotCount : noFrameSlots);
   }
   if (freshFrame && TelDebugger)
      debuggerPushFrame();
   // Calls this run makes to functions of its own block stay in this loop,
   // above this mark.
   const U32 loopCallBase = sLoopCallTop;

   CodeBlock* saveCodeBlock = getCurrentBlock();
   setCurrentBlock(this);
   if (name && saveCodeBlock != this)
      setCurrentFileVariables(this);

   // The object, field and doc state of this run; a call made in the loop
   // gives its callee a fresh one and comes back to this.
   ObjectState runState = {};
   ObjectState* st = &runState;
   char nsDocClassName[DocClassNameSize];
   nsDocClassName[0] = 0;

   const char* stackError = nullptr;
   CodeWord instruction;

   static const void* const sLabels[InternalOpCount] = {&&op_DeclareFunction,
                                                        &&op_CreateObject,
                                                        &&op_AddObject,
                                                        &&op_EndObject,
                                                        &&op_JumpIfFloatZero,
                                                        &&op_JumpIfIntZero,
                                                        &&op_JumpIfFloatNonZero,
                                                        &&op_JumpIfIntNonZero,
                                                        &&op_JumpIfZeroKeep,
                                                        &&op_JumpIfNonZeroKeep,
                                                        &&op_Jump,
                                                        &&op_Return,
                                                        &&op_CompareEqual,
                                                        &&op_CompareGreater,
                                                        &&op_CompareGreaterEqual,
                                                        &&op_CompareLess,
                                                        &&op_CompareLessEqual,
                                                        &&op_CompareNotEqual,
                                                        &&op_BitXor,
                                                        &&op_Modulo,
                                                        &&op_BitAnd,
                                                        &&op_BitOr,
                                                        &&op_LogicalNot,
                                                        &&op_LogicalNotFloat,
                                                        &&op_BitNot,
                                                        &&op_ShiftRight,
                                                        &&op_ShiftLeft,
                                                        &&op_LogicalAnd,
                                                        &&op_LogicalOr,
                                                        &&op_Add,
                                                        &&op_Subtract,
                                                        &&op_Multiply,
                                                        &&op_Divide,
                                                        &&op_Negate,
                                                        &&op_SelectVariable,
                                                        &&op_SelectVariableCreate,
                                                        &&op_SelectArrayVariable,
                                                        &&op_SelectArrayVariableCreate,
                                                        &&op_LoadVariableInt,
                                                        &&op_LoadVariableFloat,
                                                        &&op_LoadVariableString,
                                                        &&op_StoreVariableInt,
                                                        &&op_StoreVariableFloat,
                                                        &&op_StoreVariableString,
                                                        &&op_SelectObject,
                                                        &&op_SelectNewObject,
                                                        &&op_SelectInternalObject,
                                                        &&op_SelectField,
                                                        &&op_SelectFieldArray,
                                                        &&op_LoadFieldInt,
                                                        &&op_LoadFieldFloat,
                                                        &&op_LoadFieldString,
                                                        &&op_StoreFieldInt,
                                                        &&op_StoreFieldFloat,
                                                        &&op_StoreFieldString,
                                                        &&op_StringToInt,
                                                        &&op_StringToFloat,
                                                        &&op_StringToNone,
                                                        &&op_FloatToInt,
                                                        &&op_FloatToString,
                                                        &&op_FloatToNone,
                                                        &&op_IntToFloat,
                                                        &&op_IntToString,
                                                        &&op_IntToNone,
                                                        &&op_LoadInt,
                                                        &&op_LoadFloat,
                                                        &&op_LoadTaggedString,
                                                        &&op_LoadString,
                                                        &&op_LoadDocBlock,
                                                        &&op_LoadIdent,
                                                        &&op_Call,
                                                        &&op_Call,
                                                        &&op_StringAdvance,
                                                        &&op_StringAdvanceChar,
                                                        &&op_StringAdvanceComma,
                                                        &&op_StringAdvanceNul,
                                                        &&op_StringRewind,
                                                        &&op_StringRewindTerminate,
                                                        &&op_StringCompare,
                                                        &&op_PushArgument,
                                                        &&op_PushFrame,
                                                        &&op_Breakpoint,
                                                        &&op_Return,
                                                        &&op_SelectLocal,
                                                        &&op_SelectLocalCreate,
                                                        &&op_LoadLocalInt,
                                                        &&op_LoadLocalFloat,
                                                        &&op_LoadLocalString,
                                                        &&op_StoreLocalInt,
                                                        &&op_StoreLocalFloat,
                                                        &&op_StoreLocalString,
                                                        &&op_CompareJumpEqual,
                                                        &&op_CompareJumpGreater,
                                                        &&op_CompareJumpGreaterEqual,
                                                        &&op_CompareJumpLess,
                                                        &&op_CompareJumpLessEqual,
                                                        &&op_CompareJumpNotEqual,
                                                        &&op_LocalConstJumpEqual,
                                                        &&op_LocalConstJumpGreater,
                                                        &&op_LocalConstJumpGreaterEqual,
                                                        &&op_LocalConstJumpLess,
                                                        &&op_LocalConstJumpLessEqual,
                                                        &&op_LocalConstJumpNotEqual,
                                                        &&op_LocalConstAdd,
                                                        &&op_LocalConstSubtract,
                                                        &&op_LocalConstMultiply,
                                                        &&op_LocalConstDivide,
                                                        &&op_LocalConstAddStore,
                                                        &&op_LocalConstSubtractStore,
                                                        &&op_LocalConstMultiplyStore,
                                                        &&op_LocalConstDivideStore,
                                                        &&op_LocalStepAddEqual,
                                                        &&op_LocalStepAddGreater,
                                                        &&op_LocalStepAddGreaterEqual,
                                                        &&op_LocalStepAddLess,
                                                        &&op_LocalStepAddLessEqual,
                                                        &&op_LocalStepAddNotEqual,
                                                        &&op_LocalStepSubtractEqual,
                                                        &&op_LocalStepSubtractGreater,
                                                        &&op_LocalStepSubtractGreaterEqual,
                                                        &&op_LocalStepSubtractLess,
                                                        &&op_LocalStepSubtractLessEqual,
                                                        &&op_LocalStepSubtractNotEqual,
                                                        &&op_AppendLocal,
                                                        &&op_LoadField,
                                                        &&op_LoadLocalObjectField,
                                                        &&op_StoreLocalObjectField,
                                                        &&op_StoreLocalObjectFieldInt,
                                                        &&op_StoreLocalObjectFieldFloat,
                                                        &&op_ObjectFieldAdd,
                                                        &&op_ObjectFieldSubtract,
                                                        &&op_ObjectFieldMultiply,
                                                        &&op_ObjectFieldDivide,
                                                        &&op_FloatToIntBitXor,
                                                        &&op_FloatToIntModulo,
                                                        &&op_FloatToIntBitAnd,
                                                        &&op_FloatToIntBitOr,
                                                        &&op_FieldUpdate,
                                                        &&op_PushFloatArgument,
                                                        &&op_PushIntArgument,
                                                        &&op_ArgFrame,
                                                        &&op_ArgFloat,
                                                        &&op_ArgInt,
                                                        &&op_ArgLocal,
                                                        &&op_ArgString,
                                                        &&op_CallArgs};
   static_assert(Compiler::Breakpoint == 81 && OpCallArgs + 1 == InternalOpCount, "one label per operation");

#define NEXT()                                                                                                         \
   do                                                                                                                  \
   {                                                                                                                   \
      instruction = ops[ip++];                                                                                         \
      goto* sLabels[instruction];                                                                                      \
   } while (0)
#define INT_PUSH(value)                                                                                                \
   do                                                                                                                  \
   {                                                                                                                   \
      if (__builtin_expect(sIntTop >= ValueStackSize - 1, 0))                                                          \
      {                                                                                                                \
         stackError = "integer stack overflow";                                                                        \
         goto stackFailure;                                                                                            \
      }                                                                                                                \
      sIntStack[++sIntTop] = (value);                                                                                  \
   } while (0)
#define FLOAT_PUSH(value)                                                                                              \
   do                                                                                                                  \
   {                                                                                                                   \
      if (__builtin_expect(sFloatTop >= ValueStackSize - 1, 0))                                                        \
      {                                                                                                                \
         stackError = "float stack overflow";                                                                          \
         goto stackFailure;                                                                                            \
      }                                                                                                                \
      sFloatStack[++sFloatTop] = (value);                                                                              \
   } while (0)
   // Damaged code could pop more than it pushed: refuse it rather than read
   // outside the stacks.
#define NEED_INT(count)                                                                                                \
   if (__builtin_expect(sIntTop < (count), 0))                                                                         \
   {                                                                                                                   \
      stackError = "integer stack underflow";                                                                          \
      goto stackFailure;                                                                                               \
   }
#define NEED_FLOAT(count)                                                                                              \
   if (__builtin_expect(sFloatTop < (count), 0))                                                                       \
   {                                                                                                                   \
      stackError = "float stack underflow";                                                                            \
      goto stackFailure;                                                                                               \
   }
#define NEED_TYPED_ARG()                                                                                               \
   if (__builtin_expect(sTypedArgTop >= MaxTypedArgs, 0))                                                              \
   {                                                                                                                   \
      stackError = "string stack overflow";                                                                            \
      goto stackFailure;                                                                                               \
   }
#define NEED_STRING_ROOM(count)                                                                                        \
   if (__builtin_expect(!STR.hasRoom(count), 0))                                                                       \
   {                                                                                                                   \
      stackError = "string stack overflow";                                                                            \
      goto stackFailure;                                                                                               \
   }
   // What every variable selection does besides selecting.
#define FORGET_OBJECT_AND_DOCS() st->sel = {}
   // After an operation on float locals: the next operation, or the loop of
   // runLocalNumberOps when it is one of those that start it there. The
   // choice is the dispatch's own: the same labels, but for those.
   static const void* sNumberLabels[InternalOpCount];
   static bool sNumberLabelsReady = false;
   if (__builtin_expect(!sNumberLabelsReady, 0))
   {
      for (U32 op = 0; op < InternalOpCount; op++)
         sNumberLabels[op] = sLocalNumberOps.is[op] ? &&localNumberOps : sLabels[op];
      sNumberLabelsReady = true;
   }
#define NEXT_NUMBER()                                                                                                  \
   do                                                                                                                  \
   {                                                                                                                   \
      instruction = ops[ip++];                                                                                         \
      goto* sNumberLabels[instruction];                                                                                \
   } while (0)
   // The running function's namespace and name: a call's made in this loop,
   // or the run's own.
#define CUR_NAMESPACE() (sLoopCallTop > loopCallBase ? sLoopCalls[sLoopCallTop - 1].thisNamespace : thisNamespace)
#define CUR_FUNCTION_NAME() (sLoopCallTop > loopCallBase ? sLoopCalls[sLoopCallTop - 1].functionName : functionName)

   NEXT();

op_DeclareFunction:
{
   if (!noCalls)
   {
      StringTableEntry fnName = identAt(code, ip);
      StringTableEntry fnNamespace = identAt(code, ip + 1);
      StringTableEntry fnPackage = identAt(code, ip + 2);
      bool hasBody = code[ip + 3] != 0;
      // Definitions always land in the namespace below any active package.
      Namespace::unlinkPackages();
      Namespace* ns = Namespace::find(fnNamespace, fnPackage);
      ns->addFunction(fnName, this, hasBody ? ip : 0,
                      st->sel.curFNDocBlock ? copyText(st->sel.curFNDocBlock) : nullptr);
      if (st->sel.curNSDocBlock && ns->mName && ns->mName == StringTable_insert(nsDocClassName))
      {
         ns->mUsage = copyText(st->sel.curNSDocBlock);
         st->sel.curNSDocBlock = nullptr;
      }
      Namespace::relinkPackages();
      st->sel.curFNDocBlock = nullptr;
   }
   ip = U32(code[ip + 4]);
   NEXT();
}

op_CreateObject:
   if (__builtin_expect(sOpenObjectTop >= MaxOpenObjects, 0))
   {
      stackError = "object stack overflow";
      goto stackFailure;
   }
   sOpenObjects[sOpenObjectTop++] = {st->build, st};
   ip = createObject(this, ip, noCalls, st->build.curNewObject, st->build.failJump);
   if (!st->build.curNewObject)
      closeNewObject(st);
   else
   {
      InterpreterObjectHooks& hooks = objectTable();
      bool added = hooks.isAdded && hooks.isAdded(st->build.curNewObject);
      st->build.unregisteredNewObject = added ? nullptr : st->build.curNewObject;
      st->build.redeclaredId = added ? objectId(st->build.curNewObject) : 0;
   }
   NEXT();

op_AddObject:
   st->sel.curFNDocBlock = nullptr;
   st->sel.curNSDocBlock = nullptr;
   st->build.unregisteredNewObject = nullptr;
   ip = addObject(this, ip, st->build.curNewObject, st->build.redeclaredId, st->build.failJump, stackError);
   st->build.redeclaredId = 0;
   if (stackError)
      goto stackFailure;
   if (!st->build.curNewObject)
      closeNewObject(st);
   NEXT();

op_EndObject:
   if (!code[ip++])
   {
      NEED_INT(1);
      sIntTop--;
   }
   else if (sIntTop && sIntStack[sIntTop] && objectTable().findObjectById &&
            !objectTable().findObjectById(U32(sIntStack[sIntTop])))
      // Script run by the block's sub-objects deleted the object: "new" gives 0.
      sIntStack[sIntTop] = 0;
   closeNewObject(st);
   NEXT();

op_JumpIfFloatZero:
   NEED_FLOAT(1);
   ip = sFloatStack[sFloatTop--] == 0 ? U32(ops[ip]) : ip + 1;
   NEXT();

op_JumpIfIntZero:
   NEED_INT(1);
   ip = sIntStack[sIntTop--] == 0 ? U32(ops[ip]) : ip + 1;
   NEXT();

op_JumpIfFloatNonZero:
   NEED_FLOAT(1);
   ip = sFloatStack[sFloatTop--] != 0 ? U32(ops[ip]) : ip + 1;
   NEXT();

op_JumpIfIntNonZero:
   NEED_INT(1);
   ip = sIntStack[sIntTop--] != 0 ? U32(ops[ip]) : ip + 1;
   NEXT();

op_JumpIfZeroKeep:
   NEED_INT(1);
   if (sIntStack[sIntTop] == 0)
      ip = U32(ops[ip]);
   else
   {
      sIntTop--;
      ip++;
   }
   NEXT();

op_JumpIfNonZeroKeep:
   NEED_INT(1);
   if (sIntStack[sIntTop] != 0)
      ip = U32(ops[ip]);
   else
   {
      sIntTop--;
      ip++;
   }
   NEXT();

op_Jump:
   ip = U32(ops[ip]);
   NEXT();

op_Return:
   if (sLoopCallTop > loopCallBase)
      goto loopCallReturn;
   goto execFinished;

#define FLOAT_COMPARE(name, op)                                                                                        \
   op_##name:                                                                                                          \
   {                                                                                                                   \
      NEED_FLOAT(2);                                                                                                   \
      bool result = sFloatStack[sFloatTop] op sFloatStack[sFloatTop - 1];                                              \
      sFloatTop -= 2;                                                                                                  \
      INT_PUSH(result ? 1 : 0);                                                                                        \
      NEXT();                                                                                                          \
   }
   FLOAT_COMPARE(CompareEqual, ==)
   FLOAT_COMPARE(CompareGreater, >)
   FLOAT_COMPARE(CompareGreaterEqual, >=)
   FLOAT_COMPARE(CompareLess, <)
   FLOAT_COMPARE(CompareLessEqual, <=)
   FLOAT_COMPARE(CompareNotEqual, !=)
#undef FLOAT_COMPARE

#define INT_BINARY(name, expression)                                                                                   \
   op_##name:                                                                                                          \
   {                                                                                                                   \
      NEED_INT(2);                                                                                                     \
      S64 top = sIntStack[sIntTop];                                                                                    \
      S64 below = sIntStack[sIntTop - 1];                                                                              \
      sIntStack[--sIntTop] = (expression);                                                                             \
      NEXT();                                                                                                          \
   }
   // The same after FloatToInt (joined): the float made whole is the top.
#define FLOAT_TO_INT_BINARY(name, expression)                                                                          \
   INT_BINARY(name, expression)                                                                                        \
   op_FloatToInt##name:                                                                                                \
   {                                                                                                                   \
      NEED_FLOAT(1);                                                                                                   \
      NEED_INT(1);                                                                                                     \
      S64 top = Interp::floatToInt(sFloatStack[sFloatTop--]);                                                          \
      S64 below = sIntStack[sIntTop];                                                                                  \
      sIntStack[sIntTop] = (expression);                                                                               \
      ip++;                                                                                                            \
      NEXT();                                                                                                          \
   }
   FLOAT_TO_INT_BINARY(BitXor, top ^ below)
   FLOAT_TO_INT_BINARY(Modulo, intRemainder(top, below))
   FLOAT_TO_INT_BINARY(BitAnd, top & below)
   FLOAT_TO_INT_BINARY(BitOr, top | below)
#undef FLOAT_TO_INT_BINARY
   INT_BINARY(ShiftRight, (below & 0xFF) >= 64 ? (top < 0 ? -1 : 0) : (top >> (below & 0xFF)))
   INT_BINARY(ShiftLeft, (below & 0xFF) >= 64 ? 0 : S64(U64(top) << (below & 0xFF)))
   INT_BINARY(LogicalAnd, (top && below) ? 1 : 0)
   INT_BINARY(LogicalOr, (top || below) ? 1 : 0)
#undef INT_BINARY

op_LogicalNot:
   NEED_INT(1);
   sIntStack[sIntTop] = sIntStack[sIntTop] == 0 ? 1 : 0;
   NEXT();

op_LogicalNotFloat:
{
   NEED_FLOAT(1);
   bool isZero = sFloatStack[sFloatTop--] == 0;
   INT_PUSH(isZero ? 1 : 0);
   NEXT();
}

op_BitNot:
   NEED_INT(1);
   sIntStack[sIntTop] = ~sIntStack[sIntTop];
   NEXT();

#define FLOAT_BINARY(name, op)                                                                                         \
   op_##name : NEED_FLOAT(2);                                                                                          \
   sFloatStack[sFloatTop - 1] = sFloatStack[sFloatTop] op sFloatStack[sFloatTop - 1];                                  \
   sFloatTop--;                                                                                                        \
   NEXT();
   FLOAT_BINARY(Add, +)
   FLOAT_BINARY(Subtract, -)
   FLOAT_BINARY(Multiply, *)
   FLOAT_BINARY(Divide, /)
#undef FLOAT_BINARY

op_Negate:
   NEED_FLOAT(1);
   sFloatStack[sFloatTop] = -sFloatStack[sFloatTop];
   NEXT();

op_SelectVariable:
   FORGET_OBJECT_AND_DOCS();
   gEvalState.selectVariable(identAt(code, ip++));
   NEXT();

op_SelectVariableCreate:
   FORGET_OBJECT_AND_DOCS();
   gEvalState.selectVariableCreate(identAt(code, ip++));
   NEXT();

op_SelectArrayVariable:
   FORGET_OBJECT_AND_DOCS();
   gEvalState.selectVariable(STR.getSTValue());
   NEXT();

op_SelectArrayVariableCreate:
   FORGET_OBJECT_AND_DOCS();
   gEvalState.selectVariableCreate(STR.getSTValue());
   NEXT();

op_SelectLocal:
   FORGET_OBJECT_AND_DOCS();
   selectLocal(frame, ops[ip++]);
   NEXT();

op_SelectLocalCreate:
   FORGET_OBJECT_AND_DOCS();
   selectLocalCreate(frame, ops[ip++]);
   NEXT();

op_LoadVariableInt:
   INT_PUSH(S64(gEvalState.getIntVariable()));
   NEXT();

op_LoadVariableFloat:
   FLOAT_PUSH(F64(gEvalState.getFloatVariable()));
   NEXT();

op_LoadVariableString:
   loadVariableText(gEvalState.currentVariable);
   NEXT();

op_StoreVariableInt:
   NEED_INT(1);
   gEvalState.setIntVariable(S32(sIntStack[sIntTop]));
   NEXT();

op_StoreVariableFloat:
   NEED_FLOAT(1);
   gEvalState.setFloatVariable(sFloatStack[sFloatTop]);
   NEXT();

op_StoreVariableString:
   gEvalState.setStringVariable(STR.getStringValue());
   NEXT();

op_LoadLocalInt:
{
   FORGET_OBJECT_AND_DOCS();
   VariableEntry* entry = selectLocal(frame, ops[ip]);
   ip += 2;
   INT_PUSH(S64(entry ? entry->intValue() : 0));
   NEXT();
}

op_LoadLocalFloat:
{
   FORGET_OBJECT_AND_DOCS();
   VariableEntry* entry = selectLocal(frame, ops[ip]);
   ip += 2;
   FLOAT_PUSH(F64(entry ? entry->floatValue() : 0));
   NEXT();
}

op_LoadLocalString:
   FORGET_OBJECT_AND_DOCS();
   loadVariableText(selectLocal(frame, ops[ip]));
   ip += 2;
   NEXT();

op_StoreLocalInt:
{
   NEED_INT(1);
   FORGET_OBJECT_AND_DOCS();
   VariableEntry* entry = selectLocalCreate(frame, ops[ip]);
   ip += 3;
   if (entry)
      entry->setIntValue(S32(sIntStack[sIntTop]));
   sIntTop--;
   NEXT();
}

op_StoreLocalFloat:
{
   NEED_FLOAT(1);
   FORGET_OBJECT_AND_DOCS();
   VariableEntry* entry = selectLocalCreate(frame, ops[ip]);
   ip += 3;
   if (entry)
      entry->storeFloat(sFloatStack[sFloatTop]);
   sFloatTop--;
   NEXT_NUMBER();
}

op_StoreLocalString:
{
   FORGET_OBJECT_AND_DOCS();
   VariableEntry* entry = selectLocalCreate(frame, ops[ip]);
   ip += 3;
   if (entry)
      entry->setStringValue(STR.getStringValue());
   NEXT();
}

// Compare*; JumpIfInt[Non]Zero, and LoadFloat k; SelectVariable local;
// LoadVariableFloat; Compare*; JumpIfInt[Non]Zero: one handler per comparison.
#define COMPARE_JUMP(name, op)                                                                                         \
   op_CompareJump##name:                                                                                               \
   {                                                                                                                   \
      NEED_FLOAT(2);                                                                                                   \
      bool result = sFloatStack[sFloatTop] op sFloatStack[sFloatTop - 1];                                              \
      sFloatTop -= 2;                                                                                                  \
      ip = result == (ops[ip] != 0) ? U32(ops[ip + 1]) : ip + 2;                                                       \
      NEXT_NUMBER();                                                                                                   \
   }                                                                                                                   \
   op_LocalConstJump##name:                                                                                            \
   {                                                                                                                   \
      FORGET_OBJECT_AND_DOCS();                                                                                        \
      VariableEntry* entry = selectLocal(frame, ops[ip + 1]);                                              \
      bool result = F64(entry ? entry->floatValue() : 0) op floatOperand(ops[ip]);                                     \
      ip = result == (ops[ip + 2] != 0) ? U32(ops[ip + 3]) : U32(ops[ip + 4]);                                         \
      NEXT_NUMBER();                                                                                                   \
   }
   COMPARE_JUMP(Equal, ==)
   COMPARE_JUMP(Greater, >)
   COMPARE_JUMP(GreaterEqual, >=)
   COMPARE_JUMP(Less, <)
   COMPARE_JUMP(LessEqual, <=)
   COMPARE_JUMP(NotEqual, !=)
#undef COMPARE_JUMP

   // LoadFloat k; SelectVariable[Create] local; LoadVariableFloat; Add/...,
   // and the same stored into a local and popped: one handler per arithmetic.
#define LOCAL_ARITHMETIC(name, op)                                                                                     \
   op_LocalConst##name:                                                                                                \
   {                                                                                                                   \
      FORGET_OBJECT_AND_DOCS();                                                                                        \
      VariableEntry* entry = ops[ip + 2] ? selectLocalCreate(frame, ops[ip + 1])                           \
                                         : selectLocal(frame, ops[ip + 1]);                                \
      F64 result = F64(entry ? entry->floatValue() : 0) op floatOperand(ops[ip]);                                      \
      ip = U32(ops[ip + 3]);                                                                                           \
      FLOAT_PUSH(result);                                                                                              \
      NEXT();                                                                                                          \
   }                                                                                                                   \
   op_LocalConst##name##Store:                                                                                         \
   {                                                                                                                   \
      FORGET_OBJECT_AND_DOCS();                                                                                        \
      bool created = ops[ip + 2] != 0;                                                                                 \
      VariableEntry* entry =                                                                                           \
          created ? selectLocalCreate(frame, ops[ip + 1]) : selectLocal(frame, ops[ip + 1]);   \
      F64 result = F64(entry ? entry->floatValue() : 0) op floatOperand(ops[ip]);                                      \
      /* Storing back into the variable just read selects what it has. */                                              \
      if (!created && (!entry || ops[ip + 3] != ops[ip + 1]))                                                          \
         entry = selectLocalCreate(frame, ops[ip + 3]);                                                    \
      if (entry)                                                                                                       \
         entry->storeFloat(result);                                                                                    \
      ip = U32(ops[ip + 4]);                                                                                           \
      NEXT_NUMBER();                                                                                                   \
   }
   LOCAL_ARITHMETIC(Add, +)
   LOCAL_ARITHMETIC(Subtract, -)
   LOCAL_ARITHMETIC(Multiply, *)
   LOCAL_ARITHMETIC(Divide, /)
#undef LOCAL_ARITHMETIC

   // A loop's counting step and test: the two operations above in one.
#define LOCAL_STEP_JUMP(name, arithmetic, comparison)                                                                  \
   op_LocalStep##name:                                                                                                 \
   {                                                                                                                   \
      FORGET_OBJECT_AND_DOCS();                                                                                        \
      bool created = ops[ip + 2] != 0;                                                                                 \
      VariableEntry* entry =                                                                                           \
          created ? selectLocalCreate(frame, ops[ip + 1]) : selectLocal(frame, ops[ip + 1]);   \
      F64 result = F64(entry ? entry->floatValue() : 0) arithmetic floatOperand(ops[ip]);                              \
      /* Storing back into the variable just read selects what it has. */                                              \
      if (!created && (!entry || ops[ip + 3] != ops[ip + 1]))                                                          \
         entry = selectLocalCreate(frame, ops[ip + 3]);                                                    \
      if (entry)                                                                                                       \
         entry->storeFloat(result);                                                                                    \
      /* Mostly the test reads the variable just stored. */                                                            \
      if (!entry || ops[ip + 5] != ops[ip + 3])                                                                        \
         entry = selectLocal(frame, ops[ip + 5]);                                                          \
      bool test = F64(entry ? entry->floatValue() : 0) comparison floatOperand(ops[ip + 4]);                           \
      ip = test == (ops[ip + 6] != 0) ? U32(ops[ip + 7]) : U32(ops[ip + 8]);                                           \
      NEXT_NUMBER();                                                                                                   \
   }
#define LOCAL_STEP_JUMPS(name, arithmetic)                                                                             \
   LOCAL_STEP_JUMP(name##Equal, arithmetic, ==)                                                                        \
   LOCAL_STEP_JUMP(name##Greater, arithmetic, >)                                                                       \
   LOCAL_STEP_JUMP(name##GreaterEqual, arithmetic, >=)                                                                 \
   LOCAL_STEP_JUMP(name##Less, arithmetic, <)                                                                          \
   LOCAL_STEP_JUMP(name##LessEqual, arithmetic, <=)                                                                    \
   LOCAL_STEP_JUMP(name##NotEqual, arithmetic, !=)
   LOCAL_STEP_JUMPS(Add, +)
   LOCAL_STEP_JUMPS(Subtract, -)
#undef LOCAL_STEP_JUMPS
#undef LOCAL_STEP_JUMP

localNumberOps:
   ip = runLocalNumberOps(ops, ip - 1, frame->slots, &st->sel);
   NEXT();

op_AppendLocal:
{
   // %x = %x @ piece; appended in place: the string stack's value is then the
   // variable's text itself, copied only if it is read.
   FORGET_OBJECT_AND_DOCS();
   CodeWord slot = ops[ip];
   U32 separator = U32(ops[ip + 1]);
   U32 pieceKind = U32(ops[ip + 2]);
   CodeWord pieceOperand = ops[ip + 3];
   ip = U32(ops[ip + 4]);
   // The value before the statement is replaced before anything reads it.
   STR.discardValue();
   VariableEntry* target = selectLocal(frame, slot);
   if (target && target->type == VariableEntry::TypeInternalString)
   {
      const char* piece = pieceKind == PieceString  ? curStrings + pieceOperand
                          : pieceKind == PieceIdent ? identText(pieceOperand)
                                                    : variableText(selectLocal(frame, pieceOperand));
      target->appendText(separator, piece);
      selectLocalCreate(frame, slot);
      STR.setAlias(target);
      NEXT();
   }
   // Any other variable (missing, a number, bound) takes the steps one by one.
   NEED_STRING_ROOM(1);
   loadVariableText(target);
   if (separator > 255)
      STR.advance();
   else
      STR.advanceChar(char(separator));
   if (pieceKind == PieceString)
      STR.setStringValue(curStrings + pieceOperand);
   else if (pieceKind == PieceIdent)
      STR.setStringValue(identText(pieceOperand));
   else
      loadVariableText(selectLocal(frame, pieceOperand));
   STR.rewind();
   target = selectLocalCreate(frame, slot);
   if (target)
      target->setStringValue(STR.getStringValue());
   NEXT();
}

op_LoadField:
{
   // SelectField f; LoadFieldInt/Float/String.
   st->sel.prevField = st->curField;
   keepFieldArray();
   st->curSite = reinterpret_cast<FieldSite*>(ops[ip]);
   st->curField = st->curSite->field;
   instruction = ops[ip + 1];
   ip += 2;
loadFieldOfKind:
   if (instruction == Compiler::LoadFieldInt)
      goto loadFieldInt;
   if (instruction == Compiler::LoadFieldFloat)
      goto loadFieldFloat;
   goto loadFieldString;
}

op_LoadLocalObjectField:
{
   FORGET_OBJECT_AND_DOCS();
   st->sel.curObject = selectObjectOfLocal(selectLocal(frame, ops[ip]));
   st->sel.prevField = st->curField;
   keepFieldArray();
   st->curSite = reinterpret_cast<FieldSite*>(ops[ip + 1]);
   st->curField = st->curSite->field;
   instruction = ops[ip + 2];
   ip = U32(ops[ip + 3]);
   goto loadFieldOfKind;
}

op_StoreLocalObjectField:
{
   // The value to store stays the current one: an object id held as a number
   // is found without the push, load and rewind the instructions make.
   NEED_STRING_ROOM(1);
   FORGET_OBJECT_AND_DOCS();
   VariableEntry* entry = selectLocal(frame, ops[ip]);
   if (localHoldsId(entry))
      st->sel.curObject = objectOfId(U32(entry->ival));
   else
   {
      STR.advance();
      loadVariableText(entry);
      st->sel.curObject = findCurrentObject();
      STR.rewindTerminate();
   }
   st->sel.prevField = st->curField;
   keepFieldArray();
   st->curSite = reinterpret_cast<FieldSite*>(ops[ip + 1]);
   st->curField = st->curSite->field;
   ip = U32(ops[ip + 2]);
   goto storeField;
}

op_StoreLocalObjectFieldInt:
{
   NEED_INT(1);
   S32 value = S32(sIntStack[sIntTop--]);
   STR.setIntValue(value);
   // A local that holds an object id, whose field site still holds: the
   // number goes straight into the entry. Anything else goes the general way.
   VariableEntry* entry = frame->slots[ops[ip]];
   if (!localHoldsId(entry))
      goto op_StoreLocalObjectField;
   FORGET_OBJECT_AND_DOCS();
   gEvalState.currentVariable = entry;
   st->sel.curObject = objectOfId(U32(entry->ival));
   st->sel.prevField = st->curField;
   keepFieldArray();
   st->curSite = reinterpret_cast<FieldSite*>(ops[ip + 1]);
   st->curField = st->curSite->field;
   ip = U32(ops[ip + 2]);
   DynamicFieldEntry* cached = st->sel.curObject && !sCurFieldArray[0]
                                   ? cachedDynamicFieldEntry(st->sel.curObject, st->curSite->cache)
                                   : nullptr;
   if (!cached)
      goto storeField;
   storeCachedFieldInt(cached, value);
   NEXT();
}

op_FieldUpdate:
{
   // `%o.f = (%o.f + k) | m;` when the local holds an object's id and both
   // field sites still hold: one look-up, the number read and written in place.
   const FieldUpdate& update = *reinterpret_cast<const FieldUpdate*>(ops[ip]);
   VariableEntry* target = frame->slots[update.slot];
   if (SimObject* object = quickFieldUpdate(update, frame, target))
   {
      FORGET_OBJECT_AND_DOCS();
      gEvalState.currentVariable = target;
      st->sel.curObject = object;
      keepFieldArray();
      keepFieldArray();
      st->sel.prevField = update.storeSite->field;
      st->curField = update.storeSite->field;
      st->curSite = update.storeSite;
      ip = update.next;
      NEXT();
   }
   // LoadInt m; the operations joined after it do the rest.
   INT_PUSH(update.intRight);
   ip++;
   NEXT();
}

op_StoreLocalObjectFieldFloat:
   NEED_FLOAT(1);
   STR.setFloatValue(sFloatStack[sFloatTop--]);
   goto op_StoreLocalObjectField;

   // A local object's field read as a float, with a constant or a local on
   // the right.
#define OBJECT_FIELD_ARITHMETIC(name, op)                                                                              \
   op_ObjectField##name:                                                                                               \
   {                                                                                                                   \
      FORGET_OBJECT_AND_DOCS();                                                                                        \
      F64 right;                                                                                                       \
      if (ops[ip])                                                                                                     \
      {                                                                                                                \
         VariableEntry* entry = selectLocal(frame, ops[ip + 1]);                                                       \
         right = F64(entry ? entry->floatValue() : 0);                                                                 \
      }                                                                                                                \
      else                                                                                                             \
         right = floatOperand(ops[ip + 1]);                                                                            \
      st->sel.curObject = selectObjectOfLocal(selectLocal(frame, ops[ip + 2]));                                        \
      st->sel.prevField = st->curField;                                                                                \
      keepFieldArray();                                                                                                \
      st->curSite = reinterpret_cast<FieldSite*>(ops[ip + 3]);                                                         \
      st->curField = st->curSite->field;                                                                               \
      ip = U32(ops[ip + 4]);                                                                                           \
      F64 left = readFieldFloat(st->sel.curObject, st->sel.saveObject, st->curSite, st->sel.prevField);                \
      FLOAT_PUSH(left op right);                                                                                       \
      NEXT();                                                                                                          \
   }
   OBJECT_FIELD_ARITHMETIC(Add, +)
   OBJECT_FIELD_ARITHMETIC(Subtract, -)
   OBJECT_FIELD_ARITHMETIC(Multiply, *)
   OBJECT_FIELD_ARITHMETIC(Divide, /)
#undef OBJECT_FIELD_ARITHMETIC

op_SelectObject:
   st->sel.saveObject = st->sel.curObject;
   st->sel.curObject = findCurrentObject();
   NEXT();

op_SelectNewObject:
   if (st->build.redeclaredId && st->build.curNewObject &&
       !stillRegistered(st->build.curNewObject, st->build.redeclaredId))
   {
      // A field value deleted the datablock declared again: the fields left
      // are written nowhere, neither into it nor into what was selected before.
      st->build.curNewObject = nullptr;
      st->sel.saveObject = nullptr;
      gEvalState.currentVariable = nullptr;
   }
   st->sel.curObject = st->build.curNewObject;
   NEXT();

op_SelectInternalObject:
{
   bool recursive = ops[ip++] != 0;
   S64 childId = 0;
   if (st->sel.curObject)
   {
      if (isMember(st->sel.curObject, "SimGroup"))
      {
         InterpreterObjectHooks& hooks = objectTable();
         SimObject* child = hooks.findObjectByInternalName
                                ? hooks.findObjectByInternalName(st->sel.curObject, STR.getSTValue(), recursive)
                                : nullptr;
         childId = S64(objectId(child));
      }
      else
         Con::printError("%s: Attempt to use -> on non-group %s of class %s.", describePosition(ip - 2),
                         objectName(st->sel.curObject), objectClassName(st->sel.curObject));
   }
   INT_PUSH(childId);
   NEXT();
}

op_SelectField:
   st->sel.prevField = st->curField;
   keepFieldArray();
   st->curSite = reinterpret_cast<FieldSite*>(ops[ip++]);
   st->curField = st->curSite->field;
   NEXT();

op_SelectFieldArray:
   copyFieldArray(sCurFieldArray, STR.getStringValue());
   NEXT();

op_LoadFieldInt:
loadFieldInt:
   if (st->sel.curObject)
   {
      S32 number;
      const char* text = readSiteField(st->sel.curObject, st->curSite, st->curField, number);
      // Field texts are read as unsigned 32-bit numbers.
      INT_PUSH(S64(U32(text ? Interp::parseInt(text) : number)));
   }
   else
   {
      loadComponent(st->sel.saveObject, st->sel.prevField, st->curField);
      INT_PUSH(S64(STR.getIntValue()));
   }
   NEXT();

op_LoadFieldFloat:
loadFieldFloat:
   if (st->sel.curObject)
   {
      S32 number;
      const char* text = readSiteField(st->sel.curObject, st->curSite, st->curField, number);
      FLOAT_PUSH(text ? Interp::parseFloat(text) : F64(number));
   }
   else
   {
      loadComponent(st->sel.saveObject, st->sel.prevField, st->curField);
      FLOAT_PUSH(STR.getFloatValue());
   }
   NEXT();

op_LoadFieldString:
loadFieldString:
   if (st->sel.curObject)
   {
      S32 number;
      if (const char* text = readSiteField(st->sel.curObject, st->curSite, st->curField, number))
         STR.setStringValue(text);
      else
         STR.setIntValue(number);
   }
   else
      loadComponent(st->sel.saveObject, st->sel.prevField, st->curField);
   NEXT();

op_StoreFieldInt:
   NEED_INT(1);
   STR.setIntValue(S32(sIntStack[sIntTop]));
   goto storeField;

op_StoreFieldFloat:
   NEED_FLOAT(1);
   STR.setFloatValue(sFloatStack[sFloatTop]);
   goto storeField;

op_StoreFieldString:
storeField:
   if (st->sel.curObject)
   {
      // A whole number's text is its "%d": the field may keep the number.
      StringStack::ValueKind kind = STR.getKind();
      F64 number = STR.getNumber();
      bool whole =
          kind == StringStack::IntValue || (kind == StringStack::FloatValue && Interp::isSmallWholeNumber(number));
      InterpreterObjectHooks& hooks = objectTable();
      DynamicFieldEntry* cached = whole && st->curSite && !sCurFieldArray[0]
                                      ? cachedDynamicFieldEntry(st->sel.curObject, st->curSite->cache)
                                      : nullptr;
      if (cached)
         storeCachedFieldInt(cached, S32(number));
      else if (whole && st->curSite && !sCurFieldArray[0] && hooks.setDataFieldIntCached)
         hooks.setDataFieldIntCached(st->sel.curObject, st->curField, st->curSite->cache, S32(number));
      else if (whole)
         writeFieldInt(st->sel.curObject, st->curField, sCurFieldArray, S32(number));
      else
         writeField(st->sel.curObject, st->curField, sCurFieldArray, STR.getStringValue());
   }
   else
   {
      storeComponent(st->sel.saveObject, st->sel.prevField, st->curField);
      st->sel.saveObject = nullptr;
   }
   NEXT();

op_StringToInt:
   INT_PUSH(S64(U32(STR.getIntValue())));
   NEXT();

op_StringToFloat:
   FLOAT_PUSH(STR.getFloatValue());
   NEXT();

op_StringToNone:
   NEXT();

op_FloatToInt:
{
   NEED_FLOAT(1);
   S64 value = Interp::floatToInt(sFloatStack[sFloatTop--]);
   INT_PUSH(value);
   NEXT();
}

op_FloatToString:
   NEED_FLOAT(1);
   STR.setFloatValue(sFloatStack[sFloatTop--]);
   NEXT();

op_FloatToNone:
   NEED_FLOAT(1);
   sFloatTop--;
   NEXT();

op_IntToFloat:
{
   NEED_INT(1);
   F64 value = F64(sIntStack[sIntTop--]);
   FLOAT_PUSH(value);
   NEXT();
}

op_IntToString:
   NEED_INT(1);
   STR.setIntValue(S32(sIntStack[sIntTop--]));
   NEXT();

op_IntToNone:
   NEED_INT(1);
   sIntTop--;
   NEXT();

op_PushFloatArgument:
   NEED_FLOAT(1);
   // A full stack is reported at the push, as it would be on its own.
   ip++;
   NEED_STRING_ROOM(1);
   STR.pushNumber(StringStack::FloatValue, sFloatStack[sFloatTop--]);
   NEXT();

op_PushIntArgument:
   NEED_INT(1);
   // A full stack is reported at the push, as it would be on its own.
   ip++;
   NEED_STRING_ROOM(1);
   STR.pushNumber(StringStack::IntValue, S32(sIntStack[sIntTop--]));
   NEXT();

op_LoadInt:
   INT_PUSH(S64(U32(ops[ip++])));
   NEXT();

op_LoadFloat:
   FLOAT_PUSH(floatOperand(ops[ip++]));
   NEXT();

op_LoadTaggedString:
{
   // Tagged once: the instruction becomes a plain load (in the code words
   // only where no breakpoint stands in for it there).
   if (code[ip - 1] == Compiler::LoadTaggedString)
      code[ip - 1] = Compiler::LoadString;
   mInternal->replaceOp(ip - 1, Compiler::LoadString);
   U32 offset = U32(code[ip]);
   char* text = const_cast<char*>(curStrings) + offset;
   if (U8(text[0]) != 1)
   {
      char tagText[16];
      S32 tagLength = std::snprintf(tagText, sizeof(tagText), "\x01%u", sTagRegistrar(text));
      // The compiler reserves room for any 32-bit id; never write past
      // the table, whatever a compiled file says.
      U32 room = platformStrlen(text) + 1;
      if (room < TaggedStringMinLength)
         room = TaggedStringMinLength;
      if (offset + room > curStringsSize)
         room = curStringsSize - offset;
      if (U32(tagLength) + 1 <= room)
         platformMemcpy(text, tagText, size_t(tagLength) + 1);
   }
   STR.setStringValue(text);
   ip++;
   NEXT();
}

op_LoadString:
   STR.setStringValue(curStrings + code[ip++]);
   NEXT();

op_LoadDocBlock:
{
   const char* text = curStrings + code[ip++];
   const char* marker = platformStrstr(text, "@class");
   if (!marker)
      marker = platformStrstr(text, "\\class");
   if (marker)
   {
      U32 available = platformStrlen(marker);
      if (available <= 7)
      {
         nsDocClassName[0] = 0;
         st->sel.curNSDocBlock = "";
      }
      else
      {
         const char* word = marker + 7;
         const char* end = word;
         while (*end && *end != ' ' && *end != '\n')
            end++;
         U32 length = U32(end - word);
         if (length > DocClassNameSize - 1)
            length = DocClassNameSize - 1;
         platformMemcpy(nsDocClassName, word, length);
         nsDocClassName[length] = 0;
         st->sel.curNSDocBlock = *end ? end + 1 : "";
      }
   }
   else
      st->sel.curFNDocBlock = text;
   NEXT();
}

op_LoadIdent:
   STR.setStringValue(identAt(code, ip++));
   NEXT();

op_Call:
{
   // CallResolve and Call: the code word says whether the site is bound yet.
   StringTableEntry fnName = identAt(code, ip);
   U32 callType = U32(code[ip + 2]);
   U32 callIp = ip - 1;
   ip += 3;
   if (!gEvalState.stack.empty())
   {
      gEvalState.stack.back()->code = this;
      gEvalState.stack.back()->ip = callIp;
   }

   NamespaceEntry* entry = nullptr;
   Namespace* searched = nullptr;
   if (code[callIp] == Compiler::CallResolve)
   {
      StringTableEntry fnNamespace = identAt(code, callIp + 2);
      searched = Namespace::find(fnNamespace, nullptr);
      entry = searched->lookup(fnName);
      if (!entry)
      {
         Con::printWarning("%s: Unable to find function %s%s%s", describePosition(callIp),
                           fnNamespace ? fnNamespace : "", fnNamespace ? "::" : "", fnName);
         STR.popFrame();
         NEXT();
      }
      // Bind the call site to the entry found.
      code[callIp] = Compiler::Call;
      code[callIp + 2] = CodeWord(reinterpret_cast<std::uintptr_t>(entry));
   }

   // The argument texts are made only for those who read them: a script
   // function takes numbers as they are.
   U32 callArgc = STR.getArgCount() + 1;
   const char** callArgv = nullptr;
#define CALL_ARGV() (callArgv ? callArgv : (STR.getArgcArgv(fnName, &callArgc, &callArgv), callArgv))

   SimObject* saveThis = gEvalState.thisObject;
   S32 routing = 0;
   if (callType == 0)
      entry = reinterpret_cast<NamespaceEntry*>(code[callIp + 2]);
   else if (callType == 1)
   {
      SimObject* object = callArgc > 1 ? findArgumentObject(1) : nullptr;
      gEvalState.thisObject = object;
      if (!object)
      {
         Con::printWarning("%s: Unable to find object: '%s' attempting to call function '%s'", describePosition(callIp),
                           callArgc > 1 ? STR.getArgText(1) : "", fnName);
         STR.popFrame();
         gEvalState.thisObject = saveThis;
         NEXT();
      }
      InterpreterObjectHooks& hooks = objectTable();
      if (hooks.routesConsoleMethod && hooks.routesConsoleMethod(object, fnName, routing) && routing == -2 &&
          hooks.callComponentMethod)
      {
         STR.enterNativeCall();
         Con::enterNativeFrame();
         // The object's parts may delete it: then its own method is not looked for.
         if (!hooks.callComponentMethod(object, S32(callArgc), CALL_ARGV()))
            object = nullptr;
         Con::leaveNativeFrame();
         STR.leaveNativeCall();
         if (sAborting)
         {
            gEvalState.thisObject = saveThis;
            goto execFinished;
         }
      }
      ConsoleSimHooks& sim = Con::simHooks();
      searched = object && sim.getNamespace ? sim.getNamespace(object) : nullptr;
      entry = lookupAtSite(reinterpret_cast<CallSite*>(ops[callIp + 1]), searched, fnName);
   }
   else
   {
      Namespace* running = CUR_NAMESPACE();
      searched = running ? running->mParent : nullptr;
      entry = lookupAtSite(reinterpret_cast<CallSite*>(ops[callIp + 1]), searched, fnName);
   }

   if (!entry || noCalls)
   {
      if (!noCalls && routing != -2)
      {
         Con::printWarning("%s: Unknown command %s.", describePosition(callIp), fnName);
         if (callType == 1)
         {
            SimObject* object = gEvalState.thisObject;
            Con::printWarning("  Object %s(%d) %s", objectName(object), S32(objectId(object)),
                              namespaceChain(object).c_str());
         }
      }
      STR.popFrame();
      STR.setStringValue("");
      gEvalState.thisObject = saveThis;
      NEXT();
   }

   if (entry->mType == NamespaceEntry::ScriptFunctionType)
   {
      // Traced calls print their arguments, which then need their texts.
      bool traced = gEvalState.traceOn;
      if (entry->mCode == this && entry->mFunctionOffset && !traced && !st->sel.curNSDocBlock &&
          sLoopCallTop < MaxLoopCalls)
      {
         sPendingCall.entry = entry;
         sPendingCall.argCount = callArgc - 1;
         CallRecord& call = sLoopCalls[sLoopCallTop];
         call.typedEntries = 0;
         call.saveThis = saveThis;
         call.thisNamespace = entry->mNamespace;
         call.functionName = fnName;
         call.packageName = entry->mPackage;
         goto enterLoopCall;
      }
      if (entry->mFunctionOffset && entry->mCode)
      {
         entry->mCode->run(entry->mFunctionOffset, fnName, entry->mNamespace, callArgc, traced ? CALL_ARGV() : nullptr,
                           !traced, false, entry->mPackage, -1);
         takeCallResult();
      }
      else
      {
         STR.popFrame();
         STR.setStringValue("");
      }
      gEvalState.thisObject = saveThis;
      if (sAborting)
         goto execFinished;
      NEXT();
   }

   const char* nsName = callType != 0 && searched && searched->mName ? searched->mName : "";
   if (entry->mToolOnly && !Con::isCurrentScriptToolScript())
   {
      Con::printTypedError(Con::Script, "%s: %s::%s - attempting to call tools only function from outside of tools.",
                           describePosition(callIp), nsName, fnName);
      STR.popFrame();
      gEvalState.thisObject = saveThis;
      NEXT();
   }
   if ((entry->mMinArgs && S32(callArgc) < entry->mMinArgs) || (entry->mMaxArgs && S32(callArgc) > entry->mMaxArgs))
   {
      Con::printTypedWarning(Con::Script, "%s: %s::%s - wrong number of arguments.", describePosition(callIp), nsName,
                             fnName);
      Con::printTypedWarning(Con::Script, "%s: usage: %s", describePosition(callIp),
                             entry->mUsage ? entry->mUsage : "");
      STR.popFrame();
      gEvalState.thisObject = saveThis;
      NEXT();
   }

   SimObject* thisObject = gEvalState.thisObject;
   // The callback may run script, which collects other argument lists: give
   // it a vector of its own.
   const char* nativeArgv[StringStack::MaxArgs + 1];
   CALL_ARGV();
   for (U32 i = 0; i < callArgc; i++)
      nativeArgv[i] = callArgv[i];
   callArgv = nativeArgv;
#undef CALL_ARGV
   STR.enterNativeCall();
   Con::enterNativeFrame();
   switch (entry->mType)
   {
   case NamespaceEntry::StringCallbackType:
   {
      const char* result = entry->cb.mStringCallbackFunc(thisObject, S32(callArgc), callArgv);
      STR.popFrame();
      if (result == STR.getStringValue())
         STR.setLengthFromBuffer();
      else
         STR.setStringValue(result);
      break;
   }
   case NamespaceEntry::IntCallbackType:
   case NamespaceEntry::BoolCallbackType:
   case NamespaceEntry::FloatCallbackType:
   {
      S64 intResult = 0;
      F64 floatResult = 0;
      bool isFloat = entry->mType == NamespaceEntry::FloatCallbackType;
      if (entry->mType == NamespaceEntry::IntCallbackType)
         intResult = entry->cb.mIntCallbackFunc(thisObject, S32(callArgc), callArgv);
      else if (entry->mType == NamespaceEntry::BoolCallbackType)
         intResult = entry->cb.mBoolCallbackFunc(thisObject, S32(callArgc), callArgv) ? 1 : 0;
      else
         floatResult = entry->cb.mFloatCallbackFunc(thisObject, S32(callArgc), callArgv);
      STR.popFrame();
      CodeWord next = code[ip];
      if (next == Compiler::StringToInt)
      {
         ip++;
         if (sIntTop >= ValueStackSize - 1)
         {
            Con::leaveNativeFrame();
            STR.leaveNativeCall();
            stackError = "integer stack overflow";
            goto stackFailure;
         }
         sIntStack[++sIntTop] = isFloat ? Interp::floatToInt(floatResult) : intResult;
      }
      else if (next == Compiler::StringToFloat)
      {
         ip++;
         if (sFloatTop >= ValueStackSize - 1)
         {
            Con::leaveNativeFrame();
            STR.leaveNativeCall();
            stackError = "float stack overflow";
            goto stackFailure;
         }
         sFloatStack[++sFloatTop] = isFloat ? floatResult : F64(intResult);
      }
      else if (next == Compiler::StringToNone)
         ip++;
      else if (isFloat)
         STR.setFloatValue(F64(F32(floatResult)));
      else
         STR.setIntValue(S32(intResult));
      break;
   }
   case NamespaceEntry::VoidCallbackType:
      entry->cb.mVoidCallbackFunc(thisObject, S32(callArgc), callArgv);
      STR.popFrame();
      if (code[ip] != Compiler::StringToNone)
         Con::printWarning("%s: Call to %s in %s uses result of void function call.", describePosition(callIp), fnName,
                           CUR_FUNCTION_NAME() ? CUR_FUNCTION_NAME() : (name ? name : ""));
      STR.setStringValue("");
      break;
   default:
      STR.popFrame();
      STR.setStringValue("");
      break;
   }
   Con::leaveNativeFrame();
   STR.leaveNativeCall();
   gEvalState.thisObject = saveThis;
   if (sAborting)
      goto execFinished;
   NEXT();
}

op_CallArgs:
{
   // A call whose arguments wait in the typed list: a function of this block
   // is entered with them; any other call gets them on the string stack.
   TypedCallEntry callee = typedLoopCall(this, ip, CUR_NAMESPACE(), st->sel.curNSDocBlock || noCalls);
   if (__builtin_expect(callee.start == GeneralCall, 0))
   {
      NEED_STRING_ROOM(sPendingCall.argCount + 2);
      pushTypedArgs(sPendingCall.argCount);
      goto op_Call;
   }
   if (__builtin_expect(callee.start == TooDeep, 0))
   {
      stackError = "string stack overflow";
      goto stackFailure;
   }
   // The record's other words are the callee's (see typedLoopCall).
   CallRecord& call = sLoopCalls[sLoopCallTop];
   call.returnIp = ip + 3;
   call.frame = frame;
   st = &sLoopStates[sLoopCallTop++];
   *st = {};
   ip = callee.start;
   frame = callee.frame;
   STR.clearFunctionOffset();
   curStrings = functionStrings;
   curStringsSize = functionStringsSize;
   if (TelDebugger)
      debuggerPushFrame();
   NEXT();
}

enterLoopCall:
{
   // A function of this block runs in this loop: the caller's state is kept
   // in a call record until the callee's Return (the callee's part of the
   // record is filled in already).
   CallRecord& call = sLoopCalls[sLoopCallTop];
   call.returnIp = ip;
   call.frame = frame;
   // The callee's object state is its record's, so the caller's stays where it is.
   st = &sLoopStates[sLoopCallTop++];
   *st = {};
   ip = sPendingCall.entry->mFunctionOffset;
   STR.clearFunctionOffset();
   U32 paramCount = U32(code[ip + 5]);
   U32 bound = sPendingCall.argCount < paramCount ? sPendingCall.argCount : paramCount;
   frame = enterLoopCallFrame(*this, ops, ip, mInternal->scopes[ops[ip]], call.functionName, call.thisNamespace, bound);
   ip += paramCount + 6;
   curStrings = functionStrings;
   curStringsSize = functionStringsSize;
   if (TelDebugger)
      debuggerPushFrame();
   NEXT();
}

op_ArgFrame:
   NEXT();

op_ArgFloat:
   NEED_FLOAT(1);
   NEED_TYPED_ARG();
   sTypedArgs[sTypedArgTop++] = {TypedArg::Float, sFloatStack[sFloatTop--], nullptr};
   ip++;
   NEXT();

op_ArgInt:
   NEED_INT(1);
   NEED_TYPED_ARG();
   sTypedArgs[sTypedArgTop++] = {TypedArg::Int, F64(S32(sIntStack[sIntTop--])), nullptr};
   ip++;
   NEXT();

op_ArgLocal:
{
   // A number is taken now, as LoadVariableString would; a text when the call
   // binds it (nothing between can change the local).
   FORGET_OBJECT_AND_DOCS();
   VariableEntry* entry = selectLocal(frame, ops[ip]);
   ip += 3;
   NEED_TYPED_ARG();
   TypedArg& arg = sTypedArgs[sTypedArgTop++];
   if (!entry)
      arg = {TypedArg::Text, 0, ""};
   else if (entry->type == VariableEntry::TypeInternalInt ||
            (entry->type == VariableEntry::TypeInternalString && entry->hasIntText()))
      arg = {TypedArg::Int, F64(entry->ival), nullptr};
   else if (entry->type == VariableEntry::TypeInternalFloat)
      arg = {TypedArg::Float, F64(entry->fval), nullptr};
   else
      arg = {TypedArg::Local, 0, entry};
   NEXT();
}

op_ArgString:
   NEED_TYPED_ARG();
   sTypedArgs[sTypedArgTop++] = {TypedArg::Text, 0, curStrings + code[ip]};
   ip += 2;
   NEXT();

op_StringAdvance:
   NEED_STRING_ROOM(1);
   STR.advance();
   NEXT();

op_StringAdvanceChar:
   NEED_STRING_ROOM(1);
   STR.advanceChar(char(ops[ip++]));
   NEXT();

op_StringAdvanceComma:
   NEED_STRING_ROOM(1);
   STR.advanceChar('_');
   NEXT();

op_StringAdvanceNul:
op_PushArgument:
   NEED_STRING_ROOM(1);
   STR.push();
   NEXT();

op_StringRewind:
   STR.rewind();
   NEXT();

op_StringRewindTerminate:
   STR.rewindTerminate();
   NEXT();

op_StringCompare:
{
   bool equal = STR.compare();
   INT_PUSH(equal ? 1 : 0);
   NEXT();
}

op_PushFrame:
   NEED_STRING_ROOM(2);
   STR.pushFrame();
   NEXT();

op_Breakpoint:
{
   if (!gEvalState.stack.empty())
   {
      gEvalState.stack.back()->code = this;
      gEvalState.stack.back()->ip = ip - 1;
   }
   // The replaced operation is looked up first: the debugger may disarm this
   // line while it holds, and the lookup then finds nothing. Its operands stay
   // as they are whatever the debugger arms or disarms meanwhile.
   instruction = mInternal->breakpointOp(ip - 1);
   if (TelDebugger)
   {
      U32 line, saved;
      lineAtIndex(ip - 1, line, saved);
      TelDebugger->executionStopped(this, line);
   }
   goto* sLabels[instruction];
}

loopCallReturn:
{
   // The end of a call made in this loop: what the end of a run does for a
   // function, then what its caller does with the result. A call made in
   // this loop always pushed a fresh frame of its own.
   if (TelDebugger)
      debuggerPopFrame();
   gEvalState.popFrameInline();
   if (sAborting)
      STR.setStringValue("");
   closeUnfinishedObjects(st);
   const CallRecord& call = sLoopCalls[--sLoopCallTop];
   if (gEvalState.traceOn)
      traceLeaving(call.packageName, call.thisNamespace, call.functionName, STR.getStringValue());
   ip = call.returnIp;
   frame = call.frame;
   // The caller runs code of this block too: a function's or the top level's.
   bool callerInLoop = sLoopCallTop > loopCallBase;
   st = callerInLoop ? &sLoopStates[sLoopCallTop - 1] : &runState;
   bool callerIsFunction = callerInLoop || isFunction;
   curStrings = callerIsFunction ? functionStrings : globalStrings;
   curStringsSize = callerIsFunction ? functionStringsSize : globalStringsSize;
   if (call.typedEntries)
      STR.releaseCall(call.typedEntries);
   else
      takeCallResult();
   gEvalState.thisObject = call.saveThis;
   if (sAborting)
      goto execFinished;
   NEXT();
}

stackFailure:
   // A script that overflows a stack (deep recursion) is stopped as a whole:
   // every nested execution returns at once.
   Con::printError("%s: Script stopped: %s (recursion too deep?).", describePosition(ip - 1), stackError);
   sAborting = true;

execFinished:
   // A stopped script also ends the calls running in this loop.
   if (sLoopCallTop > loopCallBase)
      goto loopCallReturn;
#undef NEXT
#undef INT_PUSH
#undef FLOAT_PUSH
#undef NEED_INT
#undef NEED_FLOAT
#undef NEED_STRING_ROOM
#undef NEED_TYPED_ARG
#undef FORGET_OBJECT_AND_DOCS
#undef CUR_NAMESPACE
#undef CUR_FUNCTION_NAME
   // A value that is a local's own text is copied when the local goes.
   if (freshFrame && TelDebugger)
      TelDebugger->popStackFrame();
   if (pushedFrame)
      gEvalState.popFrame();
   else if (frame == &sNoFrame)
      sNoFrame.runNames = outerNoFrameNames;
   closeUnfinishedObjects(st);
   if (sAborting)
      STR.setStringValue("");
   if (isFunction && gEvalState.traceOn)
      traceLeaving(packageName, thisNamespace, functionName, STR.getStringValue());
   if (!isFunction)
   {
      // Top-level code runs once; its global tables are not needed again.
      platformFree(globalStrings);
      platformFree(globalFloats);
      globalStrings = nullptr;
      globalFloats = nullptr;
      globalStringsSize = 0;
      globalFloatCount = 0;
   }
   setCurrentBlock(saveCodeBlock);
   if (saveCodeBlock && saveCodeBlock->name && saveCodeBlock != this)
      setCurrentFileVariables(saveCodeBlock);

   if (--sExecDepth == 0 && sAborting)
   {
      // Nothing runs any more: start over with empty stacks.
      sAborting = false;
      sIntTop = 0;
      sFloatTop = 0;
      sTypedArgTop = 0;
      STR.reset();
   }
   dropReference();
}

namespace
{
/// Runs operations on float locals and the float stack one after another (a
/// loop test against a constant, `%x = %y op k;`, a counting step with its
/// test, a local read or stored as a float, float constants, arithmetic and
/// comparisons with their jumps), with the code, the position, the frame's
/// slots, the float stack's depth and its top value in registers of its own
/// rather than in the interpreter's large function. Each operation does what
/// its handler in the interpreter does, for locals that are in their slots
/// and hold a number, text or nothing of the interpreter's own kinds; at
/// anything else (another operation, an empty slot, a variable bound to
/// native storage, a full or short float stack, a breakpoint) it stops before
/// that operation and returns its position, so the interpreter runs it the
/// general way. The variable selected last becomes the current variable, as
/// the handlers leave it, and when any was selected the object selection and
/// doc blocks are forgotten, as every selection does: the run may be entered
/// after a comparison's jump, which forgets nothing.
__attribute__((noinline, hot)) U32 runLocalNumberOps(const CodeWord* ops, U32 ip, VariableEntry* const* slots,
                                                     Selection* sel)
{
   using namespace Interp;
   static const void* sNumberLabels[InternalOpCount];
   static bool sLabelsReady = false;
   if (__builtin_expect(!sLabelsReady, 0))
   {
      const void* const local[OpLocalStepJumpLast + 1 - OpLocalCompareConstJump] = {
          &&constJumpEqual,      &&constJumpGreater,         &&constJumpGreaterEqual, &&constJumpLess,
          &&constJumpLessEqual,  &&constJumpNotEqual,        &&arithAdd,              &&arithSubtract,
          &&arithMultiply,       &&arithDivide,              &&storeAdd,              &&storeSubtract,
          &&storeMultiply,       &&storeDivide,              &&stepAddEqual,          &&stepAddGreater,
          &&stepAddGreaterEqual, &&stepAddLess,              &&stepAddLessEqual,      &&stepAddNotEqual,
          &&stepSubtractEqual,   &&stepSubtractGreater,      &&stepSubtractGreaterEqual, &&stepSubtractLess,
          &&stepSubtractLessEqual, &&stepSubtractNotEqual};
      const void* const compares[6] = {&&compareEqual,    &&compareGreater,   &&compareGreaterEqual,
                                       &&compareLess,     &&compareLessEqual, &&compareNotEqual};
      for (const void*& label : sNumberLabels)
         label = &&stop;
      for (U32 i = 0; i < OpLocalStepJumpLast + 1 - OpLocalCompareConstJump; i++)
         sNumberLabels[OpLocalCompareConstJump + i] = local[i];
      for (U32 i = 0; i < 6; i++)
         sNumberLabels[OpCompareJump + i] = compares[i];
      sNumberLabels[OpLoadLocalFloat] = &&loadLocal;
      sNumberLabels[OpStoreLocalFloat] = &&storeLocal;
      sNumberLabels[Compiler::LoadFloat] = &&loadFloat;
      sNumberLabels[Compiler::Add] = &&add;
      sNumberLabels[Compiler::Subtract] = &&subtract;
      sNumberLabels[Compiler::Multiply] = &&multiply;
      sNumberLabels[Compiler::Divide] = &&divide;
      sNumberLabels[Compiler::Negate] = &&negate;
      sNumberLabels[Compiler::Jump] = &&jump;
      sLabelsReady = true;
   }
   static_assert(OpLocalArithConst == OpLocalCompareConstJump + 6 && OpLocalArithConstStore == OpLocalArithConst + 4 &&
                     OpLocalStepJump == OpLocalArithConstStore + 4,
                 "the joined local operations lie side by side");
   VariableEntry* current = nullptr;
   // The operation's first operand.
   const CodeWord* pc = ops + ip + 1;
   // The float stack: its depth, and its top value, which is written back
   // when the run here ends.
   U32 top = sFloatTop;
   F64 tos = sFloatStack[top];
   CodeWord op;

#define NUMBER_NEXT()                                                                                                  \
   do                                                                                                                  \
   {                                                                                                                   \
      op = pc[-1];                                                                                                     \
      if (__builtin_expect(op >= InternalOpCount, 0))                                                                  \
         goto stop;                                                                                                    \
      goto* sNumberLabels[op];                                                                                         \
   } while (0)
   // Where a test's operands (jump when true, target, next) send it: by a
   // branch of its own, so that the next operation's reads do not wait for
   // the test's value.
#define NUMBER_BRANCH(result, at)                                                                                      \
   if ((result) == (pc[at] != 0))                                                                                      \
   {                                                                                                                   \
      pc = ops + U32(pc[(at) + 1]) + 1;                                                                                \
      NUMBER_NEXT();                                                                                                   \
   }                                                                                                                   \
   pc = ops + U32(pc[(at) + 2]) + 1
   // A local read as a number here: in its slot, of the interpreter's kinds.
#define NUMBER_LOCAL(entry, slot)                                                                                      \
   VariableEntry* entry = slots[slot];                                                                                 \
   if (__builtin_expect(!entry || entry->type >= 0, 0))                                                                \
      goto stop;
#define NUMBER_ROOM()                                                                                                  \
   if (__builtin_expect(top >= ValueStackSize - 1, 0))                                                                 \
      goto stop;
#define NUMBER_PUSH(value)                                                                                             \
   do                                                                                                                  \
   {                                                                                                                   \
      sFloatStack[top++] = tos;                                                                                        \
      tos = (value);                                                                                                   \
   } while (0)
#define NUMBER_NEED(count)                                                                                             \
   if (__builtin_expect(top < (count), 0))                                                                             \
      goto stop;

   NUMBER_NEXT();

jump:
   pc = ops + U32(pc[0]) + 1;
   NUMBER_NEXT();

loadLocal:
{
   NUMBER_LOCAL(entry, pc[0]);
   NUMBER_ROOM();
   current = entry;
   NUMBER_PUSH(entry->fval);
   pc += 3;
   NUMBER_NEXT();
}

storeLocal:
{
   NUMBER_NEED(1);
   NUMBER_LOCAL(entry, pc[0]);
   current = entry;
   entry->storeFloat(tos);
   tos = sFloatStack[--top];
   pc += 4;
   NUMBER_NEXT();
}

loadFloat:
   NUMBER_ROOM();
   NUMBER_PUSH(floatOperand(pc[0]));
   pc += 2;
   NUMBER_NEXT();

negate:
   NUMBER_NEED(1);
   tos = -tos;
   pc += 1;
   NUMBER_NEXT();

   // The top value is the left operand, as in the interpreter's handlers.
#define FLOAT_BINARY(name, arithmetic)                                                                                 \
   name:                                                                                                               \
   NUMBER_NEED(2);                                                                                                     \
   tos = tos arithmetic sFloatStack[--top];                                                                            \
   pc += 1;                                                                                                            \
   NUMBER_NEXT();
   FLOAT_BINARY(add, +)
   FLOAT_BINARY(subtract, -)
   FLOAT_BINARY(multiply, *)
   FLOAT_BINARY(divide, /)
#undef FLOAT_BINARY

#define COMPARE_JUMP(name, comparison)                                                                                 \
   compare##name:                                                                                                      \
   {                                                                                                                   \
      NUMBER_NEED(2);                                                                                                  \
      bool result = tos comparison sFloatStack[top - 1];                                                               \
      top -= 2;                                                                                                        \
      tos = sFloatStack[top];                                                                                          \
      if (result == (pc[0] != 0))                                                                                      \
      {                                                                                                                \
         pc = ops + U32(pc[1]) + 1;                                                                                    \
         NUMBER_NEXT();                                                                                                \
      }                                                                                                                \
      pc += 3;                                                                                                         \
      NUMBER_NEXT();                                                                                                   \
   }                                                                                                                   \
   constJump##name:                                                                                                    \
   {                                                                                                                   \
      NUMBER_LOCAL(entry, pc[1]);                                                                                      \
      current = entry;                                                                                                 \
      bool result = entry->fval comparison floatOperand(pc[0]);                                                        \
      NUMBER_BRANCH(result, 2);                                                                                        \
      NUMBER_NEXT();                                                                                                   \
   }
   COMPARE_JUMP(Equal, ==)
   COMPARE_JUMP(Greater, >)
   COMPARE_JUMP(GreaterEqual, >=)
   COMPARE_JUMP(Less, <)
   COMPARE_JUMP(LessEqual, <=)
   COMPARE_JUMP(NotEqual, !=)
#undef COMPARE_JUMP

#define CONST_ARITHMETIC(name, arithmetic)                                                                             \
   arith##name:                                                                                                        \
   {                                                                                                                   \
      NUMBER_LOCAL(entry, pc[1]);                                                                                      \
      NUMBER_ROOM();                                                                                                   \
      current = entry;                                                                                                 \
      NUMBER_PUSH(entry->fval arithmetic floatOperand(pc[0]));                                                         \
      pc = ops + U32(pc[3]) + 1;                                                                                       \
      NUMBER_NEXT();                                                                                                   \
   }                                                                                                                   \
   store##name:                                                                                                        \
   {                                                                                                                   \
      NUMBER_LOCAL(entry, pc[1]);                                                                                      \
      VariableEntry* target = entry;                                                                                   \
      if (pc[3] != pc[1])                                                                                              \
      {                                                                                                                \
         NUMBER_LOCAL(other, pc[3]);                                                                                   \
         target = other;                                                                                               \
      }                                                                                                                \
      target->storeFloat(entry->fval arithmetic floatOperand(pc[0]));                                                  \
      current = target;                                                                                                \
      pc = ops + U32(pc[4]) + 1;                                                                                       \
      NUMBER_NEXT();                                                                                                   \
   }
   CONST_ARITHMETIC(Add, +)
   CONST_ARITHMETIC(Subtract, -)
   CONST_ARITHMETIC(Multiply, *)
   CONST_ARITHMETIC(Divide, /)
#undef CONST_ARITHMETIC

#define STEP_JUMP(name, arithmetic, comparison)                                                                        \
   step##name:                                                                                                         \
   {                                                                                                                   \
      NUMBER_LOCAL(entry, pc[1]);                                                                                      \
      VariableEntry* target = entry;                                                                                   \
      if (pc[3] != pc[1])                                                                                              \
      {                                                                                                                \
         NUMBER_LOCAL(other, pc[3]);                                                                                   \
         target = other;                                                                                               \
      }                                                                                                                \
      VariableEntry* tested = target;                                                                                  \
      if (pc[5] != pc[3])                                                                                              \
      {                                                                                                                \
         NUMBER_LOCAL(other, pc[5]);                                                                                   \
         tested = other;                                                                                               \
      }                                                                                                                \
      target->storeFloat(entry->fval arithmetic floatOperand(pc[0]));                                                  \
      current = tested;                                                                                                \
      bool result = tested->fval comparison floatOperand(pc[4]);                                                       \
      NUMBER_BRANCH(result, 6);                                                                                        \
      NUMBER_NEXT();                                                                                                   \
   }
#define STEP_JUMPS(name, arithmetic)                                                                                   \
   STEP_JUMP(name##Equal, arithmetic, ==)                                                                              \
   STEP_JUMP(name##Greater, arithmetic, >)                                                                             \
   STEP_JUMP(name##GreaterEqual, arithmetic, >=)                                                                       \
   STEP_JUMP(name##Less, arithmetic, <)                                                                                \
   STEP_JUMP(name##LessEqual, arithmetic, <=)                                                                          \
   STEP_JUMP(name##NotEqual, arithmetic, !=)
   STEP_JUMPS(Add, +)
   STEP_JUMPS(Subtract, -)
#undef STEP_JUMPS
#undef STEP_JUMP
#undef NUMBER_NEED
#undef NUMBER_PUSH
#undef NUMBER_ROOM
#undef NUMBER_LOCAL
#undef NUMBER_BRANCH
#undef NUMBER_NEXT

stop:
   sFloatStack[top] = tos;
   sFloatTop = top;
   if (current)
   {
      gEvalState.currentVariable = current;
      *sel = {};
   }
   return U32(pc - ops) - 1;
}
} // namespace
