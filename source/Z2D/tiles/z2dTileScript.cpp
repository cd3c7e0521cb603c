// Script methods of tile maps and tile layers. A grid position is given as
// one argument "col row" or as two arguments col, row: the word count of the
// first argument tells which.
#include <cstdlib>

#include "Z2D/base/z2dScriptArgs.h"
#include "Z2D/base/z2dStringWords.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
// The signed result of platformAtoi is cast, so "-1" becomes 4294967295. An upper bound test such
// as the one on the vertex count in setTileCollisionPolyCustom therefore turns negative numbers
// away too.
U32 toU32(const char* text) { return U32(platformAtoi(text)); }
F32 toF32(const char* text) { return F32(platformAtof(text)); }
// Words are counted from zero: in "7 3" word 0 is the column and word 1 the row.
U32 wordU32(const char* text, S32 index) { return toU32(stringWordAt(text, index)); }
F32 wordF32(const char* text, S32 index) { return toF32(stringWordAt(text, index)); }

/// A position at argv[2]: "col row" (then the next argument is argv[3]) or
/// col, row (then argv[4]). argcTwoWords and argcOneWord are the argument
/// counts each form allows at least and at most.
struct Position
{
   // Column 0, row 0 is also what an unfilled Position holds, so callers must go by the result of
   // parsePosition and not by these values.
   U32 column = 0, row = 0;
   // Index in argv of the first argument after the position, 3 or 4 once parsing has succeeded. It
   // can equal argc when nothing follows, so an optional argument has to be checked against argc
   // before it is read.
   S32 next = 0;
};

// The word count of argv[2] picks the form and argc then only confirms it; the other form is not
// tried as a fallback. Callers need argc of at least 3 and must pass a minOne of at least 4,
// because the split form reads argv[3]. On failure out is left untouched.
bool parsePosition(S32 argc, const char** argv, S32 minTwo, S32 maxTwo, S32 minOne, S32 maxOne, Position& out)
{
   const U32 words = stringWordCount(argv[2]);
   // The word count settles calls that argc alone cannot. With limits 4, 5, 5, 6 an argc of 5 fits
   // both "7 3" image frame and 7 3 image; two words here mean that argv[3] is already the image.
   if (words == 2 && argc >= minTwo && argc <= maxTwo)
   {
      out.column = wordU32(argv[2], 0);
      out.row = wordU32(argv[2], 1);
      out.next = 3;
      return true;
   }
   // An empty argument or one of three or more words matches neither form and falls through to the
   // failure.
   if (words == 1 && argc >= minOne && argc <= maxOne)
   {
      out.column = toU32(argv[2]);
      out.row = toU32(argv[3]);
      out.next = 4;
      return true;
   }
   return false;
}

/// A pair "x y" as one argument (argc 3) or x, y (argc 4).
bool parsePair(S32 argc, const char** argv, F32& x, F32& y)
{
   // Words after the second are ignored, so "1 2 9" gives 1 and 2. A single word is refused here,
   // which is why setTileSize deals with that case before it calls this.
   if (argc == 3 && stringWordCount(argv[2]) >= 2)
   {
      x = wordF32(argv[2], 0);
      y = wordF32(argv[2], 1);
      return true;
   }
   // With four arguments the first one's words are not counted; x and y are simply argv[2] and
   // argv[3].
   if (argc == 4)
   {
      x = toF32(argv[2]);
      y = toF32(argv[3]);
      return true;
   }
   return false;
}

// A failed lookup and an object of another class both come out as null, since dynamic_cast passes
// null through. Callers need just one test.
z2dTileLayer* findLayer(const char* text) { return dynamic_cast<z2dTileLayer*>(Sim::lookupObject(text)); }
} // namespace

//------------------------------------------------------------------------------
// Tile map

