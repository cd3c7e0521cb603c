// Writes the seeds in the engine's own file formats with the engine's own
// writers: compiled scripts, font caches, chunk files, .bm8/.dbm bitmaps, and
// the datagrams and packets that two connections of this process exchange.
// Usage: fuzzSeedWriter <seeds folder>; each kind goes to <folder>/<target>/.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../net/netFuzzSetup.h"
#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleObject.h"
#include "console/scanner.h"
#include "core/chunkFile.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gPalette.h"
#include "dgl/gTexManager.h"
#include "platform/event.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "platform/platformNet.h"
#include "platform/platformTimer.h"
#include "net/netObject.h"
#include "net/netTest.h"
#include "sim/simBase.h"

namespace
{
std::filesystem::path gRoot;

void writeFile(const char* target, const char* name, const std::vector<U8>& bytes)
{
   const std::filesystem::path folder = gRoot / target;
   std::filesystem::create_directories(folder);
   const std::string path = (folder / name).string();
   FILE* file = std::fopen(path.c_str(), "wb");
   if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
   {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      std::exit(1);
   }
   std::fclose(file);
}

template <typename Writer> std::vector<U8> toBytes(Writer&& write)
{
   std::vector<U8> buffer(1 << 20);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   if (!write(stream))
   {
      std::fprintf(stderr, "a writer failed\n");
      std::exit(1);
   }
   buffer.resize(stream.getPosition());
   return buffer;
}

void fill(GBitmap& bitmap)
{
   for (U32 i = 0; i < bitmap.byteSize; i++)
      bitmap.pBits[i] = U8(i * 37 + 11);
}

void writeBitmaps()
{
   GPalette* palette = new GPalette;
   for (U32 i = 0; i < GPalette::NumColors; i++)
      palette->colors[i].set(U8(i), U8(255 - i), U8(i * 3), 255);

   GBitmap paletted(6, 4, false, GBitmap::Palettized);
   fill(paletted);
   paletted.setPalette(palette);
   writeFile("bm8ReaderFuzz", "paletted.bm8", toBytes([&](Stream& s) { return paletted.writeBmp8(s); }));
   writeFile("dbmReaderFuzz", "paletted.dbm", toBytes([&](Stream& s) { return paletted.writeDbm(s); }));

   GBitmap mipped(8, 4, true, GBitmap::Palettized);
   fill(mipped);
   writeFile("bm8ReaderFuzz", "mipLevels.bm8", toBytes([&](Stream& s) { return mipped.writeBmp8(s); }));

   const struct
   {
      GBitmap::BitmapFormat format;
      bool mips;
      const char* name;
   } kinds[] = {{GBitmap::RGB, false, "rgb.dbm"},        {GBitmap::RGBA, true, "rgbaMips.dbm"},
                {GBitmap::Alpha, false, "alpha.dbm"},    {GBitmap::RGB5551, false, "rgb5551.dbm"},
                {GBitmap::RGB16, true, "rgb16Mips.dbm"}, {GBitmap::Luminance, false, "luminance.dbm"}};
   for (const auto& kind : kinds)
   {
      GBitmap bitmap(5, 3, kind.mips, kind.format);
      fill(bitmap);
      writeFile("dbmReaderFuzz", kind.name, toBytes([&](Stream& s) { return bitmap.writeDbm(s); }));
   }
}

void writeCompiledScripts()
{
   const struct
   {
      const char* name;
      const char* text;
   } scripts[] = {{"functions.dso", "function add(%a, %b)\n{\n   return %a + %b;\n}\n"
                                    "function loop(%n)\n{\n   %s = \"\";\n   for (%i = 0; %i < %n; %i++)\n"
                                    "      %s = %s @ %i SPC 1.5;\n   while (%n-- > 0) { if (%n == 2) break; }\n"
                                    "   return %s;\n}\n$g = add(2, 3) * -4 / 2.5 % 3;\n"},
                  {"objects.dso", "new ScriptObject(Thing) { class = \"Base\"; value = 3; list[0] = \"a\"; };\n"
                                  "function Base::get(%this) { return %this.value; }\n"
                                  "datablock SimDataBlock(Data) { field = \"x\"; };\n"
                                  "%o = Thing; %o.value++; %o.list[1] = %o.get() @ \"\\n\\t\";\n"},
                  {"package.dso",
                   "package Extra\n{\n   function add(%a, %b) { return Parent::add(%a, %b) + 1; }\n};\n"
                   "switch$ ($name)\n{\ncase \"a\" or \"b\":\n   echo(\"ab\");\ndefault:\n   echo('tag');\n}\n"
                   "switch (3) { case 1: $x = 1; case 3: $x = ~7 | 8 & 9 ^ 1 << 2 >> 1; }\n"
                   "$c = $x ? !$x : -$x; $s = \"a\" $= \"b\" || 1 && 0;\n"}};
   for (const auto& script : scripts)
   {
      CodeBlock block;
      std::vector<U8> bytes;
      if (!block.compileToBuffer(StringTable_insert(script.name, true), script.text, bytes))
      {
         std::fprintf(stderr, "cannot compile %s\n", script.name);
         std::exit(1);
      }
      // Named past ".dso", which the repository ignores as build output.
      writeFile("compiledScriptFuzz", (std::string(script.name) + ".bin").c_str(), bytes);
   }
}

void writeChunkFiles()
{
   TextChunk* root = new TextChunk;
   root->mText = StringTable_insert("root");
   root->addToSim();
   const char* words[] = {"first", "second"};
   for (const char* word : words)
   {
      TextChunk* child = new TextChunk;
      child->mText = StringTable_insert(word);
      child->addToSim();
      root->addObject(child);
   }
   TextChunk* grandChild = new TextChunk;
   grandChild->mText = StringTable_insert("nested");
   grandChild->addToSim();
   static_cast<SimGroup*>(root->first())->addObject(grandChild);

   // The engine writes files only inside its preferences folder.
   ChunkFile file(root);
   const std::string written = getPrefsPath("tree.chunk");
   if (!file.save(written.c_str()))
   {
      std::fprintf(stderr, "cannot save the chunk file\n");
      std::exit(1);
   }
   root->deleteFromSim();
   std::filesystem::create_directories(gRoot / "chunkFileFuzz");
   std::filesystem::copy_file(written, gRoot / "chunkFileFuzz" / "tree.chunk",
                              std::filesystem::copy_options::overwrite_existing);
}

void writeFontCaches()
{
   const struct
   {
      U32 size;
      const char* text;
      const char* name;
   } fonts[] = {{8, "Ag \t\xC3\xA9", "small.uft"}, {12, "Hello, world! 0123", "text.uft"}};
   for (const auto& font : fonts)
   {
      Resource<GFont> resource = GFont::findOrCreate("DejaVu Sans", font.size, "cache");
      if (resource.isNull())
      {
         std::fprintf(stderr, "no DejaVu Sans font\n");
         std::exit(1);
      }
      resource->measureText(font.text);
      writeFile("fontCacheFuzz", font.name, toBytes([&](Stream& s) { return resource->write(s); }));
   }
}
//------------------------------------------------------------------------------
// Network seeds: what the engine's own connections put on the wire.

std::vector<U8> withPrefix(const std::vector<U8>& prefix, const std::vector<U8>& bytes)
{
   std::vector<U8> out = prefix;
   out.insert(out.end(), bytes.begin(), bytes.end());
   return out;
}

std::string numbered(const char* stem, std::size_t index)
{
   char name[64];
   std::snprintf(name, sizeof(name), "%s%02zu.bin", stem, index);
   return name;
}
} // namespace

