// Writes the seeds in the engine's own file formats with the engine's own
// writers: compiled scripts, font caches, chunk files and .bm8/.dbm bitmaps.
// Usage: fuzzSeedWriter <seeds folder>; each kind goes to <folder>/<target>/.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
#include "platform/frameAllocator.h"
#include "platform/platform.h"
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
      writeFile("compiledScriptFuzz", script.name, bytes);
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
} // namespace

int main(int argc, char** argv)
{
   if (argc != 2)
   {
      std::fprintf(stderr, "usage: %s <seeds folder>\n", argv[0]);
      return 2;
   }
   gRoot = argv[1];
   // A preferences folder of its own, removed at the end.
   const std::filesystem::path prefs = std::filesystem::temp_directory_path() / "plxSeedWriterPrefs";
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
   std::filesystem::remove_all(prefs);
   return 0;
}
