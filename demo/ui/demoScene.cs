// The sample game's scene: a scene window behind the dialog shows an animated
// sprite cut from a four-cell image (spinner.png, made with ImageMagick) and
// blocks that fall under the scene's constant force onto a floor.

if (!isObject(DemoScreen))
   return;

new z2dImageMapDatablock(DemoSpinnerMap)
{
   imageName = "./spinner";
   imageMode = CELL;
   cellWidth = 16;
   cellHeight = 16;
   filterMode = NONE;
};

new z2dAnimationDatablock(DemoSpinAnimation)
{
   imageMap = DemoSpinnerMap;
   animationTime = 0.5;
   animationCycle = true;
};

new z2dSceneGraph(DemoWorld);
DemoWorld.setConstantForce("0 40", true);

new z2dSceneWindow(DemoView)
{
   Position = "0 0";
   Extent = "800 600";
   HorizSizing = "width";
   VertSizing = "height";
};
DemoScreen.add(DemoView);
DemoView.setSceneGraph(DemoWorld);
DemoView.setCurrentCameraPosition("0 0 100 75");

new z2dAnimatedSprite(DemoSpinner)
{
   scenegraph = DemoWorld;
   Position = "-34 -22";
   Size = "16 16";
   animationName = DemoSpinAnimation;
};

// The floor: an immovable box across the bottom of the view.
new z2dStaticSprite(DemoFloor)
{
   scenegraph = DemoWorld;
   Position = "0 30";
   Size = "90 6";
   imageMap = DemoSpinnerMap;
   frame = 0;
   Immovable = true;
   CollisionActiveReceive = true;
   CollisionDetectionMode = POLYGON;
};

for ($demo::i = 0; $demo::i < 4; $demo::i++)
   $demo::block[$demo::i] = new z2dStaticSprite()
   {
      scenegraph = DemoWorld;
      Position = (-10 + $demo::i * 12) SPC (-30 - $demo::i * 4);
      Size = "6 6";
      imageMap = DemoSpinnerMap;
      frame = $demo::i;
      CollisionActiveSend = true;
      CollisionActiveReceive = true;
      CollisionDetectionMode = POLYGON;
      CollisionResponseMode = RIGID;
      Restitution = 0.3;
      Friction = 0.5;
   };
