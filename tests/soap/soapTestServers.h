#pragma once
// The servers the web-service tests talk to on loopback: real service
// programs (the gSOAP test server, PHP's SOAP server) and a replay server that
// answers with canned bytes, cuts the connection or never answers.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace soaptest
{
/// The path every request of the game's service goes to.
constexpr const char* ServicePath = "/plx_soap/PLXsoapServer.php";

/// A server program started for a test and stopped by its destructor.
class ServerProcess
{
 public:
   /// Starts the program and waits until its log names the port after the marker.
   ServerProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& marker);
   ~ServerProcess();
   ServerProcess(const ServerProcess&) = delete;
   ServerProcess& operator=(const ServerProcess&) = delete;

   /// 0 when the server did not come up; log() then says why.
   int port() const { return mPort; }
   std::string endpoint() const;
   std::string log() const;

 private:
   pid_t mPid = -1;
   int mPort = 0;
   std::string mLogPath;
};

/// The server generated from the service header.
std::unique_ptr<ServerProcess> startGsoapServer();
/// PHP's SoapServer on the client library's WSDL, under PHP's built-in web server.
std::unique_ptr<ServerProcess> startPhpServer();

/// Accepts connections on a loopback port, records each request and answers it
/// as told. A silent server holds the connection open until it is destroyed; a
/// trickling one sends the reply's HTTP header at once and then its body one
/// byte at a time, each connection in a thread of its own.
class ReplayServer
{
 public:
   enum class Mode
   {
      Answer, ///< send the reply and close
      Cut,    ///< send the reply, which is a cut-off message, and close
      Silent, ///< read the request and never answer
      Trickle ///< send the header, then a body byte every TrickleInterval
   };

   static constexpr int TrickleIntervalMs = 250;
   /// Body bytes a trickling connection sends before it gives up and closes.
   static constexpr int TrickleLimit = 40;

   ReplayServer();
   ~ReplayServer();
   ReplayServer(const ReplayServer&) = delete;
   ReplayServer& operator=(const ReplayServer&) = delete;

   /// Sets what every later connection gets.
   void reply(Mode mode, const std::string& bytes = "");
   /// A complete HTTP 200 reply whose SOAP body holds the given XML.
   void replySoapBody(const std::string& bodyXml);

   int port() const { return mPort; }
   std::string endpoint() const;
   /// The requests received so far, headers and body.
   std::vector<std::string> requests();
   /// For each trickling connection that has ended: the body bytes sent before
   /// the client hung up, or TrickleLimit when it outlasted the trickle.
   std::vector<int> trickled();

 private:
   void run();
   void serve(int fd);
   void trickle(int fd, std::string bytes);

   int mListen = -1;
   int mPort = 0;
   std::atomic<bool> mStop{false};
   std::thread mThread;
   std::mutex mMutex;
   Mode mMode = Mode::Answer;
   std::string mReply;
   std::vector<std::string> mRequests;
   std::vector<int> mHeld;
   std::vector<std::thread> mTricklers;
   std::vector<int> mTrickled;
};

/// A SOAP 1.1 envelope around the body XML, with the service's namespaces.
std::string envelope(const std::string& bodyXml);
/// An HTTP 200 reply carrying the text as XML.
std::string httpReply(const std::string& xml, const std::string& status = "200 OK");
/// A loopback endpoint where nothing listens.
std::string refusedEndpoint();
} // namespace soaptest
