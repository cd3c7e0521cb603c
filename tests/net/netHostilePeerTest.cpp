// A real PLXGame with its UDP port open takes a stream of hostile datagrams
// from this test over loopback: truncated and forged handshake datagrams,
// garbage connected packets and random bytes. It must answer the challenge
// requests it gets (the shell hands datagrams to the net interface), print no
// crash and end normally.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "harness/testEnvironment.h"

namespace
{
void sendTo(int socket, int port, const std::vector<unsigned char>& bytes)
{
   sockaddr_in to{};
   to.sin_family = AF_INET;
   to.sin_port = htons(uint16_t(port));
   to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}
} // namespace

TEST(NetHostilePeer, GameSurvivesHostileDatagrams)
{
   const int port = 45000 + int(getpid() % 4000);
   const std::string dir = plxtest::makeScratchDir("hostilePeer");
   plxtest::ProgramResult result;
   std::atomic<bool> ended{false};
   std::thread game(
       [&]
       {
          result = plxtest::runProgram(
              {plxtest::gamePath(), "-project", plxtest::dataPath("net"), "hostilePeer.cs", std::to_string(port)}, dir,
              {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + dir});
          ended = true;
       });

   const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
   ASSERT_GE(socket, 0);
   std::mt19937 random(1234);
   const std::vector<std::vector<unsigned char>> fixed = {
       {26, 1, 2, 3, 4},                      // a well-formed challenge request
       {26},                                  // truncated
       {32, 1, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9}, // connect request with a forged digest
       {34, 1},
       {36, 1, 2, 3, 4},
       {38, 0, 0, 0, 0, 255},
       {1, 0xFF, 0xFF, 0xFF, 0xFF}, // connected packet from a stranger
       {0},
       {22},
       {255}};
   // The game runs for 3 s after it opens its port, however long its start takes:
   // keep sending until it has ended.
   for (int round = 0; !ended && round < 2400; round++)
   {
      for (const std::vector<unsigned char>& bytes : fixed)
         sendTo(socket, port, bytes);
      for (int i = 0; i < 20; i++)
      {
         std::vector<unsigned char> bytes(1 + random() % 600);
         for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
         sendTo(socket, port, bytes);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
   }
   game.join();
   ::close(socket);

   EXPECT_EQ(result.exitCode, 0) << result.output;
   EXPECT_NE(result.output.find("hostilePeer: still running"), std::string::npos) << result.output;
   EXPECT_NE(result.output.find("Got Connect challenge Request from IP:127.0.0.1"), std::string::npos) << result.output;
}
