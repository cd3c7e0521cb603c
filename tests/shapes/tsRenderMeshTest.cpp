// Meshes drawing themselves: the textured cube of the fixtures, the material
// state a primitive's material word switches (textures, no-material
// primitives, fades, additive and subtractive blending, how often GL is told),
// merge blending between detail levels, and the detail-map methods.
#include <gtest/gtest.h>

#include "tsRenderTest.h"

using namespace tstest;

namespace
{
constexpr U32 NoMaterial = MeshPrimitive::NoMaterial;

/// A square of two triangles in the plane z = 0 facing +z: the first
/// primitive covers the lower left half, the second the upper right.
struct QuadMesh
{
   std::vector<Point3F> verts = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
   std::vector<Point3F> norms = std::vector<Point3F>(4, Point3F(0, 0, 1));
   std::vector<Point2F> tverts = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
   // Both triangles run clockwise seen from +z, so culling treats the two halves alike.
   std::vector<U16> indices = {0, 2, 1, 1, 2, 3};
   std::vector<MeshPrimitive> prims;
   // The mesh is pointed at the vectors' storage instead of copying it: tests change verts
   // afterwards and the mesh draws the change. So the vectors must not grow, and a QuadMesh must
   // not be copied once built. Declared last, the mesh is destroyed before the storage it refers
   // to.
   TSMesh mesh;

