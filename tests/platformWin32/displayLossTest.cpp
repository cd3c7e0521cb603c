// PLXGame on an X server that goes away while it draws and receives
// datagrams: it ends with Xlib's message and exit code, and under the
// sanitizers without a report, as the game's events are freed once on the way out.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "harness/privateDisplay.h"
#include "harness/testEnvironment.h"

namespace
{
// Redraws on every tick, so that the display's loss is also met while the
// time event is being handled; says when drawing is under way.
const char* const LossScript = R"(
for (%i = 0; %i < $Game::argc; %i++)
   if ($Game::argv[%i] $= "loss.cs")
      setNetPort($Game::argv[%i + 1]);
new GuiControlProfile(LossProfile) { opaque = true; fillColor = "26 102 230 255"; };
function tick(%n)
{
   Canvas.repaint();
   if (%n == 10)
      echo("@drawing");
   schedule(5, 0, tick, %n + 1);
}
if (!createCanvas("display loss"))
{
   echo("@no window");
   quit();
}
else
{
   Canvas.setContent(new GuiControl() { profile = LossProfile; position = "0 0"; extent = "640 480"; });
   tick(0);
}
)";

std::uint16_t freeUdpPort()
{
   const int s = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in a{};
   a.sin_family = AF_INET;
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   socklen_t length = sizeof(a);
   bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
   getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
   close(s);
   return ntohs(a.sin_port);
}

/// Polls until the condition holds or the generous deadline passes.
template <class F> bool waitFor(F done)
{
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
   while (!done())
   {
      if (std::chrono::steady_clock::now() > deadline)
         return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
   }
   return true;
}
} // namespace

TEST(DisplayLoss, TheGameEndsWithXlibsMessageAndFreesNothingTwice)
{
   plxtest::PrivateDisplay display;
   if (!display.ok())
      GTEST_SKIP() << "no Xvfb";
   const std::string dir = plxtest::makeScratchDir("displayLoss");
   ASSERT_TRUE(plxtest::writeFile(dir + "/loss.cs", LossScript));
   const std::string log = dir + "/output.txt";
   const std::uint16_t port = freeUdpPort();

   const pid_t game = fork();
   ASSERT_GE(game, 0);
   if (game == 0)
   {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = open("/dev/null", O_RDONLY);
      dup2(out, 1);
      dup2(out, 2);
      dup2(in, 0);
      plxtest::execProgram({plxtest::gamePath(), "-project", dir, "loss.cs", std::to_string(port)},
                           {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + dir});
   }
   int status = 0;
   auto ended = [&] { return waitpid(game, &status, WNOHANG) == game; };
   const bool drawing = waitFor([&] { return plxtest::readFile(log).find("@drawing") != std::string::npos; });
   if (!drawing)
      kill(game, SIGKILL);
   ASSERT_TRUE(drawing) << plxtest::readFile(log);

   // Datagrams keep every pass of the loop full of events while the server goes.
   std::atomic<bool> flooding{true};
   std::thread flood(
       [&]
       {
          const int s = socket(AF_INET, SOCK_DGRAM, 0);
          sockaddr_in to{};
          to.sin_family = AF_INET;
          to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
          to.sin_port = htons(port);
          const char junk[] = "\x30junk";
          while (flooding)
          {
             for (int i = 0; i < 20; i++)
                sendto(s, junk, sizeof(junk), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
             std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          close(s);
       });
   std::this_thread::sleep_for(std::chrono::milliseconds(200));
   display.stop(SIGKILL);
   const bool gone = waitFor(ended);
   flooding = false;
   flood.join();
   if (!gone)
   {
      kill(game, SIGKILL);
      waitpid(game, &status, 0);
   }
   const std::string output = plxtest::readFile(log);
   ASSERT_TRUE(gone) << output;
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << output;
   EXPECT_NE(output.find("X connection to"), std::string::npos) << output;
   for (const char* report : {"Sanitizer", "runtime error", "double free", "free(): "})
      EXPECT_EQ(output.find(report), std::string::npos) << report << "\n" << output;
}