ConsoleMethod(z2dTileMap, createTileLayer, S32, 3, 6, "")
{
   // The number of arguments alone picks the form. A 16 by 12 layer with tiles of size 4 can be
   // written as "16 12 4 4", as "16 12" and "4 4", or as 16, 12, 4, 4. The counts are read as
   // integers and the sizes as floats.
   U32 cx = 0, cy = 0;
   F32 sx = 0, sy = 0;
   if (argc == 3)
   {
      cx = wordU32(argv[2], 0);
      cy = wordU32(argv[2], 1);
      sx = wordF32(argv[2], 2);
      sy = wordF32(argv[2], 3);
   }
   else if (argc == 4)
   {
      cx = wordU32(argv[2], 0);
      cy = wordU32(argv[2], 1);
      sx = wordF32(argv[3], 0);
      sy = wordF32(argv[3], 1);
   }
   else if (argc == 6)
   {
      cx = toU32(argv[2]);
      cy = toU32(argv[3]);
      sx = toF32(argv[4]);
      sy = toF32(argv[5]);
   }
   else
   {
      // An argc of 5 lies within the registered range of 3 to 6 but fits no form, so it ends here
      // and the script gets 0 without the map being touched.
      Con::printWarning("z2dTileMap::createTileLayer() - Invalid number of parameters!");
      return 0;
   }
   return object->createTileLayer(cx, cy, sx, sy);
}

ConsoleMethod(z2dTileMap, addTileLayer, void, 3, 3, "")
{
   z2dTileLayer* layer = findLayer(argv[2]);
   // Stops here because the map would otherwise be handed a null layer. The message quotes the
   // text as the script gave it, which covers both a mistyped name and an object that is no tile
   // layer.
   if (!layer)
   {
      Con::printError("Unable to find layer %s for z2dTileMap::addTileLayer", argv[2]);
      return;
   }
   object->addTileLayer(layer);
}

ConsoleMethod(z2dTileMap, removeTileLayer, void, 3, 3, "")
{
   z2dTileLayer* layer = findLayer(argv[2]);
   if (!layer)
   {
      Con::printError("Unable to find layer %s for z2dTileMap::removeTileLayer", argv[2]);
      return;
   }
   object->removeTileLayer(layer);
}

ConsoleMethod(z2dTileMap, deleteAllLayers, void, 2, 2, "") { object->deleteAllLayers(); }
ConsoleMethod(z2dTileMap, deleteTileLayer, void, 3, 3, "") { object->deleteTileLayer(toU32(argv[2])); }
// Takes an object id and not a position in the list, so the number stays signed and skips the U32
// conversion that deleteTileLayer uses for its index.
ConsoleMethod(z2dTileMap, deleteTileLayerId, void, 3, 3, "") { object->deleteTileLayerId(platformAtoi(argv[2])); }
ConsoleMethod(z2dTileMap, getTileLayerCount, S32, 2, 2, "") { return S32(object->getTileLayerCount()); }
ConsoleMethod(z2dTileMap, getTileLayer, S32, 3, 3, "") { return object->getTileLayer(toU32(argv[2])); }
ConsoleMethod(z2dTileMap, setAllLayersToParent, void, 2, 2, "") { object->setAllLayersToParent(); }
ConsoleMethod(z2dTileMap, loadTileMapDataBlock, bool, 3, 3, "") { return object->loadTileMapDataBlock(argv[2]); }
ConsoleMethod(z2dTileMap, loadTileMap, bool, 3, 3, "") { return object->loadTileMap(argv[2]); }
ConsoleMethod(z2dTileMap, saveTileMap, bool, 3, 3, "") { return object->saveTileMap(argv[2]); }

//------------------------------------------------------------------------------
// Tile layer: grid and tiles

ConsoleMethod(z2dTileLayer, createLayer, void, 6, 6, "")
{
   // The counts are read as floats and cut down to whole numbers, so 16.9 columns become 16. This
   // method takes four separate arguments only; there is no joined form as in createTileLayer of
   // the map.
   object->createLayer(U32(toF32(argv[2])), U32(toF32(argv[3])), toF32(argv[4]), toF32(argv[5]));
}

ConsoleMethod(z2dTileLayer, clearLayer, void, 2, 2, "") { object->clearLayer(); }

ConsoleMethod(z2dTileLayer, setTileCountX, void, 3, 3, "")
{
   // resizeLayer takes both counts, so the current row count is read back and passed along to
   // change the columns alone. setTileCountY does the same the other way round.
   object->resizeLayer(toU32(argv[2]), object->getTileCountY());
}

ConsoleMethod(z2dTileLayer, setTileCountY, void, 3, 3, "")
{
   object->resizeLayer(object->getTileCountX(), toU32(argv[2]));
}

