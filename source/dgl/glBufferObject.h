#pragma once
// GL buffer objects kept across frames: a vertex stream written anew for each
// draw, and a fixed index list. Both bind only while a caller draws from
// them and live in the current context; a new context gets new ones on first
// use.
#include "platform/platformGL.h"

/// Changes whenever GL objects kept across frames may have gone with their
/// context: a context was set up (the extension detection counts those) or
/// the platform made a device or rendering context again (told through its
/// context-made hook). While it stays the same, they are still there.
U32 glContextGeneration();
/// Counts a device or rendering context the platform made again.
void noteGLContextMade();

/// One buffer object of a target, made and grown on demand.
class GLBufferObject
{
 public:
   explicit GLBufferObject(GLenum target) : mTarget(target) {}

   /// Binds the buffer with room for at least `bytes`; the contents are
   /// undefined when this made or grew the storage (`grew` says so). False
   /// when the driver has no buffer objects; nothing is bound then.
   bool bind(U32 bytes, bool* grew = nullptr);
   /// Binds no buffer to the target, so client-memory pointers work again.
   void unbind() const;
   U32 capacity() const { return mCapacity; }

 private:
   GLenum mTarget;
   GLuint mName = 0;
   U32 mCapacity = 0;
   U32 mContextSerial = 0;
   /// The context generation when the name was last known good.
   U32 mContextsSeen = 0;
};

/// Vertices written by the CPU every draw: mapped for writing with the
/// previous contents discarded, so the driver never waits for earlier draws.
class GLVertexStream
{
 public:
   GLVertexStream() : mBuffer(GL_ARRAY_BUFFER) {}

   /// Binds the stream and maps `bytes` for writing; null when buffer objects
   /// are missing or the map fails (nothing is left bound then).
   void* map(U32 bytes);
   /// Ends the writing; false when the driver lost the contents (a mode
   /// change), and the caller must send them another way. The stream stays
   /// bound until `unbind`.
   bool unmap();
   void unbind() const { mBuffer.unbind(); }

 private:
   GLBufferObject mBuffer;
};

/// A fixed list of 16-bit indices in a buffer object, filled once per
/// context from a list in client memory that outlives it.
class GLIndexList
{
 public:
   GLIndexList(const GLushort* indices, U32 count) : mBuffer(GL_ELEMENT_ARRAY_BUFFER), mIndices(indices), mCount(count)
   {
   }

   /// Binds the list; false without buffer objects (nothing is bound then).
   bool bind();
   void unbind() const { mBuffer.unbind(); }

 private:
   GLBufferObject mBuffer;
   const GLushort* mIndices;
   U32 mCount;
};
