// The stream blocks of particle effects ("2DPF") and emitters ("2DPE"), and
// the effect and emitter files made of them.
#include <cmath>

#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/particles/z2dParticleEmitter.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/base/z2dStreamChain.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "platform/platform.h"

//------------------------------------------------------------------------------
// Version tables

namespace
{
// The load handlers have a fixed signature but use only the object and the stream. What sets them
// apart is the version number they pass on; a single readBody per class deals with the differences
// between layouts.
bool loadEffectV1(z2dParticleEffect* e, Stream& s, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return e->readBody(s, 1);
}
bool loadEffectV2(z2dParticleEffect* e, Stream& s, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return e->readBody(s, 2);
}
// Saving exists for the newest effect layout only, because writeBody knows no other. The key is
// passed through so that the emitters inside the effect are written under the same one.
bool saveEffectV2(z2dParticleEffect* e, Stream& s, U32 key, U32) { return e->writeBody(s, key); }
// Stands in as the save handler of the old version. Answering false makes an attempt to write that
// layout fail instead of producing a block that carries the wrong fields.
bool saveNothing(z2dParticleEffect*, Stream&, U32, U32) { return false; }
// These objects have static lifetime and pair a version number with its load and save functions,
// while the tables in getStreamTable list the same versions with null functions. The number here
// has to match the one that the load function hands to readBody.
z2dStreamHandlerRegistration<z2dParticleEffect> gEffectVersion1(1, &loadEffectV1, &saveNothing);
z2dStreamHandlerRegistration<z2dParticleEffect> gEffectVersion2(2, &loadEffectV2, &saveEffectV2);

// Three emitter layouts can be read. Version 2 added the blending fields and version 3 the
// collision flag; readBody skips what an older block does not hold.
bool loadEmitterV1(z2dParticleEmitter* e, Stream& s, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return e->readBody(s, 1);
}
bool loadEmitterV2(z2dParticleEmitter* e, Stream& s, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return e->readBody(s, 2);
}
bool loadEmitterV3(z2dParticleEmitter* e, Stream& s, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return e->readBody(s, 3);
}
bool saveEmitterV3(z2dParticleEmitter* e, Stream& s, U32 key, U32) { return e->writeBody(s, key); }
// Both older emitter versions share this refusal, so only version 3 is ever written.
bool saveEmitterOld(z2dParticleEmitter*, Stream&, U32, U32) { return false; }
z2dStreamHandlerRegistration<z2dParticleEmitter> gEmitterVersion1(1, &loadEmitterV1, &saveEmitterOld);
z2dStreamHandlerRegistration<z2dParticleEmitter> gEmitterVersion2(2, &loadEmitterV2, &saveEmitterOld);
// A new layout needs its own load function and registration, a further entry in the emitter's
// table with the current version raised, and a version test in readBody. The save function of the
// version before it must then refuse.
z2dStreamHandlerRegistration<z2dParticleEmitter> gEmitterVersion3(3, &loadEmitterV3, &saveEmitterV3);

// A flag takes exactly one byte in the file, whatever size bool has for the compiler.
bool writeFlag(Stream& s, bool flag) { return s.write(U8(flag ? 1 : 0)); }
bool readFlag(Stream& s, bool& flag)
{
   // Reads into a byte first, so any non-zero value counts as true and the caller's flag stays
   // untouched when the read fails.
   U8 value = 0;
   if (!s.read(&value))
      return false;
   flag = value != 0;
   return true;
}
bool writeText(Stream& s, const char* text)
{
   // A null pointer is stored as an empty string, so the reader finds a string at this place in
   // either case. The outcome is taken from the stream's status afterwards.
   s.writeString(text ? text : "");
   return s.getStatus() == Stream::StreamOk;
}
// The 256 in the parameter is not enforced by the language, since an array parameter is just a
// pointer. Callers must really supply that much room, because readString is given no size.
bool readText(Stream& s, char text[256])
{
   // Makes the buffer a valid empty string even if nothing is read into it.
   text[0] = 0;
   s.readString(text);
   return s.getStatus() == Stream::StreamOk;
}
// x goes before y; readVector depends on the same order.
bool writeVector(Stream& s, const z2dVector& v) { return s.write(v.x) && s.write(v.y); }
bool readVector(Stream& s, z2dVector& v) { return s.read(&v.x) && s.read(&v.y); }

U8 colourByte(F32 value)
{
   // Adding 0.5 before the cut to a whole number rounds to the nearest byte: 0.5 becomes 128.0 and
   // is stored as 128. Limits are applied before the cast, because converting a float outside the
   // range of U8 is undefined. So 1.2 gives 255 and -0.1 gives 0.
   const F32 scaled = value * 255.0f + 0.5f;
   return scaled <= 0.0f ? 0 : (scaled >= 255.0f ? 255 : U8(scaled));
}

/// The selection of a graph list: a flag and, when set, the graph's name.
bool writeSelection(Stream& s, StringTableEntry selectedName, bool selected)
{
   // Without a selection the single flag byte is everything that is written. The reader has to
   // look at the flag before it expects a name.
   return writeFlag(s, selected) && (!selected || writeText(s, selectedName));
}
bool readSelection(Stream& s, bool& selected, char name[256])
{
   // Empties the name first, so it is valid text when the flag says that nothing was selected.
   name[0] = 0;
   return readFlag(s, selected) && (!selected || readText(s, name));
}

/// The file name as scripts give it, expanded when it can be.
void expandName(char buffer[1024], const char* fileName)
{
   // When expansion fails the name is used as given, cut to fit the 1024 bytes that the caller
   // must provide.
   if (!Con::expandFilename(buffer, 1024, fileName))
      platformSprintf(buffer, 1024, "%s", fileName);
}

/// Opens the expanded file for writing and runs the save; false, with the
/// open-failure message (given the path), when it cannot be opened.
template <class Save> bool writeFile(const char* fileName, const char* openFailure, bool& opened, Save save)
{
   // Script writes land below the preferences folder and read back by the same name.
   char expanded[1024];
   // The expanded name serves the warning only. The file that is opened comes from writePath,
   // which gets the name as script gave it.
   expandName(expanded, fileName);
   StringTableEntry path = ScriptFilePaths::writePath(fileName);
   FileStream stream;
   // The caller gets opened separately from the result, to tell a file that could not be opened,
   // which has already been reported, from a save that failed later. A null path or a missing
   // resource manager counts as not opened.
   opened = path && ResourceManager && ResourceManager->openFileForWrite(stream, path);
   if (!opened)
   {
      // The message is used as the format string, so it must contain exactly one %s for the path.
      Con::printWarning(openFailure, expanded);
      return false;
   }
   // The result is kept in a variable so that the stream is closed before returning, on failure as
   // well as on success.
   const bool saved = save(stream);
   stream.close();
   return saved;
}

/// Opens the expanded file as a resource stream and runs the load; the
/// stream is closed whatever the outcome, so a failed load leaves no open
/// stream behind.
template <class Load>
bool readFile(const char* fileName, const char* openFailure, bool& opened, char path[1024], Load load)
{
   // A file written earlier under this name reads back from the preferences folder.
   expandName(path, fileName);
   StringTableEntry readPath = ScriptFilePaths::readPath(fileName);
   Stream* stream = readPath && ResourceManager ? ResourceManager->openStream(readPath) : nullptr;
   opened = stream != nullptr;
   if (!opened)
   {
      Con::printWarning(openFailure, path);
      return false;
   }
   const bool ok = load(*stream);
   ResourceManager->closeStream(stream);
   return ok;
}
} // namespace

