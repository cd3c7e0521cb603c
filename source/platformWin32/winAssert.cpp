// The assert object's boxes, shown through the platform's message box.
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platformWin32/winapi/messageBox.h"

bool PlatformAssert::displayMessageBox(const char* title, const char* message, bool retry)
{
   // Only the Retry button gives true; the plain OK box below always ends in false.
   if (retry)
      return winapi::messageBox(title, message, winapi::MbRetryCancel) == winapi::IdRetry;
   winapi::messageBox(title, message, winapi::MbOk);
   return false;
}

bool PlatformAssert::askAboutDebugger(const char* message)
{
   // The question is put once per object. Later calls return the stored answer without showing
   // their message, so both fields must be set together, as at the end of this method.
   if (askedAboutDebugger)
      return useDebugger;
   char text[1024];
   platformSprintf(text, sizeof(text),
                   "Corvid has encountered an assertion with message\n\n%s\n\nWould you like to use the debugger? If "
                   "you cancel, you won't be asked again until you restart Corvid.",
                   message);
   useDebugger = winapi::messageBox("Use debugger?", text, winapi::MbOkCancel) == winapi::IdOk;
   askedAboutDebugger = true;
   return useDebugger;
}