ConsoleMethod(z2dTileLayer, getTileCountX, S32, 2, 2, "") { return S32(object->getTileCountX()); }
ConsoleMethod(z2dTileLayer, getTileCountY, S32, 2, 2, "") { return S32(object->getTileCountY()); }

ConsoleMethod(z2dTileLayer, resizeLayer, void, 3, 4, "")
{
   // A single argument must hold exactly two words: "32 16" resizes to 32 columns and 16 rows,
   // while "32" alone gets the warning and leaves the layer as it was.
   if (argc == 3 && stringWordCount(argv[2]) == 2)
      object->resizeLayer(wordU32(argv[2], 0), wordU32(argv[2], 1));
   else if (argc == 4)
      object->resizeLayer(toU32(argv[2]), toU32(argv[3]));
   else
      Con::printWarning("z2dTileLayer::resizeLayer() - Invalid number of parameters!");
}

ConsoleMethod(z2dTileLayer, clearTile, void, 3, 4, "")
{
   Position p;
   // Nothing follows the position here, so the joined form needs exactly 3 arguments and the split
   // form exactly 4. The getters further down use the same limits.
   if (!parsePosition(argc, argv, 3, 3, 4, 4, p))
   {
      Con::printWarning("z2dTileLayer::clearTile() - Invalid number of parameters!");
      return;
   }
   object->clearTile(p.column, p.row);
}

ConsoleMethod(z2dTileLayer, setStaticTile, bool, 4, 6, "")
{
   Position p;
   if (!parsePosition(argc, argv, 4, 5, 5, 6, p))
   {
      Con::printWarning("z2dTileLayer::setStaticTile() - Invalid number of parameters!");
      return false;
   }
   // The frame is optional and falls back to 0. In "7 3" image 5, p.next is 3 and the frame is
   // argv[4]; in 7 3 image, p.next is 4 and index 5 equals argc, so nothing is read there.
   return object->setStaticTile(p.column, p.row, argv[p.next], p.next + 1 < argc ? toU32(argv[p.next + 1]) : 0);
}

ConsoleMethod(z2dTileLayer, setAnimatedTile, bool, 4, 6, "")
{
   Position p;
   if (!parsePosition(argc, argv, 4, 5, 5, 6, p))
   {
      Con::printWarning("z2dTileLayer::setAnimatedTile() - Invalid number of parameters!");
      return false;
   }
   // The index p.next + 1 may lie one past the last argument, so it goes to flagArgument together
   // with argc and is not read here.
   return object->setAnimatedTile(p.column, p.row, argv[p.next],
                                  Z2DScript::flagArgument(argc, argv, p.next + 1, false));
}

ConsoleMethod(z2dTileLayer, setActiveTile, S32, 4, 6, "")
{
   Position p;
   if (!parsePosition(argc, argv, 4, 5, 5, 6, p))
   {
      Con::printWarning("z2dTileLayer::setActiveTile() - Invalid number of parameters!");
      return 0;
   }
   // A left-out datablock name is passed as an empty string, never as a null pointer.
   return object->setActiveTile(p.column, p.row, argv[p.next], p.next + 1 < argc ? argv[p.next + 1] : "");
}

ConsoleMethod(z2dTileLayer, resetLayer, void, 2, 2, "") { object->resetLayer(); }
ConsoleMethod(z2dTileLayer, loadTileLayer, bool, 3, 3, "") { return object->loadTileLayer(argv[2]); }
ConsoleMethod(z2dTileLayer, saveTileLayer, bool, 3, 3, "") { return object->saveTileLayer(argv[2]); }

//------------------------------------------------------------------------------
// Tile layer: cell properties and queries

ConsoleMethod(z2dTileLayer, setTileScript, bool, 4, 6, "")
{
   Position p;
   if (!parsePosition(argc, argv, 4, 5, 5, 6, p))
   {
      Con::printWarning("z2dTileLayer::setTileScript() - Invalid number of parameters!");
      return false;
   }
   return object->setTileScript(p.column, p.row, argv[p.next]);
}

ConsoleMethod(z2dTileLayer, setTileCustomData, bool, 4, 5, "")
{
   Position p;
   // The data has to be one argument, so both forms accept a single count: 4 with a joined
   // position, 5 with a split one. "7 3" a b also has 5 arguments but is refused, because its
   // first argument has two words.
   if (!parsePosition(argc, argv, 4, 4, 5, 5, p))
   {
      Con::printWarning("z2dTileLayer::setTileCustomData() - Invalid number of parameters!");
      return false;
   }
   return object->setTileCustomData(p.column, p.row, argv[p.next]);
}