   QuadMesh(U32 word0, U32 word1)
   {
      // Each primitive takes three indices, from 0 and from 3. The caller's word carries the
      // material index or NoMaterial, and the Indexed flag is added here so callers leave it out.
      prims = {{0, 3, word0 | MeshPrimitive::Indexed}, {3, 3, word1 | MeshPrimitive::Indexed}};
      mesh.numFrames = mesh.numMatFrames = 1;
      mesh.vertsPerFrame = 4;
      mesh.verts.set(verts.data(), 4);
      mesh.norms.set(norms.data(), 4);
      mesh.tverts.set(tverts.data(), 4);
      mesh.indices.set(indices.data(), U32(indices.size()));
      mesh.primitives.set(prims.data(), U32(prims.size()));
   }
};

bool depthWrites()
{
   GLboolean on = GL_FALSE;
   glGetBooleanv(GL_DEPTH_WRITEMASK, &on);
   return on == GL_TRUE;
}

class TSRenderMeshTest : public ShapeDrawTest
{
};

TEST_F(TSRenderMeshTest, TexturedCubeShowsItsImage)
{
   Resource<TSShape> shape = loadShape("cube.dts");
   ASSERT_FALSE(shape.isNull());
   // The cube's own material names no file: draw it with the quadrants image.
   TSMaterialList materials;
   materials.push_back("quadrants", 0x3);
   ASSERT_TRUE(materials.loadAllTextures(plxtest::dataPath("shapes").c_str()));

   clearTo({0, 0, 0, 255});
   lookAt(true);
   // render runs between setupMaterials and resetMaterials: the first prepares the state that the
   // material words switch, the second has to leave blending and culling off and depth writes on,
   // as checked below.
   TSMeshRender::setupMaterials();
   shape->meshes[0]->render(0, 0, &materials);
   TSMeshRender::resetMaterials();

   // Seen from above: the image's top left (red) at the lower left.
   EXPECT_TRUE(near(atScene(-0.5f, -0.5f), {255, 0, 0, 255}));
   EXPECT_TRUE(near(atScene(0.5f, -0.5f), {0, 255, 0, 255}));
   EXPECT_TRUE(near(atScene(-0.5f, 0.5f), {0, 0, 255, 255}));
   EXPECT_TRUE(near(atScene(0.5f, 0.5f), {255, 255, 255, 255}));
   EXPECT_TRUE(near(atScene(1.5f, 1.5f), {0, 0, 0, 255})) << "outside the cube";
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
   EXPECT_TRUE(depthWrites());
}

TEST_F(TSRenderMeshTest, MaterialWordsSwitchTexturesBlendingAndFades)
{
   TSMaterialList materials;
   // The cases name materials by their position here, 0 to 5, so the order must stay.
   materials.push_back("green", 0x3);
   materials.push_back("red", 0x3);
   materials.push_back("additive", TSMaterialList::Translucent | TSMaterialList::Additive);
   materials.push_back("subtractive", TSMaterialList::Translucent | TSMaterialList::Subtractive);
   materials.push_back("halfReflecting", 0x3, -1, -1, -1, 1.0f, 0.5f);
   materials.push_back("neverEnvMapped", 0x3 | TSMaterialList::NeverEnvMap, -1, -1, -1, 1.0f, 0.5f);
   const RGBA green = {0, 255, 0, 255};
   materials.getMaterial(0) = solid("tsGreen", green);
   materials.getMaterial(1) = solid("tsRed", {255, 0, 0, 255});
   // The other four share the green texture, so a different colour can only come from their flags
   // or reflection amount.
   for (U32 i = 2; i < 6; i++)
      materials.getMaterial(i) = materials.getMaterial(0);

   const RGBA black = {0, 0, 0, 255}, grey = {100, 100, 100, 255}, white = {255, 255, 255, 255};
   struct Case
   {
      const char* what;
      U32 word0, word1;
      F32 instanceFade;
      F32 visibility;
      RGBA background;
      // Worked per channel: an instance fade of 0.5 over black turns green 255 into 128. Object
      // fade 0.5 times reflection 0.5 leaves 64, but the never-environment-mapped material ignores
      // its reflection amount and gives 128. Over grey 100, adding 255 stops at 255, and
      // subtracting full green leaves 0 while red and blue keep 100.
      RGBA lowerLeft, upperRight;
      U32 materialChanges;
      bool depthWritesAfter;
   } cases[] = {
       {"one material twice is set once", 0, 0, 1.0f, 1.0f, black, green, green, 1, true},
       {"two materials", 0, 1, 1.0f, 1.0f, black, green, {255, 0, 0, 255}, 2, true},
       // Set-up leaves the no-material word current: the first primitive needs no change.
       {"no material draws untextured, then textured again",
        NoMaterial,
        1,
        1.0f,
        1.0f,
        black,
        white,
        {255, 0, 0, 255},
        1,
        true},
       {"textured, then no material", 1, NoMaterial, 1.0f, 1.0f, black, {255, 0, 0, 255}, white, 2, true},
       {"instance fade makes every material translucent",
        0,
        0,
        0.5f,
        1.0f,
        black,
        {0, 128, 0, 255},
        {0, 128, 0, 255},
        1,
        false},
       {"object fade times the reflection amount", 4, 4, 1.0f, 0.5f, black, {0, 64, 0, 255}, {0, 64, 0, 255}, 1, false},
       {"object fade of a never-environment-mapped material",
        5,
        5,
        1.0f,
        0.5f,
        black,
        {0, 128, 0, 255},
        {0, 128, 0, 255},
        1,
        false},
       {"additive", 2, 2, 1.0f, 1.0f, grey, {100, 255, 100, 255}, {100, 255, 100, 255}, 1, false},
       {"subtractive", 3, 3, 1.0f, 1.0f, grey, {100, 0, 100, 255}, {100, 0, 100, 255}, 1, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      QuadMesh quad(c.word0, c.word1);
      clearTo(c.background);
      lookAt(true);
      // The instance fade goes in before set-up and the object fade after it. From 0.99 upwards a
      // fade counts as none, so cases with 1.0 leave fading off.
      gShapeRenderState.fading = c.instanceFade < 0.99f;
      gShapeRenderState.fadeValue = c.instanceFade;
      TSMeshRender::setupMaterials();
      if (c.visibility < 0.99f)
         TSMeshRender::setObjectFade(c.visibility);
      quad.mesh.render(0, 0, &materials);
      // Depth writes have to be read before resetMaterials, which must turn them on again.
      EXPECT_EQ(depthWrites(), c.depthWritesAfter);
      if (c.visibility < 0.99f)
         TSMeshRender::clearObjectFade();
      EXPECT_EQ(gShapeRenderState.materialChanges, c.materialChanges);
      TSMeshRender::resetMaterials();

      EXPECT_TRUE(near(atScene(-0.5f, -0.5f), c.lowerLeft));
      EXPECT_TRUE(near(atScene(0.5f, 0.5f), c.upperRight));
      EXPECT_FALSE(gShapeRenderState.objectFading);
      EXPECT_EQ(gShapeRenderState.objectFade, 1.0f);
      EXPECT_FALSE(glIsEnabled(GL_BLEND));
      EXPECT_TRUE(depthWrites());
      gShapeRenderState = ShapeRenderState();
   }
}

TEST_F(TSRenderMeshTest, BillboardMeshesFaceTheViewerAndLeaveTheModelview)
{
   // A square standing in the plane y = 0 faces a camera on the y axis.
   // Seen from above it is edge-on, unless the mesh is a billboard that
   // turns to the viewer.
   TSMaterialList materials;
   materials.push_back("green", 0x3);
   materials.getMaterial(0) = solid("tsBillboardGreen", {0, 255, 0, 255});
   for (const bool billboard : {false, true})
   {
      SCOPED_TRACE(billboard ? "billboard" : "plain");
      QuadMesh quad(0, 0);
      for (Point3F& v : quad.verts)
         v.set(v.x, 0.0f, v.y);
      if (billboard)
         quad.mesh.meshType |= TSMesh::Billboard;
      clearTo({0, 0, 0, 255});
      lookAt(true);
      MatrixF before;
      dgl::readModelview(before);
      TSMeshRender::setupMaterials();
      quad.mesh.render(0, 0, &materials);
      TSMeshRender::resetMaterials();
      MatrixF after;
      dgl::readModelview(after);
      // The turn towards the viewer must not stay in the modelview, or whatever is drawn next
      // would be turned too.
      EXPECT_EQ(before, after);
      EXPECT_TRUE(near(atScene(-0.5f, -0.5f), billboard ? RGBA{0, 255, 0, 255} : RGBA{0, 0, 0, 255}));
   }
}

TEST_F(TSRenderMeshTest, MergeVerticesBlendAndComeBack)
{
   QuadMesh quad(0, 0);
   // The last two vertices merge: vertex 2 into vertex 0, vertex 3 into
   // vertex 2, which is itself merging (its saved position is used).
   std::vector<U16> merge = {0, 2};
   quad.mesh.mergeIndices.set(merge.data(), 2);
   quad.mesh.mergeBufferStart = 1;
   // One slot in front that belongs to no vertex of this mesh, then one for each of the two
   // merging vertices. The start of 1 makes an ignored offset show up.
   gShapeRenderState.mergeVerts.resize(3);
   gShapeRenderState.mergeTVerts.resize(3);
   const std::vector<Point3F> verts = quad.verts;
   const std::vector<Point2F> tverts = quad.tverts;

   TSMeshRender::saveMergeAndBlend(quad.mesh, 0.25f);
   EXPECT_EQ(quad.verts[0], verts[0]);
   // Vertex 2 goes to (-1, -0.5, 0) and vertex 3 to (-0.5, 1, 0). Had vertex 3 used the blended
   // vertex 2, its y would be 0.25 - 0.375 = -0.125, so the original has to be saved before it is
   // overwritten.
   EXPECT_EQ(quad.verts[2], verts[2] * 0.25f + verts[0] * 0.75f);
   EXPECT_EQ(quad.verts[3], verts[3] * 0.25f + verts[2] * 0.75f);
   EXPECT_EQ(quad.tverts[3], tverts[3] * 0.25f + tverts[2] * 0.75f);
   EXPECT_EQ(gShapeRenderState.mergeVerts[1], verts[2]) << "saved at the mesh's start in the shared buffer";

   TSMeshRender::restoreMerge(quad.mesh);
   EXPECT_EQ(quad.verts, verts);
   EXPECT_EQ(quad.tverts, tverts);

   // Normals blend only while the mesh draws.
   clearTo({0, 0, 0, 255});
   lookAt(true);
   // One normal unlike the others: between equal normals a blend changes nothing, and a missing
   // restore would go unseen.
   quad.norms[3] = Point3F(1, 0, 0);
   const std::vector<Point3F> norms = quad.norms;
   gShapeRenderState.intraDetail = 0.5f;
   TSMeshRender::setupMaterials();
   // Nothing here calls the save or the restore; render has to do both itself.
   quad.mesh.render(0, 0, nullptr);
   TSMeshRender::resetMaterials();
   EXPECT_EQ(quad.norms, norms);
}

TEST_F(TSRenderMeshTest, SortedMeshesWalkTheirClustersFromTheCameraSide)
{
   // Two translucent squares at y = 0 and y = 1; the split at y = 0.5 draws
   // the second only for a camera beyond it.
   Resource<TSShape> shape = loadShape("sorted.dts");
   ASSERT_FALSE(shape.isNull());
   TSMaterialList materials;
   materials.push_back("glass", 0x3 | TSMaterialList::Translucent);
   materials.getMaterial(0) = solid("tsGlass", {255, 255, 255, 128});
   struct Case
   {
      const char* what;
      bool fromPlusY;
      // One layer of alpha 128 over black gives 128. The second adds another 128 to 128 * 127/255,
      // about 64, so the sum is just under 192.
      S32 expected;
   } cases[] = {{"camera on -y: the first square only", false, 128}, {"camera on +y: both", true, 191}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      clearTo({0, 0, 0, 255});
      MatrixF camera(true);
      if (c.fromPlusY)
         camera.set(Point3F(0, 0, F32(M_PI)));
      lookFrom(camera);
      TSMeshRender::setupMaterials();
      // The cameras see the squares from opposite sides, so culling would hide them from one. It
      // goes off after set-up, so that set-up cannot turn it on again.
      glDisable(GL_CULL_FACE);
      shape->meshes[0]->render(0, 0, &materials);
      EXPECT_FALSE(depthWrites()) << "a translucent material ends with depth writes off";
      TSMeshRender::resetMaterials();
      const S32 v = c.expected;
      // Turning the camera half round swaps left and right on the screen, so -0.5 reads the same
      // part of the squares as 0.5 does from the other side.
      EXPECT_TRUE(near(atScene(c.fromPlusY ? -0.5f : 0.5f, 0.5f), {v, v, v, 255}));
   }
}

TEST_F(TSRenderMeshTest, SkinnedMeshesFollowTheNodesOfTheDrawnInstance)
{
   Resource<TSShape> shape = loadShape("skinned.dts");
   ASSERT_FALSE(shape.isNull());
   auto* skin = dynamic_cast<TSSkinMesh*>(shape->meshes[0]);
   ASSERT_NE(skin, nullptr);
   // The shared state gets only a pointer to this array, so the array must live until render is
   // done.
   MatrixF nodes[2] = {MatrixF(true), MatrixF(true)};
   nodes[1].setPosition(Point3F(0, 3, 1));
   gShapeRenderState.nodeTransforms = nodes;
   gShapeRenderState.nodeTransformCount = 2;
   lookAt(true);
   TSMeshRender::setupMaterials();
   skin->render(0, 0, nullptr);
   TSMeshRender::resetMaterials();
   // render writes the skinned positions into verts. Node 1 moved 3 in y: vertex 1 is expected at
   // half of that, 1.5, and vertex 3 at all of it.
   EXPECT_NEAR(skin->verts[1].y, 1.5f, 1e-6f);
   EXPECT_NEAR(skin->verts[3].y, 3.0f, 1e-6f);
}

TEST_F(TSRenderMeshTest, DetailMapMethodsAgree)
{
   if (!TSMeshRender::useMultitexture() || !TSMeshRender::useTextureEnvCombine() || gGLState.maxTextureUnits < 3)
      GTEST_SKIP() << "the driver lacks the texture units or combining the methods need";
   // A white base texture with a detail map of a quarter grey: at full
   // strength the detail map darkens by half (it is doubled around grey);
   // faded out it changes nothing.
   TSMaterialList materials;
   // The 1 is the list position of the detail entry that follows, which holds this material's
   // detail map.
   materials.push_back("base", 0x3, -1, -1, 1, 1.0f, 1.0f);
   materials.push_back("detail", 0x3 | TSMaterialList::DetailMapOnly);
   materials.getMaterial(0) = solid("tsDetailBase", {255, 255, 255, 255});
   materials.getMaterial(1) = solid("tsDetailMap", {64, 64, 64, 255});

   // An instance fade of one half halves what is drawn over black, whatever the method.
   struct Case
   {
      S32 method;
      F32 fade;
      F32 instanceFade;
      // 64/255 doubled is about 0.5, so full strength takes white to 128. A fade of 0 or no detail
      // map leaves 255, and an instance fade of 0.5 halves 128 to 64.
      S32 expected;
   } cases[] = {
       {DetailMapSinglePass, 1.0f, 1.0f, 128}, {DetailMapFaded, 1.0f, 1.0f, 128},   {DetailMapFaded, 0.0f, 1.0f, 255},
       {DetailMapTwoPass, 1.0f, 1.0f, 128},    {DetailMapTwoPass, 0.0f, 1.0f, 255}, {NoDetailMap, 1.0f, 1.0f, 255},
       {DetailMapSinglePass, 1.0f, 0.5f, 64},  {DetailMapFaded, 1.0f, 0.5f, 64},    {DetailMapTwoPass, 1.0f, 0.5f, 64},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "method " << c.method << " fade " << c.fade << " instance fade "
                                      << c.instanceFade);
      QuadMesh quad(0, 0);
      clearTo({0, 0, 0, 255});
      lookAt(true);
      ShapeRenderState& s = gShapeRenderState;
      // s refers to the shared state, so this clears what the previous case left before the new
      // settings go in.
      s = ShapeRenderState();
      s.detailMapMethod = c.method;
      s.detailMapFade = c.fade;
      s.fading = c.instanceFade < 0.99f;
      s.fadeValue = c.instanceFade;
      // The faded method swaps the units: detail map on 0 and base texture on 1. The others keep
      // the base on 0. Set-up comes after, so it finds the units settled.
      s.baseTextureUnit = c.method == DetailMapFaded ? 1 : 0;
      s.detailMapUnit = c.method == DetailMapFaded ? 0 : 1;
      TSMeshRender::setupMaterials();
      quad.mesh.render(0, 0, &materials);
      TSMeshRender::resetMaterials();
      // By now the base texture is drawn and its state reset, and the second pass darkens it in
      // the frame buffer. In the reverse order there would be nothing to darken.
      if (c.method == DetailMapTwoPass)
      {
         TSMeshRender::setupDetailMapPass();
         TSMeshRender::renderDetailMap(quad.mesh, 0, 0, &materials);
         TSMeshRender::resetDetailMapPass();
         TSMeshRender::resetMaterials();
      }
      const S32 v = c.expected;
      EXPECT_TRUE(near(atScene(-0.5f, -0.5f), {v, v, v, 255}, 4));
      GLint unit = -1;
      glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
      EXPECT_EQ(unit, GL_TEXTURE0_ARB);
      glDisable(GL_LIGHTING);
   }
}
} // namespace