// Outside the anonymous namespace: there the class record's unused functions draw warnings.
/// The client end of an in-process pair that keeps what the server end sends
/// it: whole packets, and the data part of each data packet from its first bit.
class SeedConnection : public FuzzConnection
{
 public:
   typedef FuzzConnection Parent;
   static std::vector<std::vector<U8>> rawPackets;
   static std::vector<std::vector<U8>> payloads;

   void receiveRawPacket(BitStream& stream) override
   {
      if (isConnectionToServer())
         rawPackets.emplace_back(stream.getBuffer(), stream.getBuffer() + stream.getStreamSize());
      Parent::receiveRawPacket(stream);
   }
   void readDataPacket(BitStream* stream) override
   {
      if (isConnectionToServer())
      {
         const S32 start = stream->getCurPos();
         const S32 bits = stream->getReadLimit() - start;
         std::vector<U8> bytes(std::size_t(bits + 7) / 8);
         if (bits > 0)
            stream->getBits(bits, bytes.data());
         stream->setCurPos(U32(start));
         payloads.push_back(bytes);
      }
      Parent::readDataPacket(stream);
   }
   /// Sends a packet now, whatever the rate says.
   void sendNow()
   {
      mLastUpdateTime = 0;
      sendPacketIfDue();
   }
   DECLARE_CONOBJECT(SeedConnection);
};
IMPLEMENT_CONOBJECT(SeedConnection);
std::vector<std::vector<U8>> SeedConnection::rawPackets;
std::vector<std::vector<U8>> SeedConnection::payloads;

