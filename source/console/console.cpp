// Bootstrap console: output to standard output and a plain table of global
// variables. The full console replaces this file.
#include "console/console.h"

#include <cstdio>
#include <map>
#include <string>

#include "platform/platform.h"

namespace
{
std::map<std::string, std::string>& globals()
{
   static std::map<std::string, std::string> table;
   return table;
}

std::string globalKey(const char* name)
{
   std::string key = name[0] == '$' ? name : std::string("$") + name;
   for (char& c : key)
      c = char(std::tolower((unsigned char)c));
   return key;
}
} // namespace

namespace Con
{
bool isActive() { return true; }

void emitFormatted(const char* format, ConsoleLogLevel, ConsoleMessageType, va_list args)
{
   char buffer[4096];
   std::vsnprintf(buffer, sizeof(buffer), format, args);
   std::fputs(buffer, stdout);
   std::fputc('\n', stdout);
   std::fflush(stdout);
}

#define PLX_EMIT(level, type)                                                                                      \
   va_list args;                                                                                                   \
   va_start(args, format);                                                                                         \
   emitFormatted(format, level, type, args);                                                                       \
   va_end(args)

void printMessage(const char* format, ...) { PLX_EMIT(Normal, General); }
void printWarning(const char* format, ...) { PLX_EMIT(Warning, General); }
void printError(const char* format, ...) { PLX_EMIT(Error, General); }
void printTypedWarning(ConsoleMessageType type, const char* format, ...) { PLX_EMIT(Warning, type); }
void printTypedError(ConsoleMessageType type, const char* format, ...) { PLX_EMIT(Error, type); }

void setVariable(const char* name, const char* value) { globals()[globalKey(name)] = value ? value : ""; }
void setBoolVariable(const char* name, bool value) { setVariable(name, value ? "1" : "0"); }
void setIntVariable(const char* name, S32 value) { setVariable(name, std::to_string(value).c_str()); }
void setFloatVariable(const char* name, F32 value)
{
   char buffer[32];
   std::snprintf(buffer, sizeof(buffer), "%g", double(value));
   setVariable(name, buffer);
}
const char* getVariable(const char* name)
{
   auto it = globals().find(globalKey(name));
   return it == globals().end() ? "" : it->second.c_str();
}
bool getBoolVariable(const char* name, bool defaultValue)
{
   const char* v = getVariable(name);
   return *v ? platformAtob(v) : defaultValue;
}
S32 getIntVariable(const char* name, S32 defaultValue)
{
   const char* v = getVariable(name);
   return *v ? platformAtoi(v) : defaultValue;
}
F32 getFloatVariable(const char* name, F32 defaultValue)
{
   const char* v = getVariable(name);
   return *v ? platformAtof(v) : defaultValue;
}
} // namespace Con