ConsoleMethod(z2dTileLayer, setTileCollisionActive, bool, 4, 5, "")
{
   Position p;
   if (!parsePosition(argc, argv, 4, 4, 5, 5, p))
   {
      Con::printWarning("z2dTileLayer::setTileCollisionActive() - Invalid number of parameters!");
      return false;
   }
   return object->setTileCollisionActive(p.column, p.row, platformAtob(argv[p.next]));
}

ConsoleMethod(z2dTileLayer, setTileCollisionPolyPrimitive, bool, 4, 5, "")
{
   Position p;
   if (!parsePosition(argc, argv, 4, 4, 5, 5, p))
   {
      Con::printWarning("z2dTileLayer::setTileCollisionPolyPrimitive() - Invalid number of parameters!");
      return false;
   }
   return object->setTileCollisionPolyPrimitive(p.column, p.row, toU32(argv[p.next]));
}

ConsoleMethod(z2dTileLayer, setTileCollisionPolyCustom, bool, 5, 69, "")
{
   Position p;
   // The minimum covers the position, the edge count and at least one vertex argument. The maximum
   // of 69 is reached by a split position: argv[2] and argv[3] hold it, argv[4] the count, and the
   // 64 arguments left hold 32 vertices as separate coordinates.
   if (!parsePosition(argc, argv, 5, 69, 6, 69, p))
   {
      Con::printWarning("z2dTileLayer::setTileCollisionPolyCustom() - Invalid number of parameters!");
      return false;
   }
   const U32 count = toU32(argv[p.next]);
   // Tested before the count is doubled or cast to S32 below, so that neither step can overflow. A
   // negative count arrives as a huge number and is stopped here as well.
   if (count > z2dTileLayer::MaxCollisionEdges)
   {
      Con::printWarning("z2dTileLayer::setTileCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  "
                        "Maximum is %d!",
                        S32(count), S32(z2dTileLayer::MaxCollisionEdges));
      return false;
   }
   // Without this test a count of 0 followed by one empty argument would match the last form
   // below, as 0 words equal 2 * 0, and an empty polygon would go to the layer.
   if (count == 0)
   {
      Con::printWarning("z2dTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).",
                        S32(count));
      return false;
   }
   const S32 first = p.next + 1;
   Vector<z2dVector> points;
   // The words in the first vertex argument tell how the vertices are written. A triangle can be 0
   // 0 1 0 1 1 as six arguments, "0 0" "1 0" "1 1" as three, or "0 0 1 0 1 1" as one.
   const U32 shape = first < argc ? stringWordCount(argv[first]) : 0;
   if (shape == 1)
   {
      // The exact match keeps the loop inside argv: its last read is at first + 2 * count - 1,
      // which is argc - 1.
      if (argc - first != S32(2 * count))
      {
         Con::printWarning("z2dTileLayer::setTileCollisionPolyCustom() - Invalid number of items given (%d); "
                           "expected %d!",
                           argc - first, S32(2 * count));
         return false;
      }
      for (U32 i = 0; i < count; i++)
         points.push_back(z2dVector(toF32(argv[first + 2 * i]), toF32(argv[first + 2 * i + 1])));
   }
   else if (shape == 2)
   {
      // A polygon of one vertex given as "x y" also lands here, so the single-argument form below
      // is only reached with a valid list when count is 2 or more.
      if (argc - first != S32(count))
      {
         Con::printWarning("z2dTileLayer::setTileCollisionPolyCustom() - Invalid number of vertices given (%d); "
                           "expected %d!",
                           argc - first, S32(count));
         return false;
      }
      for (U32 i = 0; i < count; i++)
      {
         // Only the first vertex was measured when the form was chosen, so each one is checked
         // here. A bad vertex ends the call before the layer has been changed.
         if (stringWordCount(argv[first + i]) != 2)
         {
            Con::printWarning("z2dTileLayer::setTileCollisionPolyCustom() - Invalid vertex '%s'!", argv[first + i]);
            return false;
         }
         points.push_back(z2dVector(wordF32(argv[first + i], 0), wordF32(argv[first + i], 1)));
      }
   }
   else
   {
      // All coordinates must sit in this one argument: 4 vertices need exactly 8 words and nothing
      // after them. An empty first argument ends up here too and is refused, since count is at
      // least 1.
      if (shape != 2 * count || argc - first != 1)
      {
         Con::printWarning("z2dTileLayer::setTileCollisionPolyCustom() - Invalid number of items given (%d); "
                           "expected %d!",
                           S32(shape), S32(2 * count));
         return false;
      }
      for (U32 i = 0; i < count; i++)
         points.push_back(z2dVector(wordF32(argv[first], 2 * i), wordF32(argv[first], 2 * i + 1)));
   }
   // Each form has pushed exactly count points by now. The array belongs to a local vector, so the
   // pointer is good only for the length of this call.
   return object->setTileCollisionPolyCustom(p.column, p.row, count, points.address());
}

