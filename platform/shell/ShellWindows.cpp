#include "platform/shell/ShellWindows.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/ui/WindowSystem.h"

namespace platform::shell {
namespace {
std::mutex classesMutex;
std::set<std::u16string> classes;  // lower case
std::u16string lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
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

HWND applicationOf(HWND w) {
  for (int depth = 0; w && depth < 16; ++depth) {
    HWND owner = ui::GetWindow(w, ui::GW_OWNER);
    if (!owner) break;
    w = owner;
  }
  return w;
}

}  // namespace platform::shell