namespace
{

/// Datagrams between two addresses of this process, as a loopback would carry them.
struct SeedWire
{
   NetworkAddress server{}, client{};
   std::vector<std::pair<NetworkAddress, std::vector<U8>>> queue;
   std::vector<std::vector<U8>> sent;
};
SeedWire* gWire = nullptr;

/// The net interface with fixed challenge words: the digest the handshake
/// carries (and so every seed that holds it) is the same on each run.
class SeedNetInterface : public NetInterface
{
 public:
   SeedNetInterface()
   {
      for (U32 i = 0; i < ChallengeWordCount; i++)
         mChallengeWords[i] = 0x9E3779B9u * (i + 1);
      mChallengeWordsReady = true;
   }
};

S32 wireSend(const NetworkAddress* to, const U8* data, U32 size)
{
   gWire->queue.emplace_back(*to, std::vector<U8>(data, data + size));
   gWire->sent.emplace_back(data, data + size);
   return 0;
}

void deliverWire()
{
   for (std::size_t i = 0; i < gWire->queue.size() && i < 1000; i++)
   {
      const auto [to, bytes] = gWire->queue[i];
      DatagramEvent event;
      event.sourceAddress = Net::addressesEqual(&to, &gWire->server) ? gWire->client : gWire->server;
      std::memcpy(event.data, bytes.data(), bytes.size());
      event.size = U16(bytes.size() + 20);
      GNet->processPacket(event);
   }
   gWire->queue.clear();
}

void writeNetSeeds()
{
   Con::setIntVariable("pref::Net::PacketRateToServer", 32);
   Con::setIntVariable("pref::Net::PacketRateToClient", 10);
   Con::setIntVariable("pref::Net::PacketSize", 200);
   // Handshake sequences come from the clock: keep them well above 0.
   Platform::advanceVirtualTime(100000);

   NetInterface* const savedNet = GNet;
   SeedNetInterface net;

   // A handshake and a few packets each way through the net interface: every
   // datagram, from an unknown address (the target's first byte 0).
   SeedWire wire;
   gWire = &wire;
   wire.server.type = wire.client.type = NetworkAddress::IPAddress;
   wire.server.netNum[0] = wire.client.netNum[0] = 10;
   wire.server.netNum[3] = 1;
   wire.client.netNum[3] = 2;
   wire.server.port = 28000;
   wire.client.port = 28001;
   const BitStream::PacketSender savedSender = BitStream::getPacketSender();
   BitStream::setPacketSender(wireSend);
   FuzzConnection* caller = new FuzzConnection;
   caller->addToSim();
   caller->setNetAddress(&wire.server);
   GNet->beginConnect(caller);
   for (int round = 0; round < 8; round++)
   {
      deliverWire();
      Platform::advanceVirtualTime(120);
      GNet->sendServerPackets();
      GNet->sendClientPackets();
      deliverWire();
   }
   std::vector<std::vector<U8>> datagrams;
   for (const std::vector<U8>& bytes : wire.sent)
      if (std::find(datagrams.begin(), datagrams.end(), bytes) == datagrams.end())
         datagrams.push_back(bytes);
   for (std::size_t i = 0; i < datagrams.size() && i < 12; i++)
      writeFile("netInterfaceFuzz", numbered("datagram", i).c_str(), withPrefix({0}, datagrams[i]));
   // The target can put a connect request with a valid digest and the class
   // name in front (first byte 0xA0): the connect data follows.
   {
      std::vector<U8> buffer(512);
      BitStream stream(buffer.data(), S32(buffer.size()));
      FuzzConnection request;
      request.writeConnectRequest(&stream);
      buffer.resize(stream.getPosition());
      writeFile("netInterfaceFuzz", "connectData.bin", withPrefix({0xA0}, buffer));
   }
   while (NetConnection* connection = NetConnection::getConnectionList())
      connection->deleteFromSim();
   BitStream::setPacketSender(savedSender);
   gWire = nullptr;

   // An in-process pair with ghosting: a ghost-always object, a scoped one
   // whose message changes and which then goes, and message events.
   SimpleNetObject* early = new SimpleNetObject;
   early->addToSim();
   Sim::getRootGroup()->addObject(early);
   SeedConnection* client = new SeedConnection;
   client->addToSim();
   if (client->connectLocal()[0])
   {
      std::fprintf(stderr, "the in-process pair did not connect\n");
      std::exit(1);
   }
   auto* server = static_cast<SeedConnection*>(client->getRemoteConnection());
   // Scope-always objects are ghosted to the connections of this group.
   SimGroup* clients = nullptr;
   if (Sim::findObjectAsGroup("ClientGroup", clients))
      clients->addObject(server);
   server->postNetEvent(new SimpleMessageEvent("first message"));
   server->activateGhosting();
   // The first packets reach a client that has sent nothing yet, as a fresh
   // connection of the target: they pass its protocol checks whole.
   for (int i = 0; i < 2; i++)
   {
      Platform::advanceVirtualTime(200);
      server->sendNow();
   }
   const std::size_t whole = SeedConnection::rawPackets.size();
   SimpleNetObject* scoped = nullptr;
   for (int round = 0; round < 12; round++)
   {
      if (round == 3)
      {
         scoped = new SimpleNetObject;
         scoped->addToSim();
         Sim::getRootGroup()->addObject(scoped);
         server->postNetEvent(new SimpleMessageEvent("a longer message with\ttabs and more words"));
      }
      if (round == 6 && scoped)
         scoped->setMessage("changed");
      if (round == 9 && scoped)
         scoped->deleteFromSim();
      NetObject::flushDirtyObjects();
      Platform::advanceVirtualTime(200);
      server->sendNow();
      client->sendNow();
   }
   for (std::size_t i = 0; i < whole; i++)
      writeFile("netConnectionFuzz", numbered("packet", i).c_str(), SeedConnection::rawPackets[i]);
   std::vector<std::vector<U8>> payloads;
   for (const std::vector<U8>& bytes : SeedConnection::payloads)
      if (bytes.size() > 1 && std::find(payloads.begin(), payloads.end(), bytes) == payloads.end())
         payloads.push_back(bytes);
   for (std::size_t i = 0; i < payloads.size() && i < 12; i++)
   {
      writeFile("netConnectionFuzz", numbered("payload", i).c_str(), payloads[i]);
      // Bit-stream reads over the same packets: a rate flag, a compressed
      // number, a class id, a string and a run of plain bits.
      writeFile("bitStreamFuzz", numbered("payload", i).c_str(), withPrefix({4, 1, 2, 6, 3, 7 + 9 * 20}, payloads[i]));
   }
   while (NetConnection* connection = NetConnection::getConnectionList())
      connection->deleteFromSim();
   early->deleteFromSim();
   GNet = savedNet;
}
} // namespace

