// A turning, animated cube in the room: a 3D shape object on the layer of the
// moving parts. It tumbles by its angular velocity while its own sequence
// "spin" turns it about its axis; the sequence's trigger reaches script.
// The cube and its texture are made by shapes/makeSpinCube.py.
//
// In the showcase run the view closes in on the cube and a picture is taken
// ("screenshots/shape3d.png").

new z2dShape3D(LevelCube)
{
   scenegraph = LevelWorld;
   shape = "./shapes/spinCube.dts";
   Position = "-70 -20";
   Size = "24 24";
   Layer = $Playground::layer;
   // It hangs in the air: the world's gravity leaves it alone.
   Immovable = true;
};
// Degrees and degrees per second, (x, y, z).
LevelCube.setShapeRotation(25, 0, 35);
LevelCube.setShapeAngularVelocity(30, 0, 45);
LevelCube.playAnimation(spin);
LevelCube.setTriggerActive(true);

$Shape3D::triggers = 0;
function LevelCube::onAnimationTrigger(%this, %state)
{
   $Shape3D::triggers++;
   if ($Playground::showcase)
      echo("cube trigger " @ %state);
}

function Shape3D::tick(%tick)
{
   if (!$Playground::showcase)
      return;
   if (%tick == 48)
      LevelView.setCurrentCameraPosition("-70 -20 50 37.5");
   if (%tick == 52)
   {
      screenShot("screenshots/shape3d.png", "PNG");
      echo("shape3d screenshot written after " @ $Shape3D::triggers @ " cube triggers");
   }
}