ConsoleMethod(z2dTileLayer, setTileCollisionScale, bool, 3, 6, "")
{
   // parsePosition does not fit here because the scale may share an argument with the position.
   // The form is chosen by word count and argc together.
   const U32 words = stringWordCount(argv[2]);
   U32 column = 0, row = 0;
   F32 sx = 0, sy = 0;
   if ((words == 3 || words == 4) && argc == 3)
   {
      column = wordU32(argv[2], 0);
      row = wordU32(argv[2], 1);
      sx = wordF32(argv[2], 2);
      // A single scale value applies to both axes in each of the three forms: "7 3 0.5" scales the
      // cell at column 7, row 3 by 0.5 in x and y, while "7 3 0.5 2" sets them apart.
      sy = words == 4 ? wordF32(argv[2], 3) : sx;
   }
   else if (words == 2 && argc == 4)
   {
      column = wordU32(argv[2], 0);
      row = wordU32(argv[2], 1);
      sx = wordF32(argv[3], 0);
      sy = stringWordCount(argv[3]) >= 2 ? wordF32(argv[3], 1) : sx;
   }
   else if (words == 1 && (argc == 5 || argc == 6))
   {
      column = toU32(argv[2]);
      row = toU32(argv[3]);
      sx = toF32(argv[4]);
      sy = argc == 6 ? toF32(argv[5]) : sx;
   }
   else
   {
      Con::printWarning("z2dTileLayer::setTileCollisionScale() - Invalid number of parameters!");
      return false;
   }
   return object->setTileCollisionScale(column, row, z2dVector(sx, sy));
}

ConsoleMethod(z2dTileLayer, setTileFlip, bool, 5, 6, "")
{
   Position p;
   // Both flags are required, so the limits are exact, and p.next + 1 is then the last argument in
   // either form: argv[4] of 5 or argv[5] of 6.
   if (!parsePosition(argc, argv, 5, 5, 6, 6, p))
   {
      Con::printWarning("z2dTileLayer::setTileFlip() - Invalid number of parameters!");
      return false;
   }
   return object->setTileFlip(p.column, p.row, platformAtob(argv[p.next]), platformAtob(argv[p.next + 1]));
}

/// The cell a getter names, or null after the parameter warning or for an
/// invalid or empty position.
#define Z2D_TILE_GETTER_CELL(method, failure)                                                                          \
   Position p;                                                                                                         \
   if (!parsePosition(argc, argv, 3, 3, 4, 4, p))                                                                      \
   {                                                                                                                   \
      Con::printWarning("z2dTileLayer::" method "() - Invalid number of parameters!");                                 \
      return failure;                                                                                                  \
   }                                                                                                                   \
   z2dTileLayer::cTileCell* cell = nullptr;                                                                            \
   if (!object->getTileCell(p.column, p.row, cell) || !cell)                                                           \
      return failure;

ConsoleMethod(z2dTileLayer, getTileType, const char*, 3, 4, "")
{
   // The macro declares p and cell in the method's own scope and may return from it, so it has to
   // stand as a plain statement, once per method. Its failure value must suit the return type, and
   // the method name must be a string literal because it is joined to the warning text.
   Z2D_TILE_GETTER_CELL("getTileType", "")
   return object->getTileType(p.column, p.row);
}

