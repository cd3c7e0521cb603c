// The wrappers see the tables' raw entry names.
#define PLX_GL_NO_RENAME
#include "dgl/dglGuard.h"

#include <type_traits>

#include "dgl/dglBatch.h"
#include "platformWin32/winGLBinding.h"

namespace
{
bool gInstalled = false;
bool gSuspended = false;
// Culling was off when the guard went in: turning it off again changes nothing
// the batch draws, so the GUI's per-control glDisable(GL_CULL_FACE) need not
// release it.
bool gCullWasOff = false;
// The raw `glDrawArrays` binding seen by install; tablesChanged compares the table with it,
// because wrapping replaces `call` and leaves `bound` alone.
void* gBoundAtInstall = nullptr;

template <auto* E, class F = decltype(E->call)> struct Wrapper;

// E is the address of a table entry, so an entry gets its own `saved` and `call`, with its exact
// signature.
template <auto* E, class R, class... A> struct Wrapper<E, R (*)(A...)>
{
   static inline R (*saved)(A...) = nullptr;

   static R call(A... args)
   {
      // Calls made while a Suspend object lives go straight on; releasing here would re-enter the
      // batch.
      if (gSuspended)
         return saved(args...);
      if constexpr (std::is_same_v<decltype(E), decltype(&plxgl_glDisable)>)
      {
         // Other entries with glDisable's signature pass the type test too, so the address is
         // compared as well. The fold unpacks the one argument.
         if (E == &plxgl_glDisable && gCullWasOff && ((args == GL_CULL_FACE) && ...))
            return saved(args...);
      }
      // Releasing takes the wrappers out, so the entry holds the real call again.
      dgl::batch::release();
      return E->call(args...);
   }

   static void install()
   {
      // Wrapping twice would save the wrapper as its own target and recurse without end; the
      // gInstalled test in the outer install prevents that.
      saved = E->call;
      E->call = &call;
   }
   static void uninstall()
   {
      // An entry rebound since install holds a newer pointer, which the old one must not replace.
      if (E->call == &call)
         E->call = saved;
   }
};

template <auto* E> void installOne() { Wrapper<E>::install(); }
template <auto* E> void uninstallOne() { Wrapper<E>::uninstall(); }

// clang-format off
#define PLX_GUARD_GL(n) op<&plxgl_##n>();
#define PLX_GUARD_GL_TYPED(n, r, a) op<&plxgl_##n>();
#define PLX_GUARD_GL_EXT(bit, n, t) op<&plxgl_##n>();
#define PLX_GUARD_GL_SHADER(n, t) op<&plxgl_##n>();
#define PLX_GUARD_WGL(n, r, a) op<&plxwgl_##n>();
#define PLX_GUARD_WGL_EXT(bit, n, r, a) op<&plxwgl_##n>();
// clang-format on

struct Installer
{
   template <auto* E> static void op() { installOne<E>(); }
};
struct Uninstaller
{
   template <auto* E> static void op() { uninstallOne<E>(); }
};

template <class Op> void forEachEntry()
{
#define op Op::template op
   PLX_GL_CORE_FUNCTIONS(PLX_GUARD_GL)
   PLX_GL_VERTEX_BUFFER_FUNCTIONS(PLX_GUARD_GL_TYPED)
   PLX_GL_EXTENSION_FUNCTIONS(PLX_GUARD_GL_EXT)
   PLX_GL_SHADER_FUNCTIONS(PLX_GUARD_GL_SHADER)
   PLX_GL_BUFFER_FUNCTIONS(PLX_GUARD_GL_SHADER)
   PLX_GL_GLU_FUNCTIONS(PLX_GUARD_GL)
   PLX_WGL_CONTEXT_FUNCTIONS(PLX_GUARD_WGL)
   PLX_WGL_PIXEL_FORMAT_FUNCTIONS(PLX_GUARD_WGL)
   PLX_WGL_EXTENSION_FUNCTIONS(PLX_GUARD_WGL_EXT)
#undef op
}
} // namespace

namespace dgl::guard
{
void install()
{
   if (gInstalled)
      return;
   gBoundAtInstall = reinterpret_cast<void*>(plxgl_glDrawArrays.bound);
   // Asked before the wrappers go in, so the query does not pass through one. An unbound
   // glIsEnabled counts as culling off.
   gCullWasOff = !plxgl_glIsEnabled.isBound() || plxgl_glIsEnabled.call(GL_CULL_FACE) == GL_FALSE;
   forEachEntry<Installer>();
   gInstalled = true;
}

void uninstall()
{
   if (!gInstalled)
      return;
   forEachEntry<Uninstaller>();
   gInstalled = false;
}

bool isInstalled() { return gInstalled; }

bool wrappersInPlace() { return plxgl_glReadPixels.call == &Wrapper<&plxgl_glReadPixels>::call; }

bool tablesChanged() { return reinterpret_cast<void*>(plxgl_glDrawArrays.bound) != gBoundAtInstall; }

// Restoring the earlier value rather than false keeps an outer Suspend in force when a nested one
// ends.
Suspend::Suspend() : mWas(gSuspended) { gSuspended = true; }
Suspend::~Suspend() { gSuspended = mWas; }
} // namespace dgl::guard
