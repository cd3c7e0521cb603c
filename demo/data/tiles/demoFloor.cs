// The sample scene's floor as a tile layer: fifteen 6-unit tiles of the
// spinner's cells across the bottom of the view, each one solid, in place of
// a single box. Run after the scene script has made DemoWorld.

if (!isObject(DemoWorld) || !isObject(DemoSpinnerMap))
   return;

if (isObject(DemoFloor))
   DemoFloor.delete();

%floor = DemoWorld.getGlobalTileMap().createTileLayer("15 1 6 6");
%floor.setName("DemoFloor");
%floor.Position = "0 30";
%floor.Size = "90 6";
%floor.CollisionActiveReceive = true;
for (%x = 0; %x < 15; %x++)
{
   %floor.setStaticTile(%x, 0, DemoSpinnerMap, %x % 4);
   %floor.setTileCollisionActive(%x, 0, true);
}
