#pragma once
// Static registration records of native console functions and methods. Each
// record is a static object; Con::init binds them all into their namespaces.
//
// Precedence of two records naming one function in one namespace is decided
// by their source file name (byte order) and then by their order within that
// file: the earlier record wins. Link order plays no part.
#include "console/console.h"

class ConsoleRegistration
{
 public:
   StringCallback sc;
   IntCallback ic;
   FloatCallback fc;
   VoidCallback vc;
   BoolCallback bc;
   bool group;
   bool overload;
   bool ns;
   S32 mina;
   S32 maxa;
   const char* usage;
   const char* funcName;
   const char* className;
   bool toolOnly;
   ConsoleRegistration* next;
   const char* sourceFile;
   U32 sequence;

   static ConsoleRegistration* first;

   ConsoleRegistration(const char* className, const char* funcName, StringCallback cb, const char* usage, S32 minArgs,
                       S32 maxArgs, bool toolOnly = false, const char* file = __builtin_FILE());
   ConsoleRegistration(const char* className, const char* funcName, IntCallback cb, const char* usage, S32 minArgs,
                       S32 maxArgs, bool toolOnly = false, const char* file = __builtin_FILE());
   ConsoleRegistration(const char* className, const char* funcName, FloatCallback cb, const char* usage, S32 minArgs,
                       S32 maxArgs, bool toolOnly = false, const char* file = __builtin_FILE());
   ConsoleRegistration(const char* className, const char* funcName, VoidCallback cb, const char* usage, S32 minArgs,
                       S32 maxArgs, bool toolOnly = false, const char* file = __builtin_FILE());
   ConsoleRegistration(const char* className, const char* funcName, BoolCallback cb, const char* usage, S32 minArgs,
                       S32 maxArgs, bool toolOnly = false, const char* file = __builtin_FILE());

   enum MarkerKind
   {
      GroupMarker,
      NamespaceUsage
   };
   /// A group marker (name is the group) or a namespace usage text (name unused).
   ConsoleRegistration(MarkerKind kind, const char* className, const char* name, const char* usage,
                       const char* file = __builtin_FILE());

   void init(const char* className, const char* funcName, const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly,
             const char* file);

   /// Binds every record into its namespace (called once by Con::init).
   static void bindAll();
};

// Registration helpers. The body sees `argc` and `argv` (and `object` for
// methods); arguments are only valid until the body runs script, so a body
// that calls script first copies them: `ConsoleArgs args(argc, argv);`.
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usageText)                                                 \
   static returnType cf_##name(SimObject*, S32, const char**);                                                         \
   static ConsoleRegistration gcr_##name(nullptr, #name, cf_##name, usageText, minArgs, maxArgs);                      \
   static returnType cf_##name([[maybe_unused]] SimObject* object, [[maybe_unused]] S32 argc,                          \
                               [[maybe_unused]] const char** argv)

#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usageText)                                        \
   static inline returnType cm_##className##_##name(className*, S32, const char**);                                    \
   static returnType cmc_##className##_##name(SimObject* object, S32 argc, const char** argv)                          \
   {                                                                                                                   \
      return cm_##className##_##name(static_cast<className*>(object), argc, argv);                                     \
   }                                                                                                                   \
   static ConsoleRegistration gcr_##className##_##name(#className, #name, cmc_##className##_##name, usageText,         \
                                                       minArgs, maxArgs);                                              \
   static inline returnType cm_##className##_##name([[maybe_unused]] className* object, [[maybe_unused]] S32 argc,     \
                                                    [[maybe_unused]] const char** argv)