z2dStreamBlockTable<z2dParticleEffect>& z2dParticleEffect::getStreamTable()
{
   // Being local to the function, the table is built on the first call, so code that runs during
   // static initialisation can already ask for it. The 2 is the version being written, and it must
   // be one whose registered save function really writes.
   static z2dStreamBlockTable<z2dParticleEffect> table("z2dParticleEffect", "2DPF", 2,
                                                       {{1, 0, nullptr, nullptr}, {2, 0, nullptr, nullptr}});
   return table;
}

z2dStreamBlockTable<z2dParticleEmitter>& z2dParticleEmitter::getStreamTable()
{
   // Version 3 is the current emitter layout, matching the one registration above that has a
   // working save function.
   static z2dStreamBlockTable<z2dParticleEmitter> table(
       "z2dParticleEmitter", "2DPE", 3, {{1, 1, nullptr, nullptr}, {2, 0, nullptr, nullptr}, {3, 0, nullptr, nullptr}});
   return table;
}

//------------------------------------------------------------------------------
// Effect block

bool z2dParticleEffect::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   // An effect is a scene object, so its data is saved together with that of its Parent class
   // through the chain helper. An emitter has no such parent data to save and goes straight to its
   // table.
   return Z2DStream::saveChained<z2dParticleEffect, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dParticleEffect::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dParticleEffect, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

