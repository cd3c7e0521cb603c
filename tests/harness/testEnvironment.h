#pragma once
// Helpers shared by the test executables: fixture paths, scratch folders and
// running programs with their output captured.
#include <string>
#include <vector>

namespace plxtest
{
/// Absolute path of a file below tests/data.
std::string dataPath(const std::string& relative);

/// A new empty folder below the build's test work folder, unique to this call.
std::string makeScratchDir(const std::string& hint);

struct ProgramResult
{
   int exitCode = -1;     ///< exit status, or -1 when the program did not exit normally
   std::string output;    ///< standard output and standard error, interleaved
};

/// Runs a program with an argument list (no shell) in a folder and waits for
/// it; the environment entries are taken as execProgram takes them.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& workDir = "",
                         const std::vector<std::string>& extraEnv = {});

/// In a forked child: adds the environment entries ("NAME=value"; a bare
/// "NAME" removes the variable) and replaces the process with the program
/// (exit status 127 when it cannot be run).
[[noreturn]] void execProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv);

/// Path of the built PLXGame program.
std::string gamePath();

/// Writes a whole file; returns false on failure.
bool writeFile(const std::string& path, const std::string& contents);
/// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);
} // namespace plxtest
