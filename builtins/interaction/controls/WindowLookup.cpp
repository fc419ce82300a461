/*
 * Resolves an applet's control id by trying the main window, its children and then the top-level
 * windows, and reads an id back through GWL_ID.
 */
#include "builtins/interaction/controls/WindowLookup.h"

#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"

namespace interaction {

namespace ui = platform::ui;

platform::HWND windowOfId(platform::HWND mainWindow, int32_t id, bool idOneIsMainWindow) {
  if (id == 1 && idOneIsMainWindow) return mainWindow;
  if (mainWindow)
    if (platform::HWND child = ui::GetDlgItem(mainWindow, id)) return child;
  platform::HWND found = 0;
  // No early exit: each match replaces the one before, so the last in z-order wins.
  for (platform::HWND w = ui::GetWindow(mainWindow, ui::GW_HWNDFIRST); w; w = ui::GetWindow(w, ui::GW_HWNDNEXT))
    if (ui::GetWindowLongW(w, ui::GWL_ID) == id) found = w;
  return found;
}

int32_t idOfWindow(platform::HWND window) { return window ? ui::GetWindowLongW(window, ui::GWL_ID) : 0; }

}  // namespace interaction
