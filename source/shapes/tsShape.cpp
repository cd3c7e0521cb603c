/*
 * Derives a loaded shape's run-time tables from its arrays and answers look-ups in them. setUp is
 * the hub: it links nodes, objects and decals into index chains, redirects skipped details to a
 * later one, then counts polygons, lays out the merge buffer and finds where translucent objects
 * begin. It runs again after a sequence import, so its steps recompute their results instead of
 * adding to them. loadIflFiles extends the material list and repeats the translucency step, while
 * createBillboardDetails serves the details that have no sub-shape.
 */
#include "shapes/tsShape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platform.h"
#include "shapes/tsBillboard.h"
#include "shapes/tsMaterialList.h"

// Fields are taken from the low end: 7, 6, 6, 4 and 8 bits, then the top bit as a flag. A word of
// 528 (16 + 4 * 128) gives 16 equator steps, 4 polar steps and zero elsewhere.
BillboardDetail::Params BillboardDetail::unpack(U32 packed)
{
   Params p;
   p.equatorSteps = packed & 0x7F;
   p.polarSteps = (packed >> 7) & 0x3F;
   // The field counts steps of pi/128: 32 means pi/4, and the largest value, 63, stays just under
   // pi/2.
   p.polarAngle = F32((packed >> 13) & 0x3F) * F32(M_PI) / 128.0f;
   p.detailLevel = (packed >> 19) & 0xF;
   p.dimension = (packed >> 23) & 0xFF;
   p.includePoles = (packed & 0x80000000u) != 0;
   return p;
}

TSShape::~TSShape()
{
   delete materialList;
   materialList = nullptr;
   // Meshes live in the data block: run their destructors in place. Decal
   // records are not meshes and are not destroyed.
   decalMeshes.clear();
   for (U32 i = 0; i < meshes.size(); i++)
   {
      if (meshes[i])
         meshes[i]->~TSMesh();
      meshes[i] = nullptr;
   }
   for (BillboardDetail* detail : billboardDetails)
      delete detail;
   billboardDetails.clear();
   // Must follow the destructor loop, which still works on objects inside this block.
   std::free(mMemoryBlock);
   mMemoryBlock = nullptr;
}

//------------------------------------------------------------------------------
// Look-ups

S32 TSShape::findName(const char* name) const
{
   if (!name)
      return -1;
   // Case is ignored and the first match wins, so readNameIndex gives names that differ only in
   // case the same index.
   for (U32 i = 0; i < names.size(); i++)
      if (names[i] && platformStricmp(names[i], name) == 0)
         return S32(i);
   return -1;
}

const char* TSShape::getName(S32 nameIndex) const
{
   return nameIndex >= 0 && U32(nameIndex) < names.size() && names[nameIndex] ? names[nameIndex] : "";
}