ConsoleMethod(z2dTileLayer, getTileFlip, const char*, 3, 4, "")
{
   // Both flags come back in one string, x first: a tile flipped only in x gives "1 0".
   Z2D_TILE_GETTER_CELL("getTileFlip", "")
   return Con::formatToReturnBuffer("%d %d", cell->mFlipX ? 1 : 0, cell->mFlipY ? 1 : 0);
}

ConsoleMethod(z2dTileLayer, getTileScript, const char*, 3, 4, "")
{
   Z2D_TILE_GETTER_CELL("getTileScript", "")
   return cell->mScript;
}

ConsoleMethod(z2dTileLayer, getTileScriptActioned, bool, 3, 4, "")
{
   // The pointer is tested before its first character is read. A cell with no script or an empty
   // one reports false even if its actioned flag is set.
   Z2D_TILE_GETTER_CELL("getTileScriptActioned", false)
   return cell->mScript && *cell->mScript && cell->mScriptActioned;
}

ConsoleMethod(z2dTileLayer, getTileCustomData, const char*, 3, 4, "")
{
   Z2D_TILE_GETTER_CELL("getTileCustomData", "")
   return cell->mCustomData;
}

ConsoleMethod(z2dTileLayer, getTileCollision, const char*, 3, 4, "")
{
   Z2D_TILE_GETTER_CELL("getTileCollision", "")
   return object->getTileCollision(p.column, p.row);
}

ConsoleMethod(z2dTileLayer, pickTile, const char*, 3, 4, "")
{
   F32 x = 0, y = 0;
   if (!parsePair(argc, argv, x, y))
   {
      Con::printWarning("z2dTileLayer::pickTile() - Invalid number of parameters!");
      return "";
   }
   U32 column = 0, row = 0;
   // A miss gives an empty string and not "0 0", which would name a real cell.
   if (!object->pickTile(z2dVector(x, y), column, row))
      return "";
   return Con::formatToReturnBuffer("%d %d", S32(column), S32(row));
}

//------------------------------------------------------------------------------
// Tile layer: wrap, pan, auto-pan and tile size

ConsoleMethod(z2dTileLayer, setWrapX, void, 3, 3, "") { object->setWrap(platformAtob(argv[2]), object->getWrapY()); }
// setWrap takes both axes at once, so the single-axis methods read the other axis back from the
// layer to keep it unchanged.
ConsoleMethod(z2dTileLayer, setWrapY, void, 3, 3, "") { object->setWrap(object->getWrapX(), platformAtob(argv[2])); }
ConsoleMethod(z2dTileLayer, setWrap, void, 4, 4, "") { object->setWrap(platformAtob(argv[2]), platformAtob(argv[3])); }
ConsoleMethod(z2dTileLayer, getWrapX, bool, 2, 2, "") { return object->getWrapX(); }
ConsoleMethod(z2dTileLayer, getWrapY, bool, 2, 2, "") { return object->getWrapY(); }

ConsoleMethod(z2dTileLayer, setPanPositionX, void, 3, 3, "")
{
   // Only x is new; y is whatever the layer holds at this moment, so setting x and then y in two
   // calls ends up the same as one setPanPosition.
   object->setPanPosition(toF32(argv[2]), object->getPanPosition().y);
}

ConsoleMethod(z2dTileLayer, setPanPositionY, void, 3, 3, "")
{
   object->setPanPosition(object->getPanPosition().x, toF32(argv[2]));
}

ConsoleMethod(z2dTileLayer, getPanPositionX, F32, 2, 2, "") { return object->getPanPosition().x; }
ConsoleMethod(z2dTileLayer, getPanPositionY, F32, 2, 2, "") { return object->getPanPosition().y; }

ConsoleMethod(z2dTileLayer, setPanPosition, void, 3, 4, "")
{
   F32 x = 0, y = 0;
   if (!parsePair(argc, argv, x, y))
   {
      Con::printWarning("z2dTileLayer::setPanPosition() - Invalid number of parameters!");
      return;
   }
   object->setPanPosition(x, y);
}

ConsoleMethod(z2dTileLayer, setAutoPanX, void, 3, 3, "") { object->setAutoPan(toF32(argv[2]), object->getAutoPan().y); }

// Keeps the x part and replaces y, so an auto-pan in progress along x is passed on with its value
// unchanged.
ConsoleMethod(z2dTileLayer, setAutoPanY, void, 3, 3, "") { object->setAutoPan(object->getAutoPan().x, toF32(argv[2])); }

