/*
 * Runs the servers that the SOAP tests call on 127.0.0.1. ServerProcess forks a real program and
 * learns its port by polling the log file that the program writes. ReplayServer lives inside the
 * test: one thread accepts a connection, reads and records the request, then answers by the mode
 * in force at that moment, so reply() has to come before the client sends. mMutex guards the mode,
 * the reply and the recorded results. mHeld and mTricklers need no lock, because the destructor
 * touches them only after joining the thread that fills them.
 */
#include "soap/soapTestServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "harness/testEnvironment.h"

namespace soaptest
{
namespace
{
/// A loopback socket listening on a free port; -1 on failure.
int listenOnLoopback(int& port)
{
   // Close-on-exec keeps the socket from being inherited by a server program that a ServerProcess
   // starts meanwhile.
   int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   if (fd < 0)
      return -1;
   // The zeroed sin_port asks the kernel to pick a free port; getsockname below writes the chosen
   // one back into address.
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   socklen_t length = sizeof(address);
   if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 16) != 0 ||
       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
   {
      // The caller's port is left untouched on failure, so a port that began as 0 stays 0.
      close(fd);
      return -1;
   }
   port = ntohs(address.sin_port);
   return fd;
}

std::string loopbackEndpoint(int port) { return "http://127.0.0.1:" + std::to_string(port) + ServicePath; }
} // namespace

//------------------------------------------------------------------------------

ServerProcess::ServerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                             const std::string& marker)
{
   mLogPath = plxtest::makeScratchDir("soapServer") + "/server.log";
   const pid_t parent = getpid();
   mPid = fork();
   if (mPid == 0)
   {
      // The server must not outlive the test, even when the test crashes.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      // The death signal covers only a parent that dies after the prctl call. A parent that died
      // between fork and prctl shows up here as a changed parent id.
      if (getppid() != parent)
         _exit(1);
      int log = open(mLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int devNull = open("/dev/null", O_RDONLY);
      if (log < 0 || devNull < 0)
         _exit(126);
      // Both output streams go to the one log file, so the marker is found whichever stream the
      // program prints it on.
      dup2(devNull, 0);
      dup2(log, 1);
      dup2(log, 2);
      plxtest::execProgram(argv, env);
   }
   if (mPid < 0)
      return;

   // Start-up takes milliseconds; the limit is for a machine under load.
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
   // The wait ends when the port is read, when the program exits, or at the deadline. In the last
   // case mPort stays 0 but mPid is kept, so the destructor still stops the program.
   while (std::chrono::steady_clock::now() < deadline)
   {
      const std::string text = log();
      const std::size_t at = text.find(marker);
      // The log can be read in the middle of a write: "PORT 41" may be the start of "PORT 4123".
      // The number counts only once a character that is not a digit follows it.
      if (at != std::string::npos && text.find_first_not_of("0123456789", at + marker.size()) != std::string::npos)
      {
         mPort = std::atoi(text.c_str() + at + marker.size());
         return;
      }
      int status = 0;
      // This call also reaps the exited child. Its pid may then be reused, so mPid is reset to
      // keep the destructor from signalling a stranger.
      if (waitpid(mPid, &status, WNOHANG) == mPid)
      {
         mPid = -1;
         return;
      }
      usleep(10000);
   }
}

ServerProcess::~ServerProcess()
{
   if (mPid > 0)
   {
      kill(mPid, SIGTERM);
      int status = 0;
      // Waits without a time limit, so a program started here has to end on SIGTERM.
      waitpid(mPid, &status, 0);
   }
}

std::string ServerProcess::endpoint() const { return loopbackEndpoint(mPort); }

std::string ServerProcess::log() const { return plxtest::readFile(mLogPath); }

std::unique_ptr<ServerProcess> startGsoapServer()
{
   return std::make_unique<ServerProcess>(std::vector<std::string>{PLX_SOAP_TEST_SERVER}, std::vector<std::string>{},
                                          "PORT ");
}

std::unique_ptr<ServerProcess> startPhpServer()
{
   // With -n PHP reads no php.ini, so the soap extension is loaded by hand. Port 0 lets the system
   // choose, and the marker is the address text that stands before the real port in the log.
   return std::make_unique<ServerProcess>(std::vector<std::string>{"/usr/bin/php", "-n", "-d", "extension=soap", "-S",
                                                                   "127.0.0.1:0", "-t", plxtest::dataPath("soap")},
                                          std::vector<std::string>{std::string("PLX_SOAP_WSDL=") + PLX_SOAP_WSDL},
                                          "http://127.0.0.1:");
}

//------------------------------------------------------------------------------

ReplayServer::ReplayServer()
{
   // The socket is listening before the thread starts, so a client that connects at once waits in
   // the backlog instead of being refused.
   mListen = listenOnLoopback(mPort);
   if (mListen >= 0)
      mThread = std::thread([this] { run(); });
}

ReplayServer::~ReplayServer()
{
   // The accept thread is joined first, since it alone adds to mTricklers and mHeld. Trickling
   // threads notice mStop after at most about one interval.
   mStop = true;
   if (mThread.joinable())
      mThread.join();
   for (std::thread& thread : mTricklers)
      thread.join();
   if (mListen >= 0)
      close(mListen);
   for (int fd : mHeld)
      close(fd);
}

void ReplayServer::reply(Mode mode, const std::string& bytes)
{
   // Mode and bytes change under one lock, so serve() cannot pair a new mode with an old reply.
   std::lock_guard<std::mutex> lock(mMutex);
   mMode = mode;
   mReply = bytes;
}

void ReplayServer::replySoapBody(const std::string& bodyXml) { reply(Mode::Answer, httpReply(envelope(bodyXml))); }

std::string ReplayServer::endpoint() const { return loopbackEndpoint(mPort); }

std::vector<std::string> ReplayServer::requests()
{
   std::lock_guard<std::mutex> lock(mMutex);
   return mRequests;
}

std::vector<int> ReplayServer::trickled()
{
   std::lock_guard<std::mutex> lock(mMutex);
   return mTrickled;
}

void ReplayServer::run()
{
   while (!mStop)
   {
      pollfd p = {mListen, POLLIN, 0};
      // The 20 ms timeout bounds how long a set mStop goes unnoticed.
      if (poll(&p, 1, 20) <= 0)
         continue;
      const int fd = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
      // Runs on the accept thread, so requests are read one connection at a time, and a client
      // that sends nothing delays the next one for up to 10 seconds.
      if (fd >= 0)
         serve(fd);
   }
}

void ReplayServer::serve(int fd)
{
   // Reads the headers and as much body as Content-Length announces.
   std::string request;
   // npos means the end of the headers has not been seen yet; afterwards this is the size of the
   // whole request.
   std::size_t wanted = std::string::npos;
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   while (!mStop && std::chrono::steady_clock::now() < deadline)
   {
      if (wanted == std::string::npos)
      {
         // Searches all the text received so far, because the blank line may be split between two
         // reads.
         const std::size_t end = request.find("\r\n\r\n");
         if (end != std::string::npos)
         {
            std::size_t length = 0;
            const std::size_t at = request.find("Content-Length:");
            // A match beyond the headers belongs to the body and is ignored. With no such header
            // the length stays 0.
            if (at != std::string::npos && at < end)
               length = std::strtoul(request.c_str() + at + 15, nullptr, 10);
            // With the blank line at offset 100 and a length of 50, the request is complete at 154
            // bytes.
            wanted = end + 4 + length;
         }
      }
      if (wanted != std::string::npos && request.size() >= wanted)
         break;
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0)
         continue;
      char buffer[8192];
      const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
      // A client that closes early still has its partial request recorded and answered below.
      if (n <= 0)
         break;
      request.append(buffer, std::size_t(n));
   }

   Mode mode;
   std::string bytes;
   {
      // Recording comes before sending, so a client that has its answer will find its request in
      // requests().
      std::lock_guard<std::mutex> lock(mMutex);
      mRequests.push_back(request);
      mode = mMode;
      bytes = mReply;
   }
   if (mode == Mode::Silent)
   {
      mHeld.push_back(fd);
      return;
   }
   if (mode == Mode::Trickle)
   {
      // The thread takes over fd and its own copy of the bytes, since both are needed after this
      // call returns.
      mTricklers.emplace_back([this, fd, bytes] { trickle(fd, bytes); });
      return;
   }
   std::size_t sent = 0;
   while (sent < bytes.size())
   {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
      // an error return instead of a SIGPIPE that would end the test program.
      const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
         break;
      sent += std::size_t(n);
   }
   close(fd);
}