IMPLEMENT_CONOBJECT(FuzzConnection);

int main(int argc, char** argv)
{
   if (argc != 2)
   {
      std::fprintf(stderr, "usage: %s <seeds folder>\n", argv[0]);
      return 2;
   }
   gRoot = argv[1];
   // A preferences folder of its own, removed at the end; unique, so that
   // writers running side by side do not share or remove each other's.
   std::string prefsTemplate = (std::filesystem::temp_directory_path() / "plxSeedWriterPrefsXXXXXX").string();
   if (!mkdtemp(prefsTemplate.data()))
   {
      std::fprintf(stderr, "cannot make a preferences folder\n");
      return 1;
   }
   const std::filesystem::path prefs = prefsTemplate;
   setenv("XDG_DATA_HOME", prefs.c_str(), 1);
   StringTable::create();
   FrameAllocator::init(3 * 1024 * 1024);
   Con::init();
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "SeedWriter");
   const ScriptParserEntry* p = scriptParserCallbacks();
   Con::addScriptParser(p->ext, p->getCurrentFile, p->getCurrentLine, p->parse, p->restart, p->setScanBuffer, true);
   Sim::startUp();
   initChunkMappings();
   ResManager::create();
   TextureManager::create();

   writeBitmaps();
   writeCompiledScripts();
   writeChunkFiles();
   writeFontCaches();
   writeNetSeeds();
   std::filesystem::remove_all(prefs);
   return 0;
}