bool z2dParticleEffect::writeBody(Stream& stream, U32 writeKey)
{
   // The sequence of writes is the file layout: graphs, selected graph, collision flag, emitter
   // count, emitter blocks, play state. readBody has to take them in the same order, and a new
   // field needs a new version.
   if (!Z2DGraphList::save(stream, mGraphList, writeKey) ||
       !writeSelection(stream, mSelectedGraphName, mSelectedGraph != nullptr) ||
       !writeFlag(stream, mUseEffectCollisions))
      return false;
   // Entries whose emitter was deleted elsewhere are left out of the count too.
   U32 count = 0;
   // Counts in a first pass because the number has to stand before the blocks. With three entries
   // of which one emitter is gone, the count is 2.
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (getEmitter(i))
         count++;
   if (!stream.write(count))
      return false;
   // Applies the same test as the counting pass, so the number of blocks agrees with the count
   // just written. If the two differed, the reader would take play state for an emitter block or
   // the other way round.
   for (U32 i = 0; i < mEmitters.size(); i++)
      if (z2dParticleEmitter* emitter = getEmitter(i))
         if (!emitter->saveStream(stream, writeKey))
            return false;
   // The play state is written as it stands at this moment; saveEffect stops the effect
   // beforehand.
   return writeFlag(stream, mPlaying) && stream.write(mEffectAge) && writeFlag(stream, mWaiting) &&
          writeFlag(stream, mKillWhenDone) && stream.write(U32(mLifeMode)) && stream.write(mEffectTime);
}

// Replaces the contents of an existing effect. The emitters go first and the rest is filled in
// while reading, so after a false return the effect holds a mixture of new, old and missing parts
// and should not be taken for its former self.
bool z2dParticleEffect::readBody(Stream& stream, U32 version)
{
   // The stored emitters are appended one by one below, so the present ones have to go first or
   // both sets would end up in the effect.
   clearEmitters();
   // Stopping a playing effect calls script, which may have deleted it.
   if (isRemoved())
      return false;
   if (!Z2DGraphList::load(stream, mGraphList, "z2dParticleEffect"))
      return false;
   bool selected = false;
   char name[256];
   if (!readSelection(stream, selected, name))
      return false;
   // The selection is stored by name, so it can only be restored once the graph list has been
   // loaded.
   if (selected)
      selectGraph(name);
   // Version 1 has no collision flag. The condition then reads nothing and the effect keeps its
   // current setting.
   if (version >= 2 && !readFlag(stream, mUseEffectCollisions))
      return false;
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   for (U32 i = 0; i < count; i++)
   {
      // Passing null asks for a new emitter. It is attached to this effect before its block is
      // read, which matters because the emitter's readBody refuses stored particles when there is
      // no parent effect.
      z2dParticleEmitter* emitter = addEmitter(nullptr);
      if (!emitter)
      {
         Con::printWarning("z2dParticleEmitter::loadStream - Unable to properly add emitter from disk");
         return false;
      }
      // A damaged emitter block leaves the stream at an unknown place: what
      // follows cannot be read, so the whole load fails here.
      if (!emitter->loadStream(stream))
      {
         Con::printWarning("z2dParticleEffect::loadStream() - Could not load Emitter #%u; the effect is damaged!", i);
         return false;
      }
      // An emitter stored without a name is named after its place, counted from 0: the third one
      // becomes "Emitter_2".
      if (!*emitter->getEmitterName())
      {
         // Large enough for the longest case: 8 characters of prefix, 10 digits of a 32-bit number
         // and the terminator make 19.
         char emitterName[32];
         platformSprintf(emitterName, sizeof(emitterName), "Emitter_%u", i);
         emitter->setEmitterName(emitterName);
      }
   }
   // The play state is collected in locals and copied only when the last value has been read, so a
   // file that ends early cannot leave it half changed.
   bool playing = false, waiting = false, kill = false;
   F32 age = 0.0f, time = 0.0f;
   U32 mode = 0;
   if (!readFlag(stream, playing) || !stream.read(&age) || !readFlag(stream, waiting) || !readFlag(stream, kill) ||
       !stream.read(&mode) || !stream.read(&time))
      return false;
   mPlaying = playing;
   mEffectAge = age;
   mWaiting = waiting;
   mKillWhenDone = kill;
   // Stored as unsigned and cast back, the mode returns with the value it had, even a negative
   // one.
   mLifeMode = S32(mode);
   mEffectTime = time;
   return true;
}

