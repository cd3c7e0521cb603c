#pragma once
// The console interface that every subsystem calls: output at three levels,
// global variables, and evaluation of script text.
#include <cstdarg>

#include "platform/types.h"

namespace Con
{
enum ConsoleLogLevel
{
   Normal = 0,
   Warning = 1,
   Error = 2
};

enum ConsoleMessageType
{
   General = 0,
   Assert = 1,
   Script = 2
};

bool isActive();

void printMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printTypedWarning(ConsoleMessageType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void printTypedError(ConsoleMessageType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void emitFormatted(const char* format, ConsoleLogLevel level, ConsoleMessageType type, va_list args);

void setVariable(const char* name, const char* value);
void setBoolVariable(const char* name, bool value);
void setIntVariable(const char* name, S32 value);
void setFloatVariable(const char* name, F32 value);
const char* getVariable(const char* name);
bool getBoolVariable(const char* name, bool defaultValue = false);
S32 getIntVariable(const char* name, S32 defaultValue = 0);
F32 getFloatVariable(const char* name, F32 defaultValue = 0.0f);
} // namespace Con