void ReplayServer::trickle(int fd, std::string bytes)
{
   const std::size_t body = bytes.find("\r\n\r\n");
   // Bytes without a blank line have no header part, so all of them are trickled.
   const std::size_t header = body == std::string::npos ? 0 : body + 4;
   bool open = send(fd, bytes.data(), header, MSG_NOSIGNAL) == ssize_t(header);
   int sent = 0;
   // At 250 ms a byte, the limit of 40 bytes lets a patient client wait about 10 seconds.
   while (open && !mStop && sent < TrickleLimit && header + std::size_t(sent) < bytes.size())
   {
      // A client that gives up closes its end: the wait ends with end of file.
      pollfd p = {fd, POLLIN, 0};
      // The poll is both the pacing timer and the check for a hang-up. Late request data is thrown
      // away and the wait starts again without sending a byte.
      if (poll(&p, 1, TrickleIntervalMs) > 0)
      {
         char scratch[256];
         if (recv(fd, scratch, sizeof(scratch), MSG_DONTWAIT) <= 0)
            break;
         continue;
      }
      open = send(fd, bytes.data() + header + sent, 1, MSG_NOSIGNAL) == 1;
      sent += open ? 1 : 0;
   }
   close(fd);
   std::lock_guard<std::mutex> lock(mMutex);
   // The count is published after the close, so a test may have to ask trickled() more than once
   // after its client finishes.
   mTrickled.push_back(sent);
}

//------------------------------------------------------------------------------

std::string envelope(const std::string& bodyXml)
{
   // The body is inserted as it stands, so it must already be escaped; it may use the prefixes
   // declared here.
   return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
          "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
          "xmlns:ns2=\"urn:PLXsoap\"><SOAP-ENV:Body>" +
          bodyXml + "</SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
}

std::string httpReply(const std::string& xml, const std::string& status)
{
   // Content-Length is the size in bytes of the XML, and status holds both code and reason, as in
   // "200 OK".
   return "HTTP/1.1 " + status +
          "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(xml.size()) +
          "\r\nConnection: close\r\n\r\n" + xml;
}

std::string refusedEndpoint()
{
   // Binding finds a port that was free, and closing the socket at once leaves no listener on it.
   int port = 0;
   const int fd = listenOnLoopback(port);
   if (fd >= 0)
      close(fd);
   return loopbackEndpoint(port);
}
} // namespace soaptest