//------------------------------------------------------------------------------
// Emitter block

bool z2dParticleEmitter::saveStream(Stream& stream, U32 writeKey)
{
   // An emitter is written at most once per key: a second call with the same key reports success
   // and adds nothing to the stream. Each new save therefore needs a fresh key, which saveEffect
   // and saveEmitter get from the scene's newSerialiseKey.
   if (writeKey == mLastSerialiseKey)
      return true;
   mLastSerialiseKey = writeKey;
   return getStreamTable().saveBlock(this, stream, writeKey, 0);
}

bool z2dParticleEmitter::loadStream(Stream& stream)
{
   // No scene or list of loaded objects is needed, because the emitter's load handlers ignore
   // those arguments.
   return getStreamTable().loadBlock(this, stream, nullptr, nullptr, false);
}

bool z2dParticleEmitter::writeBody(Stream& stream, U32 writeKey)
{
   // Writes the version 3 layout. Here too the order of the writes is the format that readBody
   // follows. The running ok stops the work at the first failed write.
   bool ok = Z2DGraphList::save(stream, mGraphList, writeKey) &&
             writeSelection(stream, mSelectedGraphName, mSelectedGraph != nullptr) && writeText(stream, mEmitterName);
   for (U32 i = 0; ok && i < 4; i++)
      ok = writeVector(stream, mQuadCorners[i]);
   // The emission-stopped flag has two places in the layout, and readBody takes both. Dropping
   // either one would shift every field behind it for files already saved.
   ok = ok && stream.write(mTimeSinceLastEmission) && writeFlag(stream, mEmissionStopped) &&
        writeFlag(stream, mFixedAspect) && writeVector(stream, mFixedForceDirection) &&
        stream.write(mFixedForceAngle) && stream.write(U32(mParticleOrientationMode)) &&
        stream.write(mAlignAngleOffset) && writeFlag(stream, mAlignKeepAligned) && stream.write(mRandomAngleOffset) &&
        stream.write(mRandomArc) && stream.write(mFixedAngleOffset) && stream.write(U32(mEmitterType)) &&
        writeVector(stream, mPivotPoint) && writeFlag(stream, mUseEffectEmission) &&
        writeFlag(stream, mLinkEmissionRotation) && writeFlag(stream, mIntenseParticles) &&
        writeFlag(stream, mSingleParticle) && writeFlag(stream, mAttachPositionToEmitter) &&
        writeFlag(stream, mAttachRotationToEmitter) && writeFlag(stream, mFirstInFrontOrder) &&
        writeFlag(stream, mEmissionStopped) && writeFlag(stream, mBlending) && stream.write(mSrcBlendFactor) &&
        stream.write(mDstBlendFactor) && writeFlag(stream, mUseEmitterCollisions) && writeFlag(stream, mUsingAnimation);
   if (!ok)
      return false;
   // Which of the two forms follows is decided by the flag written last in the chain above, so the
   // reader knows what to expect before it gets here.
   if (mUsingAnimation)
      ok = mController.saveStream(stream, writeKey, 0) && writeText(stream, mAnimationName);
   else
      ok = writeText(stream, mImageMapName) && stream.write(mImageMapFrame);
   // Must equal mEndSlot - mFirstSlot, the number of particles the loop below writes, since the
   // reader relies on this count alone.
   ok = ok && stream.write(getActiveParticleCount());
   // Oldest first.
   for (U32 slot = mFirstSlot; ok && slot < mEndSlot; slot++)
   {
      // A particle's data is spread over parallel arrays: mParticles, mQuads, mColours and its
      // controller share one slot number.
      const z2dParticle* p = &mParticles[slot];
      ok = stream.write(p->life) && stream.write(p->age) && writeVector(stream, p->position) &&
           writeVector(stream, p->velocity) && stream.write(p->rotation);
      for (U32 i = 0; ok && i < 4; i++)
         ok = writeVector(stream, mQuads[slot].worldCorners[i]);
      for (U32 i = 0; ok && i < 4; i++)
         ok = stream.write(p->quadMatrix[i]);
      ok = ok && writeVector(stream, p->lastSize) && writeVector(stream, p->size) && stream.write(p->speed) &&
           stream.write(p->spin) && stream.write(p->fixedForce) && stream.write(p->randomMotion) &&
           stream.write(p->baseSizeX) && stream.write(p->baseSizeY) && stream.write(p->baseSpeed) &&
           stream.write(p->baseSpin) && stream.write(p->baseFixedForce) && stream.write(p->baseRandomMotion) &&
           stream.write(colourByte(mColours[slot].red)) && stream.write(colourByte(mColours[slot].green)) &&
           stream.write(colourByte(mColours[slot].blue)) && stream.write(colourByte(mColours[slot].alpha));
      // The animation state follows directly after each particle's own fields, and only when the
      // emitter uses an animation.
      if (ok && mUsingAnimation)
         ok = particleController(slot).saveStream(stream, writeKey, 0);
   }
   return ok;
}

