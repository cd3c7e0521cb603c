// Process entry of PLXGame.
#include "console/console.h"
#include "platform/platform.h"

int main(int, char**)
{
   Con::printMessage("PLXGame: runtime started.");
   return 0;
}
