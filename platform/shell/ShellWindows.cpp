/*
 * Keeps a locked set of the shell's window class names, filled at registration, by which shell
 * windows are recognised; names are lowered on both sides.
 */
#include "platform/shell/ShellWindows.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/text/AsciiCase.h"
#include "platform/ui/WindowSystem.h"

namespace platform::shell {
namespace {
std::mutex classesMutex;
std::set<std::u16string> classes;  // lower case
std::u16string lower(std::u16string s) {
  for (auto& c : s) c = text::asciiLower(c);
  return s;
}
}  // namespace

void registerShellClass(const char16_t* name, ui::WNDPROC proc) {
  ui::WNDCLASSW wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  ui::registerSystemClass(wc);
  std::lock_guard lock(classesMutex);
  classes.insert(lower(name));
}

bool isShellWindow(HWND hwnd) {
  std::u16string name = lower(ui::className(hwnd));
  std::lock_guard lock(classesMutex);
  return classes.count(name) != 0;
}

// Follows at most 16 owner links, so even a circular chain ends. A window without an owner is
// returned itself, and 0 stays 0.
HWND applicationOf(HWND w) {
  for (int depth = 0; w && depth < 16; ++depth) {
    HWND owner = ui::GetWindow(w, ui::GW_OWNER);
    if (!owner) break;
    w = owner;
  }
  return w;
}

}  // namespace platform::shell