namespace
{
/// The stored fields of one particle, read before a particle is taken for them.
struct StoredParticle
{
   // The order of these members has no influence on the file; that is set by read() alone.
   F32 life, age;
   z2dVector position, velocity;
   F32 rotation;
   z2dVector corners[4];
   F32 matrix[4];
   z2dVector lastSize, size;
   F32 speed, spin, fixedForce, randomMotion;
   F32 baseSizeX, baseSizeY, baseSpeed, baseSpin, baseFixedForce, baseRandomMotion;
   U8 colour[4];

   // Takes the fields in exactly the order in which writeBody puts them out. After false some
   // members have never been set, so applyTo may only follow a successful read.
   bool read(Stream& s)
   {
      bool ok =
          s.read(&life) && s.read(&age) && readVector(s, position) && readVector(s, velocity) && s.read(&rotation);
      for (U32 i = 0; ok && i < 4; i++)
         ok = readVector(s, corners[i]);
      for (U32 i = 0; ok && i < 4; i++)
         ok = s.read(&matrix[i]);
      return ok && readVector(s, lastSize) && readVector(s, size) && s.read(&speed) && s.read(&spin) &&
             s.read(&fixedForce) && s.read(&randomMotion) && s.read(&baseSizeX) && s.read(&baseSizeY) &&
             s.read(&baseSpeed) && s.read(&baseSpin) && s.read(&baseFixedForce) && s.read(&baseRandomMotion) &&
             s.read(&colour[0]) && s.read(&colour[1]) && s.read(&colour[2]) && s.read(&colour[3]);
   }

