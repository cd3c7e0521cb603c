// The library as a program of its own uses it: installed into a prefix, found
// there by pkg-config or by CMake's find_package alone, and called against
// PHP's SoapServer on loopback; the installed game finds the installed library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/testEnvironment.h"
#include "soap/soapTestServers.h"

namespace fs = std::filesystem;

namespace
{
// Includes the public header and links: no namespace table, no build tree.
const char* const ClientSource = R"(#include "plxSoap.h"
#include <cstdio>
int main(int argc, char** argv)
{
   if (argc < 2)
      return 2;
   soap* context = soap_new();
   bool online = false;
   int rank = 0;
   const int first = soap_call_ns2__isOnline(context, argv[1], nullptr, online);
   const int second = soap_call_ns2__getRank(context, argv[1], nullptr, const_cast<char*>("lvl"), 12.3f, 1.5f, true, rank);
   std::printf("online %d rank %d codes %d %d\n", online ? 1 : 0, rank, first, second);
   soap_destroy(context);
   soap_end(context);
   soap_free(context);
   return first || second;
}
)";

const char* const ClientCMake = R"(cmake_minimum_required(VERSION 3.25)
project(soapClient CXX)
find_package(PLXsoap 1 REQUIRED)
add_executable(client client.cpp)
target_link_libraries(client PRIVATE PLXsoap::PLXsoap)
)";

std::string sanitizerFlags() { return PLX_SANITIZED ? " -fsanitize=address,undefined" : ""; }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

/// Where the loader finds libPLXsoap for a program, as a canonical path.
std::string loadedLibrary(const std::string& program)
{
   const std::string output = plxtest::runProgram({"/usr/bin/ldd", program}).output;
   const std::string marker = "libPLXsoap.so.1 => ";
   const std::size_t at = output.find(marker);
   if (at == std::string::npos)
      return "not loaded:\n" + output;
   const std::size_t start = at + marker.size();
   const std::string path = output.substr(start, output.find(" (", start) - start);
   std::error_code error;
   const fs::path real = fs::canonical(path, error);
   return error ? path : real.string();
}
} // namespace

TEST(SoapInstall, AProgramOfItsOwnBuildsAgainstTheInstallAndCallsTheService)
{
   const std::string scratch = plxtest::makeScratchDir("soapInstall");
   const std::string prefix = scratch + "/prefix";
   plxtest::ProgramResult install =
       plxtest::runProgram({"/usr/bin/cmake", "--install", PLX_BUILD_DIR, "--prefix", prefix});
   ASSERT_EQ(install.exitCode, 0) << install.output;

   // The library with its version links, the headers, and the two ways to find them.
   const std::string lib = prefix + "/" + PLX_INSTALL_LIBDIR;
   for (const std::string& file :
        {lib + "/libPLXsoap.so", lib + "/libPLXsoap.so.1", lib + "/pkgconfig/plxsoap.pc",
         lib + "/cmake/PLXsoap/PLXsoapConfig.cmake", prefix + "/include/plxsoap/plxSoap.h",
         prefix + "/include/plxsoap/soapH.h", prefix + "/include/plxsoap/soapStub.h", prefix + "/bin/PLXGame"})
      EXPECT_TRUE(fs::exists(file)) << file << "\n" << install.output;
   EXPECT_TRUE(fs::is_symlink(lib + "/libPLXsoap.so"));
   const std::string installed = fs::canonical(lib + "/libPLXsoap.so.1").string();

   // A fresh folder with nothing but the client's source.
   const std::string folder = scratch + "/client";
   fs::create_directories(folder);
   ASSERT_TRUE(plxtest::writeFile(folder + "/client.cpp", ClientSource));
   ASSERT_TRUE(plxtest::writeFile(folder + "/CMakeLists.txt", ClientCMake));
   const std::vector<std::string> env = {"PKG_CONFIG_PATH=" + lib + "/pkgconfig"};

   plxtest::ProgramResult viaPkgConfig = plxtest::runProgram(
       {"/bin/sh", "-c",
        std::string(PLX_CXX_COMPILER) + sanitizerFlags() +
            " client.cpp -o client-pc $(pkg-config --cflags --libs plxsoap) -Wl,-rpath," + quoted(lib)},
       folder, env);
   ASSERT_EQ(viaPkgConfig.exitCode, 0) << viaPkgConfig.output;

   plxtest::ProgramResult configure = plxtest::runProgram(
       {"/usr/bin/cmake", "-S", folder, "-B", folder + "/build", "-DCMAKE_PREFIX_PATH=" + prefix,
        "-DCMAKE_CXX_COMPILER=" + std::string(PLX_CXX_COMPILER), "-DCMAKE_CXX_FLAGS=" + sanitizerFlags()},
       folder);
   ASSERT_EQ(configure.exitCode, 0) << configure.output;
   plxtest::ProgramResult build = plxtest::runProgram({"/usr/bin/cmake", "--build", folder + "/build"}, folder);
   ASSERT_EQ(build.exitCode, 0) << build.output;

   auto server = soaptest::startPhpServer();
   ASSERT_NE(server->port(), 0) << server->log();
   for (const std::string& client : {folder + "/client-pc", folder + "/build/client"})
   {
      plxtest::ProgramResult run = plxtest::runProgram({client, server->endpoint()}, folder);
      EXPECT_EQ(run.exitCode, 0) << client << "\n" << run.output;
      EXPECT_NE(run.output.find("online 1 rank 3155123 codes 0 0"), std::string::npos) << client << "\n" << run.output;
      // The installed library, not the build tree's.
      EXPECT_EQ(loadedLibrary(client), installed);
   }

   // The installed game starts on the installed library and reaches the service.
   const std::string game = prefix + "/bin/PLXGame";
   EXPECT_EQ(loadedLibrary(game), installed);
   const std::string home = plxtest::makeScratchDir("soapInstallPrefs");
   plxtest::ProgramResult played =
       plxtest::runProgram({"/usr/bin/timeout", "120", game, "soapFunctions.cs", server->endpoint(), "5", "short"},
                           plxtest::dataPath("soap"), {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + home});
   EXPECT_EQ(played.exitCode, 0) << played.output;
   EXPECT_NE(played.output.find("R|online|1"), std::string::npos) << played.output;
}
