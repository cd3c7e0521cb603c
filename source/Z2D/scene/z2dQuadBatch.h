#pragma once
// Textured quads gathered while a layer of a scene is drawn and drawn with
// one indexed triangle call per run of quads that share a texture page and a
// look (blending and colour), instead of one draw per quad. Batches register
// in one process-wide list; the scene's render view flushes them all after
// every layer, and any drawing that does not go through a batch flushes them
// first (see flushPending), so the picture keeps the order of the draws.
#include "core/tVector.h"
#include "math/mColor.h"
#include "platform/types.h"

class GLIndexList;
class GLVertexStream;

class z2dQuadBatch
{
 public:
   enum : U32
   {
      /// Quads the vertex store holds; a batch that fills up draws what it
      /// holds and starts again.
      MaxQuads = 1023,
      VerticesPerQuad = 4,
      IndicesPerQuad = 6,
   };

   /// How a run of quads is drawn: its texture page, blending and colour.
   struct Look
   {
      U32 texture = 0;
      bool blend = true;
      U32 srcFactor = 0x0302; // GL_SRC_ALPHA
      U32 dstFactor = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
      ColorF colour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);

      bool operator==(const Look& other) const;
   };

   /// One run of quads drawn by one call.
   struct BatchRecord
   {
      Look look;
      U32 triangleCount;
   };

   /// Counters since the last resetStats, over every batch.
   struct Stats
   {
      U32 draws = 0;
      U32 quads = 0;
      U32 flushes = 0;
   };

   z2dQuadBatch();
   ~z2dQuadBatch();
   z2dQuadBatch(const z2dQuadBatch&) = delete;
   z2dQuadBatch& operator=(const z2dQuadBatch&) = delete;

   /// A quad over four world corners (x, y pairs, corners 0 to 3 in the order
   /// of a scene object's corner list) showing the texture rectangle
   /// (left u, top v, right u, bottom v) in the default look.
   void addQuad(const F32 corners[8], U32 texture, F32 left, F32 top, F32 right, F32 bottom);
   /// The same in a given look.
   void addQuad(const F32 corners[8], const Look& look, F32 left, F32 top, F32 right, F32 bottom);

   /// Draws the gathered quads; with reset, forgets them afterwards.
   void flush(bool reset);
   bool isEmpty() const { return mQuadCount == 0; }
   U32 getQuadCount() const { return mQuadCount; }
   const Vector<BatchRecord>& getBatchRecords() const { return mBatches; }

   /// flush on every registered batch, in list order.
   static void flushAll(bool reset);
   /// flushAll(true) when any batch holds quads: what every drawing that goes
   /// around the batches calls first.
   static void flushPending();
   /// Appends a batch to the process-wide list (once).
   static void registerBatch(z2dQuadBatch* batch);
   static void unregisterBatch(z2dQuadBatch* batch);
   static const Vector<z2dQuadBatch*>& getRegisteredBatches();
   /// The process-wide batch the sprites draw through, registered on first use.
   static z2dQuadBatch* getSpriteBatch();

   /// Whether flushes may shade through the batch's program (on by default;
   /// off, every quad goes through fixed function).
   static void setProgramEnabled(bool enabled);
   /// Whether the current context has the batch's program (building it on
   /// first use).
   static bool hasProgram();

   static Stats& stats();
   static void resetStats() { stats() = Stats(); }

 private:
   struct Vertex
   {
      F32 x, y, u, v;
   };
   static const U16* sharedIndices();
   static GLVertexStream& vertexStream();
   static GLIndexList& indexList();

   Vertex mVertices[MaxQuads * VerticesPerQuad];
   U32 mQuadCount;
   Vector<BatchRecord> mBatches;
};