   // Overwrites what emitParticle set up for a new particle, across the three arrays that hold its
   // state.
   void applyTo(z2dParticle& p, z2dParticleQuad& quad, ColorF& colourOut) const
   {
      p.life = life;
      p.age = age;
      p.position = position;
      p.velocity = velocity;
      p.rotation = rotation;
      for (U32 i = 0; i < 4; i++)
      {
         quad.worldCorners[i] = corners[i];
         p.quadMatrix[i] = matrix[i];
      }
      p.lastSize = lastSize;
      p.size = size;
      p.speed = speed;
      p.spin = spin;
      p.fixedForce = fixedForce;
      p.randomMotion = randomMotion;
      p.baseSizeX = baseSizeX;
      p.baseSizeY = baseSizeY;
      p.baseSpeed = baseSpeed;
      p.baseSpin = baseSpin;
      p.baseFixedForce = baseFixedForce;
      p.baseRandomMotion = baseRandomMotion;
      // Turns the bytes of colourByte back into fractions: 255 gives exactly 1, while 0.5, stored
      // as 128, returns as about 0.502.
      colourOut.set(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
      // The tick and render positions are not in the file. They all start at the stored position,
      // as otherwise they would keep those of the freshly emitted particle and it could be drawn
      // away from its place.
      p.previousTickPosition = p.currentTickPosition = p.renderPosition = position;
   }
};
} // namespace

bool z2dParticleEmitter::readBody(Stream& stream, U32 version)
{
   // Stored particles are appended at the end of the slots, so the old ones must be gone first.
   freeAllParticles();
   if (!Z2DGraphList::load(stream, mGraphList, "z2dParticleEmitter"))
      return false;
   bool selected = false;
   // One buffer serves in turn for the graph name, the emitter name and the image or animation
   // name. Each must be used before the next read replaces it.
   char text[256];
   if (!readSelection(stream, selected, text))
      return false;
   if (selected)
      selectGraph(text);
   if (!readText(stream, text))
      return false;
   setEmitterName(text);

   z2dVector corners[4], forceDirection, pivot;
   F32 sinceLast = 0.0f, forceAngle = 0.0f, alignOffset = 0.0f, randomOffset = 0.0f, randomArc = 0.0f,
       fixedOffset = 0.0f;
   // Both factors start from the emitter's present values, so a version 1 block, which does not
   // contain them, leaves them as they are.
   U32 orientation = 0, type = 0, srcFactor = mSrcBlendFactor, dstFactor = mDstBlendFactor;
   // Blending and collisions likewise start from the current settings, for blocks older than the
   // version that introduced them.
   bool stopped = false, fixedAspect = false, keepAligned = false, effectEmission = false, linkRotation = false,
        intense = false, single = false, attachPosition = false, attachRotation = false, firstInFront = false,
        stoppedAgain = false, blending = mBlending, collisions = mUseEmitterCollisions, usingAnimation = false;
   bool ok = true;
   for (U32 i = 0; ok && i < 4; i++)
      ok = readVector(stream, corners[i]);
   ok = ok && stream.read(&sinceLast) && readFlag(stream, stopped) && readFlag(stream, fixedAspect) &&
        readVector(stream, forceDirection) && stream.read(&forceAngle) && stream.read(&orientation) &&
        stream.read(&alignOffset) && readFlag(stream, keepAligned) && stream.read(&randomOffset) &&
        stream.read(&randomArc) && stream.read(&fixedOffset) && stream.read(&type) && readVector(stream, pivot) &&
        readFlag(stream, effectEmission) && readFlag(stream, linkRotation) && readFlag(stream, intense) &&
        readFlag(stream, single) && readFlag(stream, attachPosition) && readFlag(stream, attachRotation) &&
        readFlag(stream, firstInFront) && readFlag(stream, stoppedAgain);
   // The later fields were inserted ahead of the animation flag, not added at the end. A version 1
   // block goes straight on to that flag, version 2 has the three blending values first, and
   // version 3 has the collision flag after those.
   if (ok && version >= 2)
      ok = readFlag(stream, blending) && stream.read(&srcFactor) && stream.read(&dstFactor);
   if (ok && version >= 3)
      ok = readFlag(stream, collisions);
   ok = ok && readFlag(stream, usingAnimation);
   // The settings have only been read into locals up to here, so a short block leaves them
   // unchanged. The graphs, the selection and the name have already been replaced by then.
   if (!ok)
      return false;

   for (U32 i = 0; i < 4; i++)
      mQuadCorners[i] = corners[i];
   mTimeSinceLastEmission = sinceLast;
   mFixedAspect = fixedAspect;
   mFixedForceDirection = forceDirection;
   mFixedForceAngle = forceAngle;
   mParticleOrientationMode = S32(orientation);
   mAlignAngleOffset = alignOffset;
   mAlignKeepAligned = keepAligned;
   mRandomAngleOffset = randomOffset;
   mRandomArc = randomArc;
   mFixedAngleOffset = fixedOffset;
   mEmitterType = S32(type);
   mPivotPoint = pivot;
   mUseEffectEmission = effectEmission;
   mLinkEmissionRotation = linkRotation;
   mIntenseParticles = intense;
   mSingleParticle = single;
   mAttachPositionToEmitter = attachPosition;
   mAttachRotationToEmitter = attachRotation;
   mFirstInFrontOrder = firstInFront;
   mEmissionStopped = stopped;
   mEmissionStopped = stoppedAgain;
   mBlending = blending;
   mSrcBlendFactor = srcFactor;
   mDstBlendFactor = dstFactor;
   mUseEmitterCollisions = collisions;
   mUsingAnimation = usingAnimation;

   // Relies on the flag assigned just above. Taking the wrong branch would misread everything that
   // follows in the stream.
   if (mUsingAnimation)
   {
      if (!mController.loadStream(stream, nullptr, nullptr, false) || !readText(stream, text))
         return false;
      // The string table keeps its own lasting copy; text is a local buffer that ends with this
      // method.
      mAnimationName = StringTable_insert(text);
   }
   else
   {
      U32 frame = 0;
      if (!readText(stream, text) || !stream.read(&frame))
         return false;
      // The result is not tested, so the load goes on to the particles whatever setImageMap
      // answers.
      setImageMap(text, frame);
   }

   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // New particles are initialised from the parent effect before the stored
   // fields overwrite them: an emitter without one cannot take particles.
   if (count > 0 && !getParentEffect())
      return false;
   for (U32 i = 0; i < count; i++)
   {
      // The whole record is read before a particle is created, so a file that ends in the middle
      // adds no half-filled particle.
      StoredParticle stored;
      if (!stored.read(stream))
         return false;
      emitParticle();
      // Has to be computed after emitParticle, which puts the new particle in the last slot and so
      // moves mEndSlot.
      const U32 slot = mEndSlot - 1;
      stored.applyTo(mParticles[slot], mQuads[slot], mColours[slot]);
      if (mUsingAnimation && !particleController(slot).loadStream(stream, nullptr, nullptr, false))
      {
         // Takes back the particle just added, because its controller is only partly loaded.
         // Particles restored before it stay alive.
         mEndSlot--;
         return false;
      }
   }
   return true;
}

//------------------------------------------------------------------------------
// Files

bool z2dParticleEffect::saveEffect(const char* fileName)
{
   // The scene supplies the key for the save. The pointer is kept because the stop's callback may
   // detach or delete the effect, after which the scene could no longer be asked for through it.
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dParticleEffect::saveEffect() - Cannot Save-Effect; not in a scene!");
      return false;
   }
   bool opened = false;
   const bool saved =
       writeFile(fileName, "z2dParticleEffect::saveEffect() - Could not open File '%s' for Effect Save.", opened,
                 [&](Stream& stream)
                 {
                    // The stop happens inside the save, thus only once the file is open: a name
                    // that cannot be opened leaves the effect playing.
                    stopEffect(false, false);
                    // The stop's callback may have deleted the effect or its scene.
                    return !isRemoved() && !scene->isRemoved() && saveStream(stream, scene->newSerialiseKey(), 0);
                 });
   // An open failure has already been reported by writeFile, and a removed effect must not be used
   // further, so both cases leave without another message.
   if (!opened || isRemoved())
      return false;
   if (!saved)
   {
      Con::printWarning("z2dParticleEffect::saveEffect() - Error Saving Effect/Emitter(s)!");
      return false;
   }
   // Called only if script defines the method, and after writeFile has closed the stream, so the
   // script can already work with the finished file.
   if (isMethod("onEffectSaved"))
      Con::executeMethodArgs(this, 1, "onEffectSaved");
   return true;
}

