#pragma once
// The mask fragment program and render modes of the 2D scene renderers. They
// are members of MaskShader, whose state cache is declared with them.
#include "dgl/glStateCache.h"