S32 TSShape::findNode(S32 nameIndex) const
{
   for (U32 i = 0; i < nodes.size(); i++)
      if (nodes[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::findObject(S32 nameIndex) const
{
   for (U32 i = 0; i < objects.size(); i++)
      if (objects[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::findDetail(S32 nameIndex) const
{
   for (U32 i = 0; i < details.size(); i++)
      if (details[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::findSequence(S32 nameIndex) const
{
   for (U32 i = 0; i < sequences.size(); i++)
      if (sequences[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

//------------------------------------------------------------------------------
// Set-up

void TSShape::initObjects()
{
   // Without this reset a second set-up would follow the old chains to their end and append the
   // same nodes again, closing a loop.
   for (ShapeNode& node : nodes)
      node.firstObject = node.firstChild = node.nextSibling = -1;
   for (U32 j = 0; j < nodes.size(); j++)
   {
      const S32 parent = nodes[j].parentIndex;
      if (parent < 0 || U32(parent) >= nodes.size())
         continue;
      // link is the field to fill: the parent's firstChild, or else the nextSibling of the last
      // child so far. Children stay in index order: nodes 1, 2 and 3 under node 0 give firstChild
      // 1, then 1 -> 2 -> 3 -> -1.
      S32* link = &nodes[parent].firstChild;
      while (*link >= 0)
         link = &nodes[*link].nextSibling;
      *link = S32(j);
   }
   for (ShapeObject& object : objects)
      object.nextSibling = object.firstDecal = -1;
   for (U32 i = 0; i < objects.size(); i++)
   {
      const S32 node = objects[i].nodeIndex;
      if (node < 0 || U32(node) >= nodes.size())
         continue;
      S32* link = &nodes[node].firstObject;
      while (*link >= 0)
         link = &objects[*link].nextSibling;
      *link = S32(i);
   }
   for (ShapeDecal& decal : decals)
      decal.nextSibling = -1;
   for (U32 i = 0; i < decals.size(); i++)
   {
      const S32 object = decals[i].objectIndex;
      if (object < 0 || U32(object) >= objects.size())
         continue;
      S32* link = &objects[object].firstDecal;
      while (*link >= 0)
         link = &decals[*link].nextSibling;
      *link = S32(i);
   }
}

// Each pair depends on a detail and its successor. Sizes 100, 50 and -1, the second a billboard,
// give (in, out) pairs of (0.15, 0.1), (0, -1) and (0, 0). A detail followed by a visible one with
// meshes keeps -1 in both.
void TSShape::computeAlphas()
{
   const U32 count = details.size();
   for (U32 i = 0; i < count && i < alphaIn.size() && i < alphaOut.size(); i++)
   {
      F32 in = -1.0f, out = -1.0f;
      if (details[i].size < 0.0f)
         in = out = 0.0f;
      else if (i + 1 == count || details[i + 1].size < 0.0f)
      {
         in = 0.0f;
         out = -1.0f;
      }
      else if (details[i + 1].subShapeNum < 0)
      {
         in = 0.15f;
         out = 0.1f;
      }
      alphaIn[i] = in;
      alphaOut[i] = out;
   }
}

// Adds up, over the objects of the detail's sub-shape, the mesh at objectDetailNum. Objects with
// too few meshes or an empty slot add nothing, and billboard details keep the count they had.
void TSShape::computePolyCounts()
{
   for (ShapeDetail& detail : details)
   {
      if (detail.subShapeNum < 0)
         continue;
      S32 count = 0;
      const S32 ss = detail.subShapeNum;
      if (U32(ss) < subShapeFirstObject.size())
      {
         const S32 first = subShapeFirstObject[ss], end = first + subShapeNumObjects[ss];
         for (S32 i = first; i < end; i++)
         {
            const ShapeObject& object = objects[i];
            const S32 od = detail.objectDetailNum;
            if (od >= 0 && od < object.numMeshes && meshes[object.startMeshIndex + od])
               count += meshes[object.startMeshIndex + od]->getNumPolys();
         }
      }
      detail.polyCount = count;
   }
}

// Meshes of one object share a start, and the object reserves only the room its largest mesh
// needs. Meshes with 10 and 6 merge indices, then another object's mesh with 4, start at 0, 0 and
// 10 in a buffer of 14.
void TSShape::computeMergeBuffer()
{
   S32 total = 0;
   for (const ShapeObject& object : objects)
   {
      S32 largest = 0;
      for (S32 j = 0; j < object.numMeshes; j++)
      {
         TSMesh* mesh = meshes[object.startMeshIndex + j];
         if (!mesh)
            continue;
         mesh->mergeBufferStart = total;
         largest = std::max(largest, S32(mesh->mergeIndices.size()));
      }
      total += largest;
   }
   mMergeBufferSize = total;
}

// For a sub-shape holding objects 5 to 8, the stored index is 7 if object 7 is the first with a
// translucent primitive in one of its meshes, or 9, one past the end, if none has. Objects after
// that index may still be opaque.
void TSShape::initMaterialList()
{
   mFlags &= ~U32(HasTranslucency);
   for (U32 ss = 0; ss < subShapeFirstTranslucentObject.size(); ss++)
   {
      const S32 first = subShapeFirstObject[ss], end = first + subShapeNumObjects[ss];
      subShapeFirstTranslucentObject[ss] = end;
      bool found = false;
      for (S32 i = first; i < end && !found; i++)
      {
         const ShapeObject& object = objects[i];
         for (S32 j = 0; j < object.numMeshes && !found; j++)
         {
            const TSMesh* mesh = meshes[object.startMeshIndex + j];
            if (!mesh)
               continue;
            for (const MeshPrimitive& p : mesh->primitives)
            {
               if (p.matIndex & MeshPrimitive::NoMaterial || !materialList)
                  continue;
               const U32 flags = materialList->getFlags(p.matIndex & MeshPrimitive::MaterialMask);
               if (!(flags & TSMaterialList::AuxiliaryMap) && (flags & TSMaterialList::Translucent))
               {
                  subShapeFirstTranslucentObject[ss] = i;
                  mFlags |= HasTranslucency;
                  found = true;
                  break;
               }
            }
         }
      }
   }
}

void TSShape::setUp()
{
   initObjects();

   // Bits 0-2 and the translucency bit are derived here; the IFL bit stays,
   // so a set-up after a sequence import does not read the IFL files again.
   mFlags &= U32(IflInit);
   // The numerically highest scale bits replace lower ones and are not combined: masks 1, 4 and 2
   // in turn leave 4.
   for (const ShapeSequence& seq : sequences)
      if (seq.flags & AnyScale)
         mFlags = (mFlags & ~U32(AnyScale)) | std::max(mFlags & AnyScale, seq.flags & AnyScale);

   computeAlphas();

   // Only details below both the smallest visible one and the skip count
   // change: the walk starts there, whatever a file stores as its smallest.
   const S64 start = std::min<S64>({S64(mSmallestVisibleDL), S64(smNumSkipLoadDetails), S64(details.size()) - 1});
   // Walking downward carries the numbers at start all the way to detail 0. With
   // mSmallestVisibleDL 4, smNumSkipLoadDetails 2 and 6 details, start is 2: detail 1 copies
   // detail 2, then detail 0 copies detail 1.
   for (S64 k = start - 1; k >= 0; k--)
   {
      ShapeDetail& detail = details[k];
      const ShapeDetail& next = details[k + 1];
      if (detail.subShapeNum != next.subShapeNum || detail.objectDetailNum != next.objectDetailNum)
      {
         detail.subShapeNum = next.subShapeNum;
         detail.objectDetailNum = next.objectDetailNum;
      }
   }

   // Has to come after the walk, which may have changed the sub-shape and mesh a detail draws.
   computePolyCounts();
   computeMergeBuffer();
   initMaterialList();
}

// Tells whether a mesh is left out when loading begins at skipDL. The caller keeps both cursors
// between calls; they only move forward, so mesh numbers must ascend. If objectDetailNum is 2, an
// object of that sub-shape with meshes 10 to 13 loses 10 and 11.
bool TSShape::checkSkip(S32 meshNum, S32& curObject, S32& curDecal, S32 skipDL) const
{
   if (skipDL <= 0 || U32(skipDL) >= details.size())
      return false;
   const S32 skipSS = details[skipDL].subShapeNum;
   if (skipSS < 0 || U32(skipSS) >= subShapeFirstObject.size())
      return false;
   const bool lastSubShape = U32(skipSS) + 1 == subShapeFirstObject.size();

   while (U32(curObject) < objects.size() && meshNum >= objects[curObject].startMeshIndex)
   {
      const ShapeObject& object = objects[curObject];
      if (S64(meshNum) < S64(object.startMeshIndex) + object.numMeshes)
      {
         // Objects of earlier sub-shapes are dropped whole; those of later ones reach the false
         // below and are kept.
         if (subShapeFirstObject[skipSS] > curObject)
            return true;
         if (lastSubShape || curObject < subShapeFirstObject[skipSS + 1])
            return S64(meshNum) - object.startMeshIndex < details[skipDL].objectDetailNum;
         return false;
      }
      curObject++;
   }
   while (U32(curDecal) < decals.size() && meshNum >= decals[curDecal].startMeshIndex &&
          U32(skipSS) < subShapeFirstDecal.size())
   {
      const ShapeDecal& decal = decals[curDecal];
      if (S64(meshNum) < S64(decal.startMeshIndex) + decal.numMeshes)
      {
         if (subShapeFirstDecal[skipSS] > curDecal)
            return true;
         if (lastSubShape || curDecal < subShapeFirstDecal[skipSS + 1])
            return S64(meshNum) - decal.startMeshIndex < details[skipDL].objectDetailNum;
         return false;
      }
      curDecal++;
   }
   return false;
}

//------------------------------------------------------------------------------
// IFL files

void TSShape::loadIflFiles(const char* folder)
{
   // The bit is set even when some files could not be opened, and setUp preserves it, so frames
   // are not appended twice.
   if (mFlags & IflInit)
      return;
   constexpr F32 FrameTime = 1.0f / 30.0f;
   for (ShapeIflMaterial& ifl : iflMaterials)
   {
      ifl.firstFrame = materialList ? S32(materialList->getMaterialCount()) : 0;
      ifl.firstFrameOffTimeIndex = S32(iflFrameOffTimes.size());
      ifl.numFrames = 0;

      std::string name = getName(ifl.nameIndex);
      std::replace(name.begin(), name.end(), '\\', '/');
      // The path is as long as its parts: no fixed buffer cuts it.
      const std::string path = std::string(folder ? folder : "") + "/" + name;
      Stream* stream = ResourceManager ? ResourceManager->openStream(path.c_str()) : nullptr;
      if (!stream || stream->getStatus() != Stream::StreamOk || !materialList)
      {
         // Without a usable file the entry points back at its own material slot and keeps zero
         // frames.
         ifl.firstFrame = ifl.materialSlot;
         if (stream)
            ResourceManager->closeStream(stream);
         continue;
      }
      S32 total = 0;
      U8 line[512];
      do
      {
         stream->readLine(line, sizeof(line));
         char* text = reinterpret_cast<char*>(line);
         for (char* p = text; *p; ++p)
            if (*p == '\t')
               *p = ' ';
         while (*text == ' ')
            text++;
         char* nameEnd = text;
         while (*nameEnd && *nameEnd != ' ')
            nameEnd++;
         // With no duration on the line, rest stops at the terminating zero, strtol yields 0 and
         // the count becomes 1.
         char* rest = nameEnd;
         while (*rest == ' ')
            rest++;
         if (nameEnd == text)
            continue;
         *nameEnd = 0;
         if (char* dot = std::strchr(text, '.'))
            *dot = 0;
         S32 count = S32(std::strtol(rest, nullptr, 10));
         if (count <= 0)
            count = 1;
         materialList->push_back(text, TSMaterialList::IflFrame, -1, -1, -1, 1.0f, 1.0f);
         total = total > 0x7FFFFFFF - count ? 0x7FFFFFFF : total + count;
         // Off times are running totals within one file: counts of 3 and 1 give 0.1 and about
         // 0.133 seconds.
         iflFrameOffTimes.push_back(F32(total) * FrameTime);
         ifl.numFrames++;
      } while (stream->getStatus() == Stream::StreamOk);
      ResourceManager->closeStream(stream);
   }
   initMaterialList();
   mFlags |= IflInit;
}

//------------------------------------------------------------------------------
// Billboards

void TSShape::createBillboardDetails(TSShapeInstance* instance)
{
   if (!billboardDetails.empty())
      return;
   for (U32 i = 0; i < details.size(); i++)
   {
      if (details[i].subShapeNum >= 0)
         continue;
      // Slots match detail indices, null where a detail has meshes. If only detail 3 is a
      // billboard, the vector ends with 4 entries, so it can be shorter than details.
      while (billboardDetails.size() <= i)
         billboardDetails.push_back(nullptr);
      // Here objectDetailNum holds the packed settings, not a mesh number. The shape owns the new
      // object and deletes it in its destructor.
      billboardDetails[i] = new BillboardDetail(instance, BillboardDetail::unpack(U32(details[i].objectDetailNum)));
   }
}