bool z2dParticleEffect::loadEffect(const char* fileName)
{
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dParticleEffect::loadEffect() - Cannot Load-Effect; not in a scene!");
      return false;
   }
   bool opened = false;
   char path[1024];
   const bool ok =
       readFile(fileName, "z2dParticleEffect::loadEffect() - Could not Open File '%s' for Effect Load.", opened, path,
                [&](Stream& stream)
                {
                   // Lives for this one load only, so nothing is carried over into the next.
                   z2dLoadedObjects loaded;
                   return loadStream(stream, scene, &loaded, false);
                });
   // Loading stops a playing effect, whose callback may delete it.
   if (!opened || isRemoved())
      return false;
   if (!ok)
   {
      Con::printWarning("z2dParticleEffect::loadEffect() - Error Loading Effect/Emitter(s)!");
      return false;
   }
   setLifetime(0.0f);
   // Records the expanded name that readFile left in path. It goes into the string table because
   // path is a local buffer. A failed load never gets here and keeps the former file name.
   mEffectFile = StringTable_insert(path);
   return true;
}

bool z2dParticleEmitter::saveEmitter(const char* fileName)
{
   z2dParticleEffect* effect = getParentEffect();
   // The emitter reaches the scene through its effect. A missing effect and an effect outside a
   // scene both end as a null scene and share one warning.
   z2dSceneGraph* scene = effect ? effect->getSceneGraph() : nullptr;
   if (!scene)
   {
      Con::printWarning("z2dParticleEmitter::saveEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   bool opened = false;
   const bool saved =
       writeFile(fileName, "z2dParticleEmitter::saveEmitter() - Could not open File '%s' for Emitter Save.", opened,
                 [&](Stream& stream)
                 {
                    // Stops the whole effect, not this emitter alone, so its other emitters are
                    // affected by the save as well.
                    effect->stopEffect(false, false);
                    // The stop's callback may have deleted the emitter, its effect or their scene.
                    if (isRemoved() || effect->isRemoved() || scene->isRemoved())
                       return false;
                    return saveStream(stream, scene->newSerialiseKey());
                 });
   // Warns only when the file was open, since writeFile has reported the other case, and only
   // while both objects still exist; a save broken off by a deletion fails without a message.
   if (opened && !saved && !isRemoved() && !effect->isRemoved())
      Con::printWarning("z2dParticleEmitter::saveEmitter() - Error Saving Emitter!");
   return saved;
}

bool z2dParticleEmitter::loadEmitter(const char* fileName)
{
   // Needs the parent effect but, unlike saveEmitter, no scene: stored particles cannot be
   // restored without the effect, while the scene is not used in reading.
   if (!getParentEffect())
   {
      Con::printWarning("z2dParticleEmitter::loadEmitter() - The emitter is not part of a Scene!");
      return false;
   }
   bool opened = false;
   char path[1024];
   const bool ok = readFile(fileName, "z2dParticleEmitter::loadEmitter() - Could not Open File '%s' for Emitter Load.",
                            opened, path, [&](Stream& stream) { return loadStream(stream); });
   // An unopened file has already been reported by readFile, so a failure prints one message and
   // not two.
   if (opened && !ok)
      Con::printWarning("z2dParticleEmitter::loadEmitter() - Error Loading Emitter!");
   return ok;
}
