// The bytecode interpreter: runs the code words of a code block with three
// value stacks (64-bit integers, 64-bit floats and the string stack).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/fileSystemFunctions.h"
#include "console/interpreterFormat.h"
#include "console/interpreterObjects.h"
#include "console/scanner.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "platform/platform.h"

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
   const char* source = prevObject && prevField ? readField(prevObject, prevField, sPrevFieldArray)
                                                : gStringStack.getStringValue();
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

void traceEntering(StringTableEntry package, Namespace* ns, StringTableEntry functionName, U32 bound,
                   const char** argv)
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
   StringStack& STR = gStringStack;
   addReference();
   STR.clearFunctionOffset();
   sExecDepth++;

   const char* curStrings;
   U32 curStringsSize;
   const F64* curFloats;
   bool pushedFrame = false;

   if (argv)
   {
      U32 paramCount = U32(code[ip + 5]);
      U32 bound = argc > 0 ? argc - 1 : 0;
      if (bound > paramCount)
         bound = paramCount;
      if (gEvalState.traceOn)
         traceEntering(packageName, thisNamespace, functionName, bound, argv);
      gEvalState.pushFrame(functionName, thisNamespace);
      pushedFrame = true;
      for (U32 i = 0; i < bound; i++)
      {
         gEvalState.selectVariableCreate(identAt(code, ip + 6 + i));
         gEvalState.setStringVariable(argv[i + 1]);
      }
      ip += paramCount + 6;
      curStrings = functionStrings;
      curStringsSize = functionStringsSize;
      curFloats = functionFloats;
   }
   else
   {
      curStrings = globalStrings;
      curStringsSize = globalStringsSize;
      curFloats = globalFloats;
      if (setFrame < 0)
      {
         gEvalState.pushFrame(nullptr, nullptr);
         pushedFrame = true;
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
   }

   CodeBlock* saveCodeBlock = getCurrentBlock();
   setCurrentBlock(this);
   if (name && saveCodeBlock != this)
      setCurrentFileVariables(this);

   // Per-execution state of object and field access.
   SimObject* curObject = nullptr;
   SimObject* saveObject = nullptr;
   StringTableEntry curField = nullptr;
   StringTableEntry prevField = nullptr;
   SimObject* curNewObject = nullptr;
   // The object of a `new` between its creation and its registration: a
   // script stopped in between frees it (nothing else knows it).
   SimObject* unregisteredNewObject = nullptr;
   U32 failJump = 0;
   const char* curFNDocBlock = nullptr;
   const char* curNSDocBlock = nullptr;
   char nsDocClassName[DocClassNameSize];
   nsDocClassName[0] = 0;

   const char* stackError = nullptr;
   CodeWord instruction;

#define INT_PUSH(value)                                                                                             \
   do                                                                                                               \
   {                                                                                                                \
      if (__builtin_expect(sIntTop >= ValueStackSize - 1, 0))                                                       \
      {                                                                                                             \
         stackError = "integer stack overflow";                                                                    \
         goto stackFailure;                                                                                         \
      }                                                                                                             \
      sIntStack[++sIntTop] = (value);                                                                               \
   } while (0)
#define FLOAT_PUSH(value)                                                                                           \
   do                                                                                                               \
   {                                                                                                                \
      if (__builtin_expect(sFloatTop >= ValueStackSize - 1, 0))                                                     \
      {                                                                                                             \
         stackError = "float stack overflow";                                                                      \
         goto stackFailure;                                                                                         \
      }                                                                                                             \
      sFloatStack[++sFloatTop] = (value);                                                                           \
   } while (0)
   // Damaged code could pop more than it pushed: refuse it rather than read
   // outside the stacks.
#define NEED_INT(count)                                                                                             \
   if (__builtin_expect(sIntTop < (count), 0))                                                                      \
   {                                                                                                                \
      stackError = "integer stack underflow";                                                                      \
      goto stackFailure;                                                                                            \
   }
#define NEED_FLOAT(count)                                                                                           \
   if (__builtin_expect(sFloatTop < (count), 0))                                                                    \
   {                                                                                                                \
      stackError = "float stack underflow";                                                                        \
      goto stackFailure;                                                                                            \
   }
#define NEED_STRING_ROOM(count)                                                                                     \
   if (__builtin_expect(!STR.hasRoom(count), 0))                                                                    \
   {                                                                                                                \
      stackError = "string stack overflow";                                                                        \
      goto stackFailure;                                                                                            \
   }

   for (;;)
   {
      instruction = code[ip++];
   dispatch:
      switch (instruction)
      {
      case DeclareFunction:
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
            ns->addFunction(fnName, this, hasBody ? ip : 0, curFNDocBlock ? copyText(curFNDocBlock) : nullptr);
            if (curNSDocBlock && ns->mName && ns->mName == StringTable_insert(nsDocClassName))
            {
               ns->mUsage = copyText(curNSDocBlock);
               curNSDocBlock = nullptr;
            }
            Namespace::relinkPackages();
            curFNDocBlock = nullptr;
         }
         ip = U32(code[ip + 4]);
         break;
      }

      case CreateObject:
      {
         StringTableEntry objParent = identAt(code, ip);
         bool isDataBlock = code[ip + 1] != 0;
         bool isInternal = code[ip + 2] != 0;
         bool isMessage = code[ip + 3] != 0;
         failJump = U32(code[ip + 4]);
         if (noCalls)
         {
            STR.popFrame();
            ip = failJump;
            break;
         }
         U32 createArgc;
         const char** createArgv;
         STR.getArgcArgv(nullptr, &createArgc, &createArgv, true);
         curNewObject = nullptr;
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
                  break;
               }
               curNewObject = existing;
               ip += 5;
               break;
            }
         }

         ConsoleObject* object = AbstractClassRep::createByClassName(className.c_str());
         if (!object)
         {
            Con::printError("%s: Unable to instantiate non-conobject class %s.", describePosition(ip - 1),
                            className.c_str());
            ip = failJump;
            break;
         }
         SimObject* simObject = hooks.toSimObject ? hooks.toSimObject(object) : nullptr;
         if (isDataBlock && !isMember(simObject, "SimDataBlock"))
         {
            Con::printError("%s: Unable to instantiate non-datablock class %s.", describePosition(ip - 1),
                            className.c_str());
            delete object;
            ip = failJump;
            break;
         }
         if (!simObject)
         {
            Con::printError("%s: Unable to instantiate non-SimObject class %s.", describePosition(ip - 1),
                            className.c_str());
            delete object;
            ip = failJump;
            break;
         }
         if (isDataBlock && hooks.assignDatablockId && !hooks.assignDatablockId(simObject))
         {
            delete object;
            ip = failJump;
            break;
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
               Con::printError("%s: Unable to find parent object %s for %s.", describePosition(ip - 1), objParent,
                               className.c_str());
         }

         if (!newName.empty())
         {
            if (isMessage)
            {
               if (!isMember(simObject, "Message"))
               {
                  Con::printError("%s: Attempting to use newmsg on non-message type %s", describePosition(ip - 1),
                                  className.c_str());
                  delete object;
                  ip = failJump;
                  break;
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
                            ? hooks.processArguments(simObject, createArgc > 3 ? S32(createArgc) - 3 : 0,
                                                     createArgv + 3)
                            : createArgc <= 3;
         if (!accepted)
         {
            delete object;
            ip = failJump;
            break;
         }
         if (!isDataBlock && hooks.openFields)
            hooks.openFields(simObject);
         curNewObject = simObject;
         unregisteredNewObject = simObject;
         ip += 5;
         break;
      }

      case AddObject:
      {
         bool placeAtRoot = code[ip++] != 0;
         curFNDocBlock = nullptr;
         curNSDocBlock = nullptr;
         InterpreterObjectHooks& hooks = objectTable();
         SimObject* object = curNewObject;
         unregisteredNewObject = nullptr;
         if (!object)
         {
            ip = failJump;
            break;
         }
         bool isMessage = isMember(object, "Message");
         if (!(hooks.isAdded && hooks.isAdded(object)))
         {
            bool registered = false;
            if (isMessage)
            {
               S32 id = hooks.getNextMessageID ? hooks.getNextMessageID() : -1;
               if (id == -1)
                  Con::printError("%s: No more object IDs available for messages", describePosition(ip - 2));
               else
                  registered = hooks.addToSimWithId && hooks.addToSimWithId(object, U32(id));
            }
            else
               registered = hooks.addToSim && hooks.addToSim(object);
            if (!registered)
            {
               Con::printWarning("%s: Register object failed for object %s of class %s.", describePosition(ip - 2),
                                 objectName(object), objectClassName(object));
               if (hooks.destroy)
                  hooks.destroy(object);
               curNewObject = nullptr;
               ip = failJump;
               break;
            }
         }

         if (isMember(object, "SimDataBlock") && hooks.preload)
         {
            char errorBuffer[256];
            errorBuffer[0] = 0;
            if (!hooks.preload(object, true, errorBuffer))
            {
               errorBuffer[sizeof(errorBuffer) - 1] = 0;
               Con::printError("%s: preload failed for %s: %s.", describePosition(ip - 2), objectName(object),
                               errorBuffer);
               if (hooks.deleteFromSim)
                  hooks.deleteFromSim(object);
               curNewObject = nullptr;
               ip = failJump;
               break;
            }
         }

         NEED_INT(1);
         S64 enclosingId = sIntStack[sIntTop];
         if (!(placeAtRoot && hooks.getGroup && hooks.getGroup(object)))
         {
            SimObject* root = hooks.getRootGroup ? hooks.getRootGroup() : nullptr;
            SimObject* instant = findObject(Con::getVariable("$instantGroup"));
            SimObject* defaultGroup = isMember(instant, "SimGroup") ? instant : root;
            SimObject* group = root;
            if (isMessage)
               group = root;
            else if (placeAtRoot)
               group = defaultGroup;
            else
            {
               char idText[32];
               std::snprintf(idText, sizeof(idText), "%lld", static_cast<long long>(enclosingId));
               SimObject* enclosing = enclosingId ? findObject(idText) : nullptr;
               if (isMember(enclosing, "SimGroup"))
                  group = enclosing;
               else if (isMember(enclosing, "SimComponent"))
               {
                  group = defaultGroup;
                  if (isMember(object, "SimComponent") &&
                      !(hooks.addComponent && hooks.addComponent(enclosing, object)))
                  {
                     const char* componentName = objectName(object);
                     char componentId[16];
                     std::snprintf(componentId, sizeof(componentId), "%u", objectId(object));
                     Con::printError("%s: Unable to add component %s, template not loaded?", describePosition(ip - 2),
                                     componentName[0] ? componentName : componentId);
                  }
               }
               else if (isMember(enclosing, "SimSet"))
               {
                  if (root && hooks.addToSet)
                     hooks.addToSet(root, object);
                  group = enclosing;
               }
            }
            if (group && hooks.addToSet)
               hooks.addToSet(group, object);
         }

         S64 id = S64(objectId(object));
         if (placeAtRoot)
            sIntStack[sIntTop] = id;
         else
            INT_PUSH(id);
         break;
      }

      case EndObject:
         if (!code[ip++])
         {
            NEED_INT(1);
            sIntTop--;
         }
         break;

      case JumpIfFloatZero:
         NEED_FLOAT(1);
         if (sFloatStack[sFloatTop--] == 0)
            ip = U32(code[ip]);
         else
            ip++;
         break;

      case JumpIfIntZero:
         NEED_INT(1);
         if (sIntStack[sIntTop--] == 0)
            ip = U32(code[ip]);
         else
            ip++;
         break;

      case JumpIfFloatNonZero:
         NEED_FLOAT(1);
         if (sFloatStack[sFloatTop--] != 0)
            ip = U32(code[ip]);
         else
            ip++;
         break;

      case JumpIfIntNonZero:
         NEED_INT(1);
         if (sIntStack[sIntTop--] != 0)
            ip = U32(code[ip]);
         else
            ip++;
         break;

      case JumpIfZeroKeep:
         NEED_INT(1);
         if (sIntStack[sIntTop] == 0)
            ip = U32(code[ip]);
         else
         {
            sIntTop--;
            ip++;
         }
         break;

      case JumpIfNonZeroKeep:
         NEED_INT(1);
         if (sIntStack[sIntTop] != 0)
            ip = U32(code[ip]);
         else
         {
            sIntTop--;
            ip++;
         }
         break;

      case Jump:
         ip = U32(code[ip]);
         break;

      case Return:
         goto execFinished;

#define FLOAT_COMPARE(op)                                                                                           \
   {                                                                                                                \
      NEED_FLOAT(2);                                                                                                \
      bool result = sFloatStack[sFloatTop] op sFloatStack[sFloatTop - 1];                                           \
      sFloatTop -= 2;                                                                                               \
      INT_PUSH(result ? 1 : 0);                                                                                     \
      break;                                                                                                        \
   }
      case CompareEqual:
         FLOAT_COMPARE(==)
      case CompareGreater:
         FLOAT_COMPARE(>)
      case CompareGreaterEqual:
         FLOAT_COMPARE(>=)
      case CompareLess:
         FLOAT_COMPARE(<)
      case CompareLessEqual:
         FLOAT_COMPARE(<=)
      case CompareNotEqual:
         FLOAT_COMPARE(!=)
#undef FLOAT_COMPARE

#define INT_BINARY(expression)                                                                                      \
   {                                                                                                                \
      NEED_INT(2);                                                                                                  \
      S64 top = sIntStack[sIntTop];                                                                                 \
      S64 below = sIntStack[sIntTop - 1];                                                                           \
      sIntStack[--sIntTop] = (expression);                                                                          \
      break;                                                                                                        \
   }
      case BitXor:
         INT_BINARY(top ^ below)
      case Modulo:
         // A zero divisor gives 0, and so does -1: the remainder is 0, and the
         // machine instruction would trap on the most negative value.
         INT_BINARY((below == 0 || below == -1) ? 0 : top % below)
      case BitAnd:
         INT_BINARY(top & below)
      case BitOr:
         INT_BINARY(top | below)
      case ShiftRight:
         INT_BINARY((below & 0xFF) >= 64 ? (top < 0 ? -1 : 0) : (top >> (below & 0xFF)))
      case ShiftLeft:
         INT_BINARY((below & 0xFF) >= 64 ? 0 : S64(U64(top) << (below & 0xFF)))
      case LogicalAnd:
         INT_BINARY((top && below) ? 1 : 0)
      case LogicalOr:
         INT_BINARY((top || below) ? 1 : 0)
#undef INT_BINARY

      case LogicalNot:
         NEED_INT(1);
         sIntStack[sIntTop] = sIntStack[sIntTop] == 0 ? 1 : 0;
         break;

      case LogicalNotFloat:
      {
         NEED_FLOAT(1);
         bool isZero = sFloatStack[sFloatTop--] == 0;
         INT_PUSH(isZero ? 1 : 0);
         break;
      }

      case BitNot:
         NEED_INT(1);
         sIntStack[sIntTop] = ~sIntStack[sIntTop];
         break;

#define FLOAT_BINARY(op)                                                                                            \
   {                                                                                                                \
      NEED_FLOAT(2);                                                                                                \
      sFloatStack[sFloatTop - 1] = sFloatStack[sFloatTop] op sFloatStack[sFloatTop - 1];                            \
      sFloatTop--;                                                                                                  \
      break;                                                                                                        \
   }
      case Add:
         FLOAT_BINARY(+)
      case Subtract:
         FLOAT_BINARY(-)
      case Multiply:
         FLOAT_BINARY(*)
      case Divide:
         FLOAT_BINARY(/)
#undef FLOAT_BINARY

      case Negate:
         NEED_FLOAT(1);
         sFloatStack[sFloatTop] = -sFloatStack[sFloatTop];
         break;

      case SelectVariable:
         curObject = nullptr;
         saveObject = nullptr;
         prevField = nullptr;
         gEvalState.selectVariable(identAt(code, ip++));
         curFNDocBlock = nullptr;
         curNSDocBlock = nullptr;
         break;

      case SelectVariableCreate:
         curObject = nullptr;
         saveObject = nullptr;
         prevField = nullptr;
         gEvalState.selectVariableCreate(identAt(code, ip++));
         curFNDocBlock = nullptr;
         curNSDocBlock = nullptr;
         break;

      case SelectArrayVariable:
         curObject = nullptr;
         saveObject = nullptr;
         prevField = nullptr;
         gEvalState.selectVariable(STR.getSTValue());
         curFNDocBlock = nullptr;
         curNSDocBlock = nullptr;
         break;

      case SelectArrayVariableCreate:
         curObject = nullptr;
         saveObject = nullptr;
         prevField = nullptr;
         gEvalState.selectVariableCreate(STR.getSTValue());
         curFNDocBlock = nullptr;
         curNSDocBlock = nullptr;
         break;

      case LoadVariableInt:
         INT_PUSH(S64(gEvalState.getIntVariable()));
         break;

      case LoadVariableFloat:
         FLOAT_PUSH(F64(gEvalState.getFloatVariable()));
         break;

      case LoadVariableString:
         STR.setStringValue(gEvalState.getStringVariable());
         break;

      case StoreVariableInt:
         NEED_INT(1);
         gEvalState.setIntVariable(S32(sIntStack[sIntTop]));
         break;

      case StoreVariableFloat:
         NEED_FLOAT(1);
         gEvalState.setFloatVariable(F32(sFloatStack[sFloatTop]));
         break;

      case StoreVariableString:
         gEvalState.setStringVariable(STR.getStringValue());
         break;

      case SelectObject:
      {
         saveObject = curObject;
         const char* text = STR.getStringValue();
         // A text with a blank (a vector of numbers) never names an object.
         curObject = platformStrchr(text, ' ') ? nullptr : findObject(text);
         break;
      }

      case SelectNewObject:
         curObject = curNewObject;
         break;

      case SelectInternalObject:
      {
         bool recursive = code[ip++] != 0;
         S64 childId = 0;
         if (curObject)
         {
            if (isMember(curObject, "SimGroup"))
            {
               InterpreterObjectHooks& hooks = objectTable();
               SimObject* child = hooks.findObjectByInternalName
                                     ? hooks.findObjectByInternalName(curObject, STR.getSTValue(), recursive)
                                     : nullptr;
               childId = S64(objectId(child));
            }
            else
               Con::printError("%s: Attempt to use -> on non-group %s of class %s.", describePosition(ip - 2),
                               objectName(curObject), objectClassName(curObject));
         }
         INT_PUSH(childId);
         break;
      }

      case SelectField:
         prevField = curField;
         platformStrcpy(sPrevFieldArray, sCurFieldArray);
         curField = identAt(code, ip++);
         sCurFieldArray[0] = 0;
         break;

      case SelectFieldArray:
         copyFieldArray(sCurFieldArray, STR.getStringValue());
         break;

      case LoadFieldInt:
         if (curObject)
            // Field texts are read as unsigned 32-bit numbers.
            INT_PUSH(S64(U32(platformAtoi(readField(curObject, curField, sCurFieldArray)))));
         else
         {
            loadComponent(saveObject, prevField, curField);
            INT_PUSH(S64(STR.getIntValue()));
         }
         break;

      case LoadFieldFloat:
         if (curObject)
            FLOAT_PUSH(std::strtod(readField(curObject, curField, sCurFieldArray), nullptr));
         else
         {
            loadComponent(saveObject, prevField, curField);
            FLOAT_PUSH(STR.getFloatValue());
         }
         break;

      case LoadFieldString:
         if (curObject)
            STR.setStringValue(readField(curObject, curField, sCurFieldArray));
         else
            loadComponent(saveObject, prevField, curField);
         break;

      case StoreFieldInt:
         NEED_INT(1);
         STR.setIntValue(S32(sIntStack[sIntTop]));
         goto storeField;

      case StoreFieldFloat:
         NEED_FLOAT(1);
         STR.setFloatValue(sFloatStack[sFloatTop]);
         goto storeField;

      case StoreFieldString:
      storeField:
         if (curObject)
            writeField(curObject, curField, sCurFieldArray, STR.getStringValue());
         else
         {
            storeComponent(saveObject, prevField, curField);
            saveObject = nullptr;
         }
         break;

      case StringToInt:
         INT_PUSH(S64(U32(STR.getIntValue())));
         break;

      case StringToFloat:
         FLOAT_PUSH(STR.getFloatValue());
         break;

      case StringToNone:
         break;

      case FloatToInt:
      {
         NEED_FLOAT(1);
         S64 value = Interp::floatToInt(sFloatStack[sFloatTop--]);
         INT_PUSH(value);
         break;
      }

      case FloatToString:
         NEED_FLOAT(1);
         STR.setFloatValue(sFloatStack[sFloatTop--]);
         break;

      case FloatToNone:
         NEED_FLOAT(1);
         sFloatTop--;
         break;

      case IntToFloat:
      {
         NEED_INT(1);
         F64 value = F64(sIntStack[sIntTop--]);
         FLOAT_PUSH(value);
         break;
      }

      case IntToString:
         NEED_INT(1);
         STR.setIntValue(S32(sIntStack[sIntTop--]));
         break;

      case IntToNone:
         NEED_INT(1);
         sIntTop--;
         break;

      case LoadInt:
         INT_PUSH(S64(U32(code[ip++])));
         break;

      case LoadFloat:
         FLOAT_PUSH(curFloats[code[ip++]]);
         break;

      case LoadTaggedString:
      {
         code[ip - 1] = LoadString;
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
         break;
      }

      case LoadString:
         STR.setStringValue(curStrings + code[ip++]);
         break;

      case LoadDocBlock:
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
               curNSDocBlock = "";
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
               curNSDocBlock = *end ? end + 1 : "";
            }
         }
         else
            curFNDocBlock = text;
         break;
      }

      case LoadIdent:
         STR.setStringValue(identAt(code, ip++));
         break;

      case CallResolve:
      case Call:
      {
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
         if (instruction == CallResolve)
         {
            StringTableEntry fnNamespace = identAt(code, callIp + 2);
            searched = Namespace::find(fnNamespace, nullptr);
            entry = searched->lookup(fnName);
            if (!entry)
            {
               Con::printWarning("%s: Unable to find function %s%s%s", describePosition(callIp),
                                 fnNamespace ? fnNamespace : "", fnNamespace ? "::" : "", fnName);
               STR.popFrame();
               break;
            }
            // Bind the call site to the entry found.
            code[callIp] = Call;
            code[callIp + 2] = CodeWord(reinterpret_cast<std::uintptr_t>(entry));
         }

         U32 callArgc;
         const char** callArgv;
         STR.getArgcArgv(fnName, &callArgc, &callArgv);

         SimObject* saveThis = gEvalState.thisObject;
         S32 routing = 0;
         if (callType == 0)
            entry = reinterpret_cast<NamespaceEntry*>(code[callIp + 2]);
         else if (callType == 1)
         {
            SimObject* object = callArgc > 1 ? findObject(callArgv[1]) : nullptr;
            gEvalState.thisObject = object;
            if (!object)
            {
               Con::printWarning("%s: Unable to find object: '%s' attempting to call function '%s'",
                                 describePosition(callIp), callArgc > 1 ? callArgv[1] : "", fnName);
               STR.popFrame();
               gEvalState.thisObject = saveThis;
               break;
            }
            InterpreterObjectHooks& hooks = objectTable();
            if (hooks.routesConsoleMethod && hooks.routesConsoleMethod(object, fnName, routing) && routing == -2 &&
                hooks.callComponentMethod)
            {
               STR.enterNativeCall();
               // The object's parts may delete it: then its own method is not looked for.
               if (!hooks.callComponentMethod(object, S32(callArgc), callArgv))
                  object = nullptr;
               STR.leaveNativeCall();
               if (sAborting)
               {
                  gEvalState.thisObject = saveThis;
                  goto execFinished;
               }
            }
            ConsoleSimHooks& sim = Con::simHooks();
            searched = object && sim.getNamespace ? sim.getNamespace(object) : nullptr;
            entry = searched ? searched->lookup(fnName) : nullptr;
         }
         else
         {
            searched = thisNamespace ? thisNamespace->mParent : nullptr;
            entry = searched ? searched->lookup(fnName) : nullptr;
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
            break;
         }

         if (entry->mType == NamespaceEntry::ScriptFunctionType)
         {
            const char* result = "";
            if (entry->mFunctionOffset && entry->mCode)
               result = entry->mCode->execute(entry->mFunctionOffset, fnName, entry->mNamespace, callArgc, callArgv,
                                              false, entry->mPackage, -1);
            STR.popFrame();
            STR.setStringValue(result);
            gEvalState.thisObject = saveThis;
            if (sAborting)
               goto execFinished;
            break;
         }

         const char* nsName = callType != 0 && searched && searched->mName ? searched->mName : "";
         if (entry->mToolOnly && !Con::isCurrentScriptToolScript())
         {
            Con::printTypedError(Con::Script,
                                 "%s: %s::%s - attempting to call tools only function from outside of tools.",
                                 describePosition(callIp), nsName, fnName);
            STR.popFrame();
            gEvalState.thisObject = saveThis;
            break;
         }
         if ((entry->mMinArgs && S32(callArgc) < entry->mMinArgs) ||
             (entry->mMaxArgs && S32(callArgc) > entry->mMaxArgs))
         {
            Con::printTypedWarning(Con::Script, "%s: %s::%s - wrong number of arguments.", describePosition(callIp),
                                   nsName, fnName);
            Con::printTypedWarning(Con::Script, "%s: usage: %s", describePosition(callIp),
                                   entry->mUsage ? entry->mUsage : "");
            STR.popFrame();
            gEvalState.thisObject = saveThis;
            break;
         }

         SimObject* thisObject = gEvalState.thisObject;
         // The callback may run script, which collects other argument lists:
         // give it a vector of its own.
         const char* nativeArgv[StringStack::MaxArgs + 1];
         for (U32 i = 0; i < callArgc; i++)
            nativeArgv[i] = callArgv[i];
         callArgv = nativeArgv;
         STR.enterNativeCall();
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
            if (next == StringToInt)
            {
               ip++;
               INT_PUSH(isFloat ? Interp::floatToInt(floatResult) : intResult);
            }
            else if (next == StringToFloat)
            {
               ip++;
               FLOAT_PUSH(isFloat ? floatResult : F64(intResult));
            }
            else if (next == StringToNone)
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
            if (code[ip] != StringToNone)
               Con::printWarning("%s: Call to %s in %s uses result of void function call.", describePosition(callIp),
                                 fnName, functionName ? functionName : (name ? name : ""));
            STR.setStringValue("");
            break;
         default:
            STR.popFrame();
            STR.setStringValue("");
            break;
         }
         STR.leaveNativeCall();
         gEvalState.thisObject = saveThis;
         if (sAborting)
            goto execFinished;
         break;
      }

      case StringAdvance:
         NEED_STRING_ROOM(1);
         STR.advance();
         break;

      case StringAdvanceChar:
         NEED_STRING_ROOM(1);
         STR.advanceChar(char(code[ip++]));
         break;

      case StringAdvanceComma:
         NEED_STRING_ROOM(1);
         STR.advanceChar('_');
         break;

      case StringAdvanceNul:
      case PushArgument:
         NEED_STRING_ROOM(1);
         STR.push();
         break;

      case StringRewind:
         STR.rewind();
         break;

      case StringRewindTerminate:
         STR.rewindTerminate();
         break;

      case StringCompare:
      {
         bool equal = STR.compare();
         INT_PUSH(equal ? 1 : 0);
         break;
      }

      case PushFrame:
         NEED_STRING_ROOM(2);
         STR.pushFrame();
         break;

      case Breakpoint:
      {
         if (!gEvalState.stack.empty())
         {
            gEvalState.stack.back()->code = this;
            gEvalState.stack.back()->ip = ip - 1;
         }
         U32 line, saved;
         lineAtIndex(ip - 1, line, saved);
         instruction = saved;
         goto dispatch;
      }

      default:
         goto execFinished;
      }
   }

stackFailure:
   // A script that overflows a stack (deep recursion) is stopped as a whole:
   // every nested execution returns at once.
   Con::printError("%s: Script stopped: %s (recursion too deep?).", describePosition(ip - 1), stackError);
   sAborting = true;

execFinished:
#undef INT_PUSH
#undef FLOAT_PUSH
#undef NEED_INT
#undef NEED_FLOAT
#undef NEED_STRING_ROOM
   if (pushedFrame)
      gEvalState.popFrame();
   if (sAborting && unregisteredNewObject && objectTable().destroy)
      objectTable().destroy(unregisteredNewObject);
   if (sAborting)
      STR.setStringValue("");
   if (argv && gEvalState.traceOn)
      traceLeaving(packageName, thisNamespace, functionName, STR.getStringValue());
   if (!argv)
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
      STR.reset();
   }
   const char* result = STR.getStringValue();
   dropReference();
   return result;
}
