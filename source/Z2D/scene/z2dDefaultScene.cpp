// The scene that newly registered scene objects join while one is open.
#include "Z2D/scene/z2dSceneGraph.h"
#include "console/consoleRegistration.h"
#include "sim/simBase.h"

ConsoleFunction(z2dBeginScene, void, 1, 2, "(sceneGraph) New scene objects join this scene graph.")
{
   const char* name = argc > 1 ? argv[1] : "";
   z2dSceneGraph* scene = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject(name));
   // Set before the check on purpose of order: a name that finds no scene graph stores null, so
   // any scene open until then is closed, just as z2dEndScene() does.
   z2dSceneGraph::setDefaultScene(scene);
   if (!scene)
      Con::printWarning("z2dBeginScene() - Couldn't find/Invalid Scene-Graph Object '%s'.", name);
}

ConsoleFunction(z2dEndScene, void, 1, 1, "() New scene objects join no scene graph.")
{
   z2dSceneGraph::setDefaultScene(nullptr);
}
