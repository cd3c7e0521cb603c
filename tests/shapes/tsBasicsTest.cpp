// The small pieces under the shape reader: node bit sets, packed rotations
// and their interpolation, the assembly buffers, the material list, the
// primitive conversions, the skin rebuild and the sorted-mesh cluster walk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/memStream.h"
#include "shapes/tsIntegerSet.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsMesh.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeAlloc.h"
#include "shapes/tsTransform.h"

namespace
{
// Exercises the small types the shape code is built on with hand-made data, so that the expected
// values can be worked out on paper. Readers take their input through a MemStream, from bytes
// built by words, which copies in the machine's byte order, or by ListBytes, which writes the low
// byte first. Mesh tests fill index, bone and cluster arrays directly and run the conversion,
// skinning or cluster walk on them. The static TSShape::smReadVersion is set before a material
// list is read and is not restored, so it carries over into later tests.
std::vector<U8> words(std::initializer_list<U32> list)
{
   std::vector<U8> bytes(list.size() * 4);
   std::memcpy(bytes.data(), std::data(list), bytes.size());
   return bytes;
}

TEST(BitSet192Test, FirstEndNextAndSetAll)
{
   BitSet192 set;
   // With first at 192 and end at 0, a loop over an empty set has nothing to visit.
   EXPECT_EQ(set.first(), 192);
   EXPECT_EQ(set.end(), 0);
   set.set(40);
   // The search starts after i, so from 31, the last bit of the first word, it must cross into the
   // second word, where 40 is bit 8.
   S32 i = 31;
   set.next(i);
   EXPECT_EQ(i, 40);
   set.next(i);
   EXPECT_GE(i, 192);
   EXPECT_EQ(set.first(), 40);
   EXPECT_EQ(set.end(), 41);

   BitSet192 some;
   // The argument is a count, not an index: 33 sets bits 0 to 32, one bit into the second word.
   some.setAll(33);
   EXPECT_TRUE(some.test(32));
   EXPECT_FALSE(some.test(33));
   EXPECT_EQ(some.count(), 33u);
   EXPECT_TRUE(some.testAny(1));
   // Clears bits 0 to 31 and leaves bit 32, which testAny(32) does not see because it looks at the
   // first 32 bits only.
   some.clearAll(32);
   EXPECT_EQ(some.first(), 32);
   EXPECT_FALSE(some.testAny(32));
   some.setAll(192);
   EXPECT_EQ(some.count(), 192u);
   EXPECT_EQ(some.end(), 192);

   BitSet192 a, b;
   a.set(3);
   b.set(3);
   b.set(100);
   a.unionWith(b);
   EXPECT_EQ(a.count(), 2u);
   a.takeAway(b);
   EXPECT_EQ(a.count(), 0u);
}

TEST(BitSet192Test, StoredFormAndRefusedWordCount)
{
   // The second word is the number of bit words that follow. 0x5 gives bits 0 and 2, and 0x1 in
   // the next word gives bit 32.
   std::vector<U8> stored = words({0, 2, 0x5, 0x1});
   MemStream stream(U32(stored.size()), stored.data(), true, false);
   BitSet192 set;
   // Starts full, so the count of 3 also proves that read clears the words that are not stored.
   set.setAll();
   ASSERT_TRUE(set.read(stream));
   EXPECT_EQ(set.count(), 3u);
   EXPECT_TRUE(set.test(0) && set.test(2) && set.test(32));

   // A set holds six words: a seventh cannot be read into it.
   std::vector<U8> tooMany = words({0, 7, 1, 1, 1, 1, 1, 1, 1});
   MemStream bad(U32(tooMany.size()), tooMany.data(), true, false);
   EXPECT_FALSE(set.read(bad));
   // The three bits from the good read are gone: a refused read leaves the set empty, not as it
   // was.
   EXPECT_EQ(set.count(), 0u);
}

TEST(PackedQuatTest, PackTruncatesTowardZero)
{
   PackedQuat identity;
   const QuatF q = identity.unpack();
   EXPECT_EQ(q.x, 0.0f);
   EXPECT_EQ(q.w, 1.0f);
   PackedQuat back;
   back.set(q);
   EXPECT_TRUE(back.isIdentity());

   PackedQuat half;
   half.set(QuatF(-0.5f, 0.5f, 0.0f, 0.0f));
   // 0.5 * 32767 is 16383.5. Truncation gives 16383 on both sides of zero, where rounding down
   // would give -16384 for the negative one.
   EXPECT_EQ(half.x, -16383);
   EXPECT_EQ(half.y, 16383);
}

F32 length(const QuatF& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

TEST(PackedQuatTest, InterpolationIsNormalisedAndSignCorrected)
{
   const QuatF identity(0, 0, 0, 1);
   const F32 s = std::sin(F32(M_PI) / 4), c = std::cos(F32(M_PI) / 4);
   // A quarter turn about z, and the same turn with all signs flipped. The dot product of the
   // flipped one with the identity is negative, which is what triggers the sign correction.
   const QuatF quarter(0, 0, s, c), negated(0, 0, -s, -c);

   QuatF a, b;
   TSTransform::interpolate(identity, quarter, 0.5f, &a);
   TSTransform::interpolate(identity, negated, 0.5f, &b);
   // The same rotation: the first input is turned to the second's side.
   EXPECT_NEAR(a.z, -b.z, 1e-6f);
   EXPECT_NEAR(a.w, -b.w, 1e-6f);
   // The quadratic 1/sqrt is within 0.0001 from a squared length of 0.7 up.
   const F32 lz = s * 0.5f, lw = 0.5f + c * 0.5f, l = std::sqrt(lz * lz + lw * lw);
   // Halfway, the blend is about (0.354, 0.854) in z and w, with a squared length of about 0.854,
   // well inside that range.
   EXPECT_NEAR(a.z, lz / l, 1e-4f);
   EXPECT_NEAR(a.w, lw / l, 1e-4f);

   for (const F32 t : {0.0f, 1.0f})
   {
      QuatF r;
      TSTransform::interpolate(identity, quarter, t, &r);
      EXPECT_NEAR(length(r), 1.0f, 1e-4f) << t;
   }
   QuatF end;
   TSTransform::interpolate(quarter, identity, 0.0f, &end);
   // The end points take no short cut: even at t = 0 the result is multiplied by the approximate
   // inverse length, so the exact expectation is s * k and not s.
   const F32 k = TSTransform::inverseLengthApprox(1.0f);
   EXPECT_FLOAT_EQ(end.z, s * k);
   // At n = 0.5 the approximation is within about 0.02 of 1/sqrt(0.5).
   EXPECT_NEAR(TSTransform::inverseLengthApprox(0.5f), 1.0f / std::sqrt(0.5f), 0.025f);
}

TEST(PackedQuatTest, ScalesMultiplyTheMatrixColumns)
{
   MatrixF m(true);
   TSTransform::setMatrix(QuatF(0, 0, 0, 1), Point3F(1, 2, 3), &m);
   EXPECT_EQ(m(0, 3), 1.0f);
   EXPECT_EQ(m(2, 3), 3.0f);
   MatrixF uniform = m;
   // Only the three axis columns are scaled; the position in column 3 stays at 1.
   TSTransform::applyScale(2.0f, &uniform);
   EXPECT_EQ(uniform(0, 0), 2.0f);
   EXPECT_EQ(uniform(0, 3), 1.0f);
   MatrixF aligned = m;
   TSTransform::applyScale(Point3F(2, 3, 4), &aligned);
   EXPECT_EQ(aligned(1, 1), 3.0f);
   EXPECT_EQ(aligned(2, 2), 4.0f);
   // An arbitrary scale along unrotated axes is the aligned scale.
   MatrixF arbitrary = m;
   ArbitraryScale scale;
   scale.scale.set(2, 3, 4);
   TSTransform::applyScale(scale, &arbitrary);
   // Comparing all 16 elements covers the position as well as the axes.
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(arbitrary[i], aligned[i], 1e-6f) << i;
   Point3F p;
   TSTransform::interpolate(Point3F(0, 0, 0), Point3F(2, 4, 6), 0.25f, &p);
   EXPECT_EQ(p.y, 1.0f);
}

TEST(ShapeAssemblyBuffersTest, SizingAndCopyingPassesLandAtTheSameOffsets)
{
   S32 b32[4] = {10, 20, 30, 40};
   S16 b16[4] = {1, 2, 3, 4};
   S8 b8[4] = {5, 6, 7, 8};
   ShapeAssemblyBuffers alloc;
   // The sizing pass: there is no block yet, so calls only add up bytes. The copying pass must
   // repeat the same calls in the same order, or its data would not fit the size found here.
   alloc.setRead(b32, b16, b8, true, b32 + 4, b16 + 4, b8 + 4);
   EXPECT_EQ(alloc.allocShape32(1), nullptr);
   // Passing true hands back the source pointer while sizing, so a caller can already look at the
   // data; without it the result is null, as in the next call.
   EXPECT_EQ(alloc.copyToShape32(1, true), b32);
   EXPECT_EQ(alloc.copyToShape16(1), nullptr);
   // 4 bytes reserved, 4 copied as 32-bit and 2 as 16-bit make 10, which align32 rounds up to 12
   // and then leaves alone.
   EXPECT_EQ(alloc.getSize(), 10);
   alloc.align32();
   EXPECT_EQ(alloc.getSize(), 12);
   alloc.align32();
   EXPECT_EQ(alloc.getSize(), 12);

   alloc.doAlloc();
   alloc.setRead(b32, b16, b8, false, b32 + 4, b16 + 4, b8 + 4);
   S8* block = alloc.getBlock();
   EXPECT_EQ(reinterpret_cast<S8*>(alloc.allocShape32(1)), block);
   S32* copied = alloc.copyToShape32(1, true);
   EXPECT_EQ(reinterpret_cast<S8*>(copied), block + 4);
   // The first source value is still unread here, because allocShape32 reserves room without
   // consuming input.
   EXPECT_EQ(*copied, 10);
   // Reserving nothing hands back the destination and moves nothing.
   EXPECT_EQ(reinterpret_cast<S8*>(alloc.allocShape8(0)), block + 8);
   alloc.copyToShape16(1);
   alloc.align32();
   EXPECT_EQ(alloc.getSize(), 12);
   EXPECT_FALSE(alloc.failed());
}

TEST(ShapeAssemblyBuffersTest, GuardsCountAndReadsStopAtTheEnds)
{
   S32 b32[3] = {0, 1, 7};
   // Guards count up from 0 in all three arrays. The third 32-bit entry is 7 where 2 is due, so
   // the third check fails.
   S16 b16[3] = {0, 1, 2};
   S8 b8[3] = {0, 1, 2};
   ShapeAssemblyBuffers alloc;
   alloc.setRead(b32, b16, b8, true, b32 + 3, b16 + 3, b8 + 3);
   EXPECT_TRUE(alloc.checkGuard());
   EXPECT_TRUE(alloc.checkGuard());
   EXPECT_FALSE(alloc.checkGuard()); // a wrong guard is read all the same
   // The 32-bit array is used up by now, so this must report the guard last read; reading on would
   // mark the buffers as failed.
   EXPECT_EQ(alloc.getGuard32(), 7);
   EXPECT_FALSE(alloc.failed());
   // Past the ends nothing is read or handed out, and the assembly is failed.
   EXPECT_EQ(alloc.get32(), 0);
   EXPECT_TRUE(alloc.failed());
   alloc.setRead(b32, b16, b8, true, b32 + 3, b16 + 3, b8 + 3);
   EXPECT_EQ(alloc.getPointer16(4), nullptr);
   // 0x40000000 values of 4 bytes are 2^32 bytes, which wraps to 0 in 32 bits. The limit has to
   // hold on the count itself, or this request would seem to fit.
   EXPECT_EQ(alloc.copyToShape32(0x40000000u, true), nullptr);
   EXPECT_TRUE(alloc.failed());
}

struct ListBytes
{
   std::vector<U8> bytes;
   void u8(U8 v) { bytes.push_back(v); }
   void u32(U32 v)
   {
      for (int i = 0; i < 4; i++)
         bytes.push_back(U8(v >> (8 * i)));
   }
   // A name is stored as a length byte and its characters without a terminator, so the text must
   // be at most 255 characters long.
   void name(const char* text)
   {
      u8(U8(std::strlen(text)));
      bytes.insert(bytes.end(), text, text + std::strlen(text));
   }
};

TEST(TSMaterialListTest, OlderVersionsFillTheirDefaults)
{
   ListBytes v1;
   v1.u8(1);
   v1.u32(2);
   v1.name("a");
   v1.name("b");
   // Has to be set before read, which picks the layout from it. The leading byte of the list is 1
   // for versions 5 and 6 below as well.
   TSShape::smReadVersion = 1;
   TSMaterialList list;
   MemStream s1(U32(v1.bytes.size()), v1.bytes.data(), true, false);
   ASSERT_TRUE(list.read(s1));
   // Version 1 stores nothing after the names: flags become 3, each material is its own reflection
   // map, and -1 means no bump map.
   EXPECT_EQ(list.getFlags(0), 3u);
   EXPECT_EQ(list.getReflectionMap(1), 1);
   EXPECT_EQ(list.getBumpMap(1), -1);
   EXPECT_EQ(list.getDetailScale(0), 1.0f);

   // ".ifl" names are dropped before version 6; from 6 only IFL placeholders lose theirs.
   for (const S32 version : {5, 6})
   {
      ListBytes b;
      b.u8(1);
      b.u32(2);
      b.name("water.IFL");
      b.name("frames.ifl");
      b.u32(0);
      b.u32(TSMaterialList::IflMaterial);
      for (int i = 0; i < 6; i++)
         b.u32(U32(-1));
      TSShape::smReadVersion = version;
      TSMaterialList l;
      MemStream s(U32(b.bytes.size()), b.bytes.data(), true, false);
      ASSERT_TRUE(l.read(s)) << version;
      // "water.IFL" has no flags, so version 5 drops it for its ending, whatever the case, and
      // version 6 keeps it. "frames.ifl" carries the IFL flag and loses its name in both.
      EXPECT_EQ(l.getMaterialName(0) != nullptr, version == 6) << version;
      EXPECT_EQ(l.getMaterialName(1), nullptr) << version;
   }
}

TEST(TSMaterialListTest, AppendAndCopy)
{
   TSMaterialList list;
   for (int i = 0; i < 4; i++)
      list.push_back("m", 0);
   // push_back returns the index of the new entry, which is also its default reflection map.
   EXPECT_EQ(list.push_back("frame", TSMaterialList::IflFrame), 4u);
   EXPECT_EQ(list.getReflectionMap(4), 4);
   TSMaterialList copy(list);
   copy.setFlags(0, TSMaterialList::Translucent);
   EXPECT_EQ(list.getFlags(0), 0u);
   EXPECT_EQ(copy.getMaterialCount(), 5u);
   EXPECT_STREQ(copy.getMaterialName(4), "frame");
}

// The last argument carries the material index and the type bits such as Strip and Indexed in one
// value.
MeshPrimitive prim(U16 start, U16 count, U32 material) { return MeshPrimitive{start, count, material}; }

TEST(TSMeshTest, PrimitiveConversions)
{
   // As a six-index strip this gives (0,1,2), (1,2,2), (2,2,3) and (2,3,4). The middle two repeat
   // an index and vanish; the last is at an odd position, so its first two indices are swapped to
   // keep the winding, giving (3,2,4).
   const U16 indices[] = {0, 1, 2, 2, 3, 4, 5, 6, 7};
   const U32 strip = MeshPrimitive::Strip | MeshPrimitive::Indexed;
   struct Case
   {
      std::vector<MeshPrimitive> in;
      bool triangles;
      std::vector<U16> out;
      U32 outPrims;
   };
   const Case cases[] = {
       {{prim(0, 2, strip)}, false, {}, 0},                           // too short: nothing drawn
       {{prim(0, 3, strip)}, false, {0, 1, 2}, 1},                    // a one-triangle strip stays
       {{prim(0, 6, strip)}, true, {0, 1, 2, 3, 2, 4}, 1},            // repeated indices drop triangles
       {{prim(0, 3, 0), prim(3, 3, 0)}, true, {0, 1, 2, 2, 3, 4}, 1}, // same material merges
       {{prim(0, 3, 0), prim(3, 3, 1)}, false, {0, 1, 2, 2, 3, 4}, 2},
   };
   for (const Case& c : cases)
   {
      std::vector<MeshPrimitive> prims;
      std::vector<U16> out;
      if (c.triangles)
         TSMesh::convertToTriangles(c.in.data(), U32(c.in.size()), indices, prims, out);
      else
         TSMesh::convertToStandard(c.in.data(), U32(c.in.size()), indices, prims, out);
      EXPECT_EQ(out, c.out);
      EXPECT_EQ(prims.size(), c.outPrims);
   }

   TSMesh mesh;
   MeshPrimitive list[] = {prim(0, 5, strip), prim(0, 7, 0)};
   mesh.primitives.set(list, 2);
   // A strip of 5 has 5 - 2 = 3 triangles; a list of 7 has 7 / 3 = 2, and the index left over does
   // not count.
   EXPECT_EQ(mesh.getNumPolys(), 3 + 2);
   Box3F box;
   // Start values other than zero show that computeBounds writes both results even for a mesh
   // without vertices.
   Point3F center(5, 5, 5);
   F32 radius = 5;
   mesh.computeBounds(MatrixF(true), box, -1, &center, &radius);
   EXPECT_EQ(radius, 0.0f);
   EXPECT_EQ(center.x, 0.0f);
}

TEST(TSSkinMeshTest, InfluencesBlendAndShortNormalsStay)
{
   TSSkinMesh skin;
   Point3F initialVerts[] = {Point3F(1, 0, 0), Point3F(0, 0, 0)};
   Point3F initialNorms[] = {Point3F(0, 0, 1), Point3F(0.05f, 0, 0)};
   MatrixF bones[2];
   bones[0].setIdentity();
   bones[1].setIdentity();
   // The three arrays run in parallel, one entry per influence: vertex 0 is half bone 0 and half
   // bone 1, vertex 1 is wholly bone 0.
   S32 vertexIndex[] = {0, 0, 1};
   S32 boneIndex[] = {0, 1, 0};
   F32 weight[] = {0.5f, 0.5f, 1.0f};
   S32 nodeIndex[] = {0, 1};
   skin.initialVerts.set(initialVerts, 2);
   skin.initialNorms.set(initialNorms, 2);
   skin.initialTransforms.set(bones, 2);
   skin.vertexIndex.set(vertexIndex, 3);
   skin.boneIndex.set(boneIndex, 3);
   skin.weight.set(weight, 3);
   skin.nodeIndex.set(nodeIndex, 2);
   MatrixF nodes[2];
   nodes[0].setIdentity();
   // Both bones move by 2 in y, so the halves for vertex 0 add up to (1, 2, 0). Its normal must
   // ignore the move and stay along z.
   nodes[0].setPosition(Point3F(0, 2, 0));
   nodes[1] = nodes[0];
   skin.updateSkin(nodes, 2);
   EXPECT_NEAR(skin.verts[0].x, 1.0f, 1e-6f);
   EXPECT_NEAR(skin.verts[0].y, 2.0f, 1e-6f);
   EXPECT_NEAR(skin.norms[0].z, 1.0f, 2e-3f); // one refinement of the approximate 1/sqrt
   // Squared length 0.0025: not normalised.
   EXPECT_FLOAT_EQ(skin.norms[1].x, 0.05f);
   EXPECT_NEAR(TSSkinMesh::fastInverseSqrt(4.0f), 0.5f, 1e-3f);
}

TEST(TSSortedMeshTest, ClusterWalkAndCycles)
{
   using Cluster = TSSortedMesh::Cluster;
   // Each cluster has a primitive range with an exclusive end, a plane normal and distance, then
   // its front and back links, where -1 ends the walk. Cluster 0 splits at y = 0.5, so a camera at
   // y = 1 goes to cluster 1 and one at y = 0 to cluster 2.
   Cluster clusters[3] = {
       {0, 1, Point3F(0, 1, 0), 0.5f, 1, 2},
       {1, 1, Point3F(0, 0, 0), 0.0f, 2, 2},
       {1, 2, Point3F(0, 0, 0), 0.0f, -1, -1},
   };
   MeshPrimitive prims[2] = {prim(0, 4, MeshPrimitive::Strip), prim(0, 5, MeshPrimitive::Strip)};
   TSSortedMesh mesh;
   mesh.clusters.set(clusters, 3);
   mesh.primitives.set(prims, 2);
   EXPECT_EQ(mesh.nextCluster(0, Point3F(0, 1, 0)), 1); // in front of the plane
   EXPECT_EQ(mesh.nextCluster(0, Point3F(0, 0, 0)), 2);
   EXPECT_EQ(mesh.nextCluster(1, Point3F(9, 9, 9)), 2); // front == back: no test
   // Front links 0 -> 1 -> 2, cluster 1 empty: 2 + 3 triangles.
   EXPECT_EQ(mesh.getNumPolys(), 5);
   EXPECT_FALSE(TSSortedMesh::hasCycle(clusters, 3));
   // Closes the loop 0 -> 2 -> 0 through back links alone. hasCycle must follow both kinds of link
   // to find it, while the count follows front links, which still end at cluster 2.
   clusters[2].backCluster = 0;
   EXPECT_TRUE(TSSortedMesh::hasCycle(clusters, 3));
   EXPECT_EQ(mesh.getNumPolys(), 5); // the walk still ends
}
} // namespace