ConsoleMethod(z2dTileLayer, getAutoPanX, F32, 2, 2, "") { return object->getAutoPan().x; }
ConsoleMethod(z2dTileLayer, getAutoPanY, F32, 2, 2, "") { return object->getAutoPan().y; }

ConsoleMethod(z2dTileLayer, setAutoPan, void, 3, 4, "")
{
   F32 x = 0, y = 0;
   if (!parsePair(argc, argv, x, y))
   {
      Con::printWarning("z2dTileLayer::setAutoPan() - Invalid number of parameters!");
      return;
   }
   object->setAutoPan(x, y);
}

ConsoleMethod(z2dTileLayer, setAutoPanPolar, void, 4, 4, "")
{
   object->setAutoPanPolar(toF32(argv[2]), toF32(argv[3]));
}

ConsoleMethod(z2dTileLayer, setTileSizeX, void, 3, 3, "")
{
   object->setTileSize(toF32(argv[2]), object->getTileSizeY());
}

ConsoleMethod(z2dTileLayer, setTileSizeY, void, 3, 3, "")
{
   object->setTileSize(object->getTileSizeX(), toF32(argv[2]));
}

ConsoleMethod(z2dTileLayer, getTileSizeX, F32, 2, 2, "") { return object->getTileSizeX(); }
ConsoleMethod(z2dTileLayer, getTileSizeY, F32, 2, 2, "") { return object->getTileSizeY(); }

ConsoleMethod(z2dTileLayer, setTileSize, void, 3, 4, "")
{
   // One single-word argument means square tiles: 8 sets both sizes to 8. It has to come before
   // parsePair, which would refuse it and lead to the warning.
   if (argc == 3 && stringWordCount(argv[2]) == 1)
   {
      const F32 size = toF32(argv[2]);
      object->setTileSize(size, size);
      return;
   }
   F32 x = 0, y = 0;
   if (!parsePair(argc, argv, x, y))
   {
      Con::printWarning("z2dTileLayer::setTileSize() - Invalid number of parameters!");
      return;
   }
   object->setTileSize(x, y);
}

ConsoleMethod(z2dTileLayer, getTileSize, const char*, 2, 2, "")
{
   // Both sizes are written with %f, so 8 by 4 comes back as "8.000000 4.000000".
   return Con::formatToReturnBuffer("%f %f", double(object->getTileSizeX()), double(object->getTileSizeY()));
}

ConsoleMethod(z2dTileLayer, getTileCount, const char*, 2, 2, "")
{
   // The counts are unsigned and the format uses %d, hence the casts. The order is columns, then
   // rows, the same as resizeLayer takes, so the result can be passed straight to it.
   return Con::formatToReturnBuffer("%d %d", S32(object->getTileCountX()), S32(object->getTileCountY()));
}

//------------------------------------------------------------------------------
// Tile layer: editor aids

ConsoleMethod(z2dTileLayer, setGridActive, void, 3, 3, "") { object->setGridActive(platformAtob(argv[2])); }
ConsoleMethod(z2dTileLayer, setCustomIconActive, void, 3, 3, "") { object->setCustomIconActive(platformAtob(argv[2])); }
ConsoleMethod(z2dTileLayer, setScriptIconActive, void, 3, 3, "") { object->setScriptIconActive(platformAtob(argv[2])); }

ConsoleMethod(z2dTileLayer, setCursorIconActive, void, 3, 4, "")
{
   // The second argument is optional and read only when argc says it is there; otherwise 0.25 is
   // passed, even when the icon is being switched off.
   object->setCursorIconActive(platformAtob(argv[2]), argc > 3 ? toF32(argv[3]) : 0.25f);
}

ConsoleMethod(z2dTileLayer, setCursorPosition, void, 3, 4, "")
{
   Position p;
   // Takes "col row" or col, row like the tile methods. A call that fits neither leaves the cursor
   // where it was.
   if (!parsePosition(argc, argv, 3, 3, 4, 4, p))
   {
      Con::printWarning("z2dTileLayer::setCursorPosition() - Invalid number of parameters!");
      return;
   }
   object->setCursorPosition(p.column, p.row);
}

ConsoleMethod(z2dTileLayer, setTileIcons, void, 3, 3, "") { object->setTileIcons(argv[2]); }
