/*
 * Acquires the drawing contexts for one builtin call and undoes that in the destructors;
 * selections nest inside the lifetime of the window context they use.
 */
#include "builtins/interaction/graphics/DrawTargets.h"

#include "builtins/Runtime.h"
#include "builtins/interaction/Backing.h"
#include "builtins/interaction/HostServices.h"
#include "platform/gdi/WindowDC.h"

namespace interaction {

namespace gdi = platform::gdi;

DrawTargets::DrawTargets(builtins::Call& call) {
  builtins::Runtime& runtime = call.runtime();
  if (runtime.backing) {
    backing_ = runtime.backing->dc;
    mirroring_ = runtime.backing->mirroring.load() == 1;
  }
  if (runtime.host) hwnd_ = runtime.host->mainWindow();
  if (hwnd_) window_ = gdi::GetDC(hwnd_);
}

DrawTargets::~DrawTargets() {
  // The backing context belongs to the runtime's backing, so only the window's is released.
  if (window_) gdi::ReleaseDC(hwnd_, window_);
}

DrawTargets::Selection::Selection(platform::HDC d, const GraphicsState& state) : dc(d) {
  if (!dc) return;
  // A state without a pen leaves the context's own in place.
  if (state.pen) pen = gdi::SelectObject(dc, state.pen);
  if (state.brush) brush = gdi::SelectObject(dc, state.brush);
}

DrawTargets::Selection::~Selection() {
  // Putting the old objects back also unselects the state's pen and brush, which gpen and gbrush
  // may delete later.
  if (pen) gdi::SelectObject(dc, pen);
  if (brush) gdi::SelectObject(dc, brush);
}

}  // namespace interaction
