/*
 * Starts and stops the shell's own windows and keeps the task bar's handle under a mutex, so that
 * it can be asked for from other threads.
 */
#include <mutex>

#include "platform/shell/FullScreen.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/WindowSystem.h"

namespace platform::shell {
namespace {
std::mutex shellMutex;
HWND taskBar = 0;
}  // namespace

void startShell(const ShellOptions& options) {
  int w = ui::GetSystemMetrics(ui::SM_CXSCREEN), h = ui::GetSystemMetrics(ui::SM_CYSCREEN);
  // Set before the windows are made.
  ui::setWorkArea(ui::workAreaBetweenBars(w, h));
  resetFullScreen();
  HWND bar = createTaskBar(w, options.clock);
  {
    std::lock_guard lock(shellMutex);
    taskBar = bar;
  }
  createInputPanel(w, h);
}

void stopShell() {
  destroyInputPanel();
  HWND bar;
  {
    std::lock_guard lock(shellMutex);
    bar = taskBar;
    // Cleared before the window is destroyed, so taskBarWindow does not hand out a dying bar.
    taskBar = 0;
  }
  if (bar) ui::DestroyWindow(bar);
  resetFullScreen();
}

void refreshShell() {
  restoreIfFullScreenWindowGone();
  if (HWND bar = taskBarWindow()) refreshTaskBar(bar);
}

HWND taskBarWindow() {
  std::lock_guard lock(shellMutex);
  return taskBar;
}

}  // namespace platform::shell
