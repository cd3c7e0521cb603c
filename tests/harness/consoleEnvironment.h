#pragma once
// A test environment that starts the engine's console once per test process
// (string table, frame allocator, console) and records every console line.
#include <string>
#include <vector>

namespace plxtest
{
/// Installs the environment (once, however many test files ask), from a static initialiser of the
/// test executable. Lines are recorded from then on.
bool installConsoleEnvironment();

/// Console lines recorded since the last clearConsoleLines.
std::vector<std::string>& consoleLines();
void clearConsoleLines();
/// How many recorded lines contain the text.
int countConsoleLines(const std::string& text);
} // namespace plxtest
