// Scene windows on the canvas: the scene's draw callback deletes the window
// drawing it, the scene or the scene's group. (The mouse callbacks of the
// window and of the objects under the mouse are driven by the scene window's
// own tests, which hand it mouse events.) The scene helpers come from
// scene.cs.
function CbW::onUpdateScene(%this)
{
   if ($cb::drawKills $= "")
      return;
   $cb::fired = true;
   %victims = $cb::drawKills;
   $cb::drawKills = "";
   cbSceneKill(%this, %victims);
}

// CbW shown by scene window CbView, the canvas's content, 40 units across the
// window's 400 pixels, with CbS1 and CbS2 at its centre, one above the other.
function cbViewCase()
{
   cbWorld();
   $cb::drawKills = "";
   if (!isObject(Canvas))
      check(createCanvas("callbackDeletion"), "a window for the canvas");
   new z2dSceneWindow(CbView) { extent = "400 400"; };
   CbView.setSceneGraph(CbW);
   CbView.setCurrentCameraPosition("0 0 40 40");
   Canvas.setContent(CbView);
   cbSceneObject(CbS1, CbW, "Size 10 10");
   cbSceneObject(CbS2, CbW, "Size 10 10\tLayer 1");
   $cb::doomed = $cb::doomed SPC "CbView";
}

cbRow("window", "the scene's onUpdateScene deleting the window drawing it",
   "cbViewCase(); $cb::drawKills = CbView;", "!isObject(CbView) && isObject(CbW)", "$cb::fired");
cbRow("window", "the scene's onUpdateScene deleting the scene",
   "cbViewCase(); $cb::drawKills = self;", "!isObject(CbW) && isObject(CbView)", "$cb::fired");
cbRow("window", "the scene's onUpdateScene deleting the scene's group and the window",
   "cbViewCase(); $cb::drawKills = \"CbWG CbView\";", "!isObject(CbW) && !isObject(CbView)", "$cb::fired");
