#pragma once
// Broken invariants are reported through the platform assert by severity. A
// warning never ends the program; a fatal assert does, after its box, unless
// the user chooses to go on or a debugger takes over.
#include <atomic>

#include "platform/types.h"

class PlatformAssert
{
 public:
   enum Type
   {
      Unknown = 0,  ///< untyped
      FatalISV = 1, ///< fatal, meant for the program's users (installation or data fault)
      Fatal = 2,    ///< fatal programming error
      Warning = 3,
   };

 protected:
   std::atomic<bool> processing{false};
   static bool askedAboutDebugger;
   static bool useDebugger;

   /// With retry, a Retry/Cancel box (true for Retry); otherwise an OK box and false.
   virtual bool displayMessageBox(const char* title, const char* message, bool retry);
   /// Reports one assert; true tells the caller to break into the debugger.
   virtual bool processAssert(Type type, const char* file, U32 line, const char* message);
   /// Asks once per run whether to use the debugger and remembers the answer.
   bool askAboutDebugger(const char* message);

 public:
   PlatformAssert() = default;
   virtual ~PlatformAssert() = default;

   /// Makes the given object (or a new one) the global assert object, unless one exists.
   static void create(PlatformAssert* newAssert = nullptr);
   static void destroy();
   /// Reports an assert; true tells the caller to break into the debugger.
   static bool raise(Type type, const char* file, U32 line, const char* message);
   /// Raises the assert and acts on the answer: breaks into an attached debugger,
   /// or ends the program with exit code 1 when a fatal assert asks for the
   /// debugger and none is attached. Returns when the program goes on.
   static void report(Type type, const char* file, U32 line, const char* message);
   static bool isProcessing();
   static const char* typeName(Type type);
};

/// Fatal programming error: the condition must hold.
#define AssertFatal(condition, message)                                                                                \
   do                                                                                                                  \
   {                                                                                                                   \
      if (!(condition))                                                                                                \
         PlatformAssert::report(PlatformAssert::Fatal, __FILE__, __LINE__, message);                                   \
   } while (0)

/// Fatal fault of the installation or data, reported to the program's user.
#define AssertISV(condition, message)                                                                                  \
   do                                                                                                                  \
   {                                                                                                                   \
      if (!(condition))                                                                                                \
         PlatformAssert::report(PlatformAssert::FatalISV, __FILE__, __LINE__, message);                                \
   } while (0)

/// Warning: reported, and the program goes on.
#define AssertWarn(condition, message)                                                                                 \
   do                                                                                                                  \
   {                                                                                                                   \
      if (!(condition))                                                                                                \
         PlatformAssert::report(PlatformAssert::Warning, __FILE__, __LINE__, message);                                 \
   } while (0)
