// Buffer objects kept across frames: made in the current context on first
// use, grown by doubling, and forgotten when another context was set up.
#include "dgl/glBufferObject.h"

namespace
{
constexpr U32 MinimumBytes = 64 * 1024;
U32 gContextsMadeAgain = 0;
} // namespace

U32 glContextGeneration() { return gGLState.contextSerial + gContextsMadeAgain; }

void noteGLContextMade() { gContextsMadeAgain++; }

bool GLBufferObject::bind(U32 bytes, bool* grew)
{
   if (grew)
      *grew = false;
   if (!gGLState.hasBufferObjects)
      return false;
   // A name from an earlier context means nothing in this one. GL is asked
   // about the name only after a context was made again.
   if (mName != 0 &&
       (mContextSerial != gGLState.contextSerial || (mContextsSeen != glContextGeneration() && !glIsBuffer(mName))))
   {
      mName = 0;
      mCapacity = 0;
   }
   mContextsSeen = glContextGeneration();
   if (mName == 0)
   {
      glGenBuffers(1, &mName);
      if (mName == 0)
         return false;
      mContextSerial = gGLState.contextSerial;
   }
   glBindBuffer(mTarget, mName);
   if (bytes > mCapacity)
   {
      U32 size = mCapacity ? mCapacity : MinimumBytes;
      while (size < bytes)
         size *= 2;
      glBufferData(mTarget, GLsizeiptr(size), nullptr,
                   mTarget == GL_ELEMENT_ARRAY_BUFFER ? GL_STATIC_DRAW : GL_STREAM_DRAW);
      mCapacity = size;
      if (grew)
         *grew = true;
   }
   return true;
}

void GLBufferObject::unbind() const { glBindBuffer(mTarget, 0); }

void* GLVertexStream::map(U32 bytes)
{
   if (bytes == 0 || !mBuffer.bind(bytes))
      return nullptr;
   // Invalidating the whole buffer lets the driver hand out storage no
   // earlier draw still reads, instead of waiting for it.
   void* data =
       glMapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
   if (!data)
      mBuffer.unbind();
   return data;
}

bool GLVertexStream::unmap() { return glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE; }

bool GLIndexList::bind()
{
   bool grew = false;
   const U32 bytes = mCount * U32(sizeof(GLushort));
   if (!mBuffer.bind(bytes, &grew))
      return false;
   if (grew)
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(bytes), mIndices);
   return true;
}
