/*
 * Hides or shows the task bar and the input-panel button on a window's request and remembers in fs
 * which window hid each. When that window no longer exists, restoreIfFullScreenWindowGone clears
 * the entry and shows the part again.
 */
#include "platform/shell/FullScreen.h"

#include <mutex>

#include "platform/shell/InputPanel.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/WindowSystem.h"

namespace platform::shell {
namespace {

struct FullScreenState {
  HWND taskBarBy = 0;  // the window that hid the task bar, 0 when shown
  HWND buttonBy = 0;   // the window that hid the input-panel button
};
std::mutex fsMutex;
FullScreenState fs;

void showTaskBar(bool on) {
  if (HWND bar = taskBarWindow()) ui::ShowWindow(bar, on ? ui::SW_SHOWNOACTIVATE : ui::SW_HIDE);
}

}  // namespace

BOOL SHFullScreen(HWND hwnd, DWORD flags) {
  if (!ui::IsWindow(hwnd)) return 0;
  int taskBar = 0, button = 0;  // -1 hide, +1 show
  // Show is tested after hide, so it wins when both flags are given; 0 leaves that part alone.
  if (flags & SHFS_HIDETASKBAR) taskBar = -1;
  if (flags & SHFS_SHOWTASKBAR) taskBar = 1;
  if (flags & SHFS_HIDESIPBUTTON) button = -1;
  if (flags & SHFS_SHOWSIPBUTTON) button = 1;
  {
    std::lock_guard lock(fsMutex);
    if (taskBar) fs.taskBarBy = taskBar < 0 ? hwnd : 0;
    if (button) fs.buttonBy = button < 0 ? hwnd : 0;
  }
  // Done after the lock is released, so window code that asks taskBarHidden() during the call
  // cannot deadlock.
  if (taskBar) showTaskBar(taskBar > 0);
  if (button) showInputPanelButton(button > 0);
  return 1;
}

bool taskBarHidden() {
  std::lock_guard lock(fsMutex);
  return fs.taskBarBy != 0;
}

bool inputButtonHidden() {
  std::lock_guard lock(fsMutex);
  return fs.buttonBy != 0;
}

void restoreIfFullScreenWindowGone() {
  bool taskBar = false, button = false;
  {
    std::lock_guard lock(fsMutex);
    // Clearing the entry here makes the restore happen once, not at every later check.
    if (fs.taskBarBy && !ui::IsWindow(fs.taskBarBy)) fs.taskBarBy = 0, taskBar = true;
    if (fs.buttonBy && !ui::IsWindow(fs.buttonBy)) fs.buttonBy = 0, button = true;
  }
  if (taskBar) showTaskBar(true);
  if (button) showInputPanelButton(true);
}

// Forgets both windows without showing anything.
void resetFullScreen() {
  std::lock_guard lock(fsMutex);
  fs = {};
}

}  // namespace platform::shell
