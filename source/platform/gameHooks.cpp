/*
 * Holds one instance of each hook table, built empty on first call and shared by all callers.
 */
#include "platform/gameHooks.h"

namespace GameHooks
{
Canvas& canvas()
{
   static Canvas hooks;
   return hooks;
}

Net& net()
{
   static Net hooks;
   return hooks;
}

Audio& audio()
{
   static Audio hooks;
   return hooks;
}

bool canvasExists() { return canvas().exists && canvas().exists(); }
} // namespace GameHooks
