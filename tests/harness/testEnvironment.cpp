/*
 * Gives tests their folders, whole-file reads and writes, and child processes whose output is
 * captured through a pipe. runProgram forks; the child wires its streams to the pipe and hands
 * over to execProgram, while the parent drains the pipe and then collects the exit status.
 * makeScratchDir runs rm through that same path before it creates the folder.
 */
#include "harness/testEnvironment.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plxtest
{
std::string dataPath(const std::string& relative)
{
   return std::string(PLX_TEST_DATA_DIR) + "/" + relative;
}

std::string makeScratchDir(const std::string& hint)
{
   static std::atomic<int> counter{0};
   // With hint "save" and pid 812, the first call gives "save.812.0" and the next "save.812.1".
   std::string base = std::string(PLX_TEST_WORK_DIR) + "/" + hint + "." + std::to_string(getpid()) + "." +
                      std::to_string(counter++);
   std::string cmdPath = base;
   // Remove what an earlier run with the same pid may have left.
   runProgram({"/bin/rm", "-rf", cmdPath});
   mkdir(base.c_str(), 0755);
   return base;
}

void execProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv)
{
   // putenv keeps the pointer rather than a copy, so the strings must outlive the execve below.
   for (const std::string& e : extraEnv)
      if (e.find('=') == std::string::npos)
         unsetenv(e.c_str());
      else
         putenv(const_cast<char*>(e.c_str()));
   std::vector<char*> args;
   for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
   // execve needs the null end mark, and it does not search PATH, so argv[0] must be a path.
   args.push_back(nullptr);
   execve(args[0], args.data(), environ);
   _exit(127);
}

ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& workDir,
                         const std::vector<std::string>& extraEnv)
{
   ProgramResult result;
   int pipeFds[2];
   if (pipe(pipeFds) != 0)
      return result;
   pid_t pid = fork();
   if (pid < 0)
   {
      close(pipeFds[0]);
      close(pipeFds[1]);
      return result;
   }
   if (pid == 0)
   {
      dup2(pipeFds[1], 1);
      dup2(pipeFds[1], 2);
      close(pipeFds[0]);
      close(pipeFds[1]);
      int devNull = open("/dev/null", O_RDONLY);
      if (devNull >= 0)
         dup2(devNull, 0);
      if (!workDir.empty() && chdir(workDir.c_str()) != 0)
         _exit(126);
      execProgram(argv, extraEnv);
   }
   // While the parent held a write end, read would never report end of file.
   close(pipeFds[1]);
   char buffer[4096];
   ssize_t n;
   // Draining before waitpid keeps a child with much output from blocking on a full pipe.
   while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
      result.output.append(buffer, size_t(n));
   close(pipeFds[0]);
   int status = 0;
   waitpid(pid, &status, 0);
   if (WIFEXITED(status))
      result.exitCode = WEXITSTATUS(status);
   return result;
}

std::string gamePath()
{
   return PLX_GAME_PATH;
}

bool writeFile(const std::string& path, const std::string& contents)
{
   std::ofstream out(path, std::ios::binary);
   out << contents;
   return bool(out);
}

std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream ss;
   ss << in.rdbuf();
   return ss.str();
}
} // namespace plxtest
