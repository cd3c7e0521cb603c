// Frames of 1000 rectangles, bitmaps and text lines, of 10000 turned sprites,
// and of a 4096x4096 chunked image scrolled and zoomed against one textured
// quad over the same screen area, through the 2D drawing primitives into a
// hidden window (run under Xvfb). Each iteration clears the window first and ends with glFinish, so the
// time includes the driver's work; "draws" counts the GL draws per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/dglBatch.h"
#include "dgl/gBitmap.h"
#include "dgl/gChunkedTexManager.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "platform/frameAllocator.h"
#include "platform/platformGL.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winWindow.h"

namespace
{
constexpr S32 Width = 640;
constexpr S32 Height = 480;
constexpr U32 PerFrame = 1000;

// One context for the whole run; null when there is no display.
struct DrawContext
{
   HDC dc = nullptr;
   TextureRef bitmap;
   Resource<GFont> font;

   DrawContext()
   {
      StringTable::create();
      Con::init();
      FrameAllocator::init(3 << 20);
      dc = WinGL::createWindowDC(Width, Height);
      if (!dc || !GL_Init("opengl32", "glu32"))
      {
         dc = nullptr;
         return;
      }
      PIXELFORMATDESCRIPTOR request = {};
      request.nSize = sizeof(request);
      request.nVersion = 1;
      request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
      request.iPixelType = PFD_TYPE_RGBA;
      request.cColorBits = 24;
      const int format = wglChoosePixelFormat(dc, &request);
      PIXELFORMATDESCRIPTOR chosen = {};
      wglDescribePixelFormat(dc, format, sizeof(chosen), &chosen);
      wglSetPixelFormat(dc, format, &chosen);
      HGLRC rc = dwglCreateContext(dc);
      if (!rc || !dwglMakeCurrent(dc, rc))
      {
         dc = nullptr;
         return;
      }
      GL_EXT_Init();
      Platform::setWindowExtent(Width, Height);

      TextureManager::create();
      TextureManager::setDisplayActive(true);
      GBitmap* bmp = new GBitmap(32, 32, false, GBitmap::RGBA);
      for (U32 i = 0; i < bmp->getSurfaceSize(0); i++)
         bmp->getBits()[i] = U8(i * 13);
      bitmap = TextureRef("benchBitmap", bmp, TexBitmap, true);

      const std::string prefs = "/tmp/plxDrawBench";
      setenv("XDG_DATA_HOME", prefs.c_str(), 1);
      Con::setVariable("$GUI::fontCacheDirectory", "cache");
      ResManager::create();
      font = GFont::findOrCreate("DejaVu Sans", 14, "cache");
      dgl::applyClipRect(RectI(0, 0, Width, Height));
   }
};

DrawContext& context()
{
   static DrawContext ctx;
   return ctx;
}

bool ready(benchmark::State& state)
{
   if (!context().dc)
   {
      state.SkipWithError("no display");
      return false;
   }
   return true;
}

/// Each frame starts from a cleared window, whatever ran before.
void startFrame()
{
   glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   dgl::applyClipRect(RectI(0, 0, Width, Height));
}

void countDraws(benchmark::State& state, const dgl::batch::Stats& before)
{
   state.counters["draws"] =
       benchmark::Counter(double(dgl::batch::stats().draws - before.draws), benchmark::Counter::kAvgIterations);
}

void BM_FillRects(benchmark::State& state)
{
   if (!ready(state))
      return;
   const dgl::batch::Stats before = dgl::batch::stats();
   for (auto _ : state)
   {
      startFrame();
      for (U32 i = 0; i < PerFrame; i++)
         dgl::fillRect(RectI(S32(i % 600), S32(i % 440), 40, 30), ColorI(U8(i), 128, 64, 200));
      glFinish();
   }
   state.SetItemsProcessed(state.iterations() * PerFrame);
   countDraws(state, before);
}
BENCHMARK(BM_FillRects)->Unit(benchmark::kMillisecond);

void BM_BlitStretch(benchmark::State& state)
{
   if (!ready(state))
      return;
   const F32 angle = F32(state.range(0));
   const dgl::batch::Stats before = dgl::batch::stats();
   for (auto _ : state)
   {
      startFrame();
      for (U32 i = 0; i < PerFrame; i++)
         dgl::blitStretch(context().bitmap, RectI(S32(i % 600), S32(i % 440), 40, 40), dgl::FlipNone, angle);
      glFinish();
   }
   state.SetItemsProcessed(state.iterations() * PerFrame);
   countDraws(state, before);
}
BENCHMARK(BM_BlitStretch)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_TextLines(benchmark::State& state)
{
   if (!ready(state) || context().font.isNull())
   {
      if (context().dc)
         state.SkipWithError("no font");
      return;
   }
   const char* line = "The quick brown fox \x02jumps\x0f over the lazy dog 0123456789";
   const ColorI table[10] = {ColorI(255, 200, 0), ColorI(0, 200, 255)};
   const dgl::batch::Stats before = dgl::batch::stats();
   for (auto _ : state)
   {
      startFrame();
      for (U32 i = 0; i < PerFrame; i++)
         dgl::drawText(context().font, Point2I(S32(i % 200), S32(i % 460)), line, table, 9);
      glFinish();
   }
   state.SetItemsProcessed(state.iterations() * PerFrame);
   countDraws(state, before);
}
BENCHMARK(BM_TextLines)->Unit(benchmark::kMillisecond);

// Many small textured quads of one texture, each turned by its own angle, as
// a 2D scene draws its sprites.
void BM_Sprites(benchmark::State& state)
{
   if (!ready(state))
      return;
   const U32 count = U32(state.range(0));
   const dgl::batch::Stats before = dgl::batch::stats();
   for (auto _ : state)
   {
      startFrame();
      for (U32 i = 0; i < count; i++)
         dgl::blitStretch(context().bitmap, RectI(S32(i * 7 % 608), S32(i * 13 % 448), 32, 32), dgl::FlipNone,
                          F32(i % 360));
      glFinish();
   }
   state.SetItemsProcessed(state.iterations() * count);
   countDraws(state, before);
}
BENCHMARK(BM_Sprites)->Arg(10000)->Unit(benchmark::kMillisecond);

// A 4096x4096 image cut into 256 chunks, drawn scrolled by a different offset
// every frame and zoomed by range(0) percent over the whole window; and one
// 1024x1024 texture stretched over the same window area. Chunks outside the
// window are not drawn.
struct ChunkedImage
{
   ChunkedTextureRef image;
   TextureRef plain;
   ChunkedImage()
   {
      GBitmap* big = new GBitmap(4096, 4096, false, GBitmap::RGB);
      U8* bits = big->getBits();
      for (U32 y = 0; y < 4096; y++)
         for (U32 x = 0; x < 4096; x++, bits += 3)
         {
            bits[0] = U8(x >> 4);
            bits[1] = U8(y >> 4);
            bits[2] = U8((x ^ y) & 0xFF);
         }
      image = ChunkedTextureRef(TextureManager::registerChunkedTexture("benchChunked", big, false));
      GBitmap* one = new GBitmap(1024, 1024, false, GBitmap::RGB);
      for (U32 i = 0; i < one->getSurfaceSize(0); i++)
         one->getBits()[i] = U8(i * 7);
      plain = TextureRef("benchPlain", one, TexBitmap, true);
   }
};

ChunkedImage& chunkedImage()
{
   static ChunkedImage image;
   return image;
}

void BM_ChunkedImage(benchmark::State& state)
{
   if (!ready(state))
      return;
   const ChunkedTextureRef& image = chunkedImage().image;
   const F32 zoom = F32(state.range(0)) / 100.0f;
   const S32 chunk = S32(ChunkedTexture::ChunkSize);
   const dgl::batch::Stats before = dgl::batch::stats();
   U32 frame = 0;
   for (auto _ : state)
   {
      startFrame();
      // Scrolled diagonally, a few pixels a frame, wrapping inside the image.
      const S32 scrollX = S32(frame * 7 % 2048), scrollY = S32(frame * 5 % 2048);
      frame++;
      for (U32 row = 0; row < image.getChunksDown(); row++)
         for (U32 column = 0; column < image.getChunksAcross(); column++)
         {
            const S32 left = S32(F32(S32(column) * chunk - scrollX) * zoom);
            const S32 top = S32(F32(S32(row) * chunk - scrollY) * zoom);
            const S32 size = S32(F32(chunk) * zoom);
            if (left >= Width || top >= Height || left + size <= 0 || top + size <= 0)
               continue;
            dgl::blitStretch(image.getChunk(column, row), RectI(left, top, size, size));
         }
      glFinish();
   }
   countDraws(state, before);
}
BENCHMARK(BM_ChunkedImage)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_PlainQuad(benchmark::State& state)
{
   if (!ready(state))
      return;
   const TextureRef& plain = chunkedImage().plain;
   const dgl::batch::Stats before = dgl::batch::stats();
   for (auto _ : state)
   {
      startFrame();
      dgl::blitStretch(plain, RectI(0, 0, Width, Height));
      glFinish();
   }
   countDraws(state, before);
}
BENCHMARK(BM_PlainQuad)->Unit(benchmark::kMillisecond);
} // namespace
