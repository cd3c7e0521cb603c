#pragma once
// Shared set-up of the console tests: one string table and one started
// console per test process, a preferences folder of its own, and a listener
// that records every console line.
#include <string>
#include <vector>

#include "console/console.h"

namespace contest
{
struct Line
{
   Con::ConsoleLogLevel level;
   std::string text;
};

/// The preferences folder the console writes its log file into.
const std::string& prefsFolder();

/// Console lines seen since the last clearLines().
std::vector<Line>& lines();
void clearLines();
/// True when some recorded line contains the text.
bool sawLine(const std::string& text);
} // namespace contest
