#include "platform/ui/WindowProcs.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::ui {

namespace {

struct ProcTable {
  std::mutex mutex;
  std::unordered_map<LONG, std::shared_ptr<const WindowProc>> procs;
  std::unordered_map<WNDPROC, LONG> byPointer;
  LONG next = 0x7D000001;
};

ProcTable& table() {
  static ProcTable* t = new ProcTable;
  return *t;
}

LONG add(ProcTable& t, WindowProc proc) {
  LONG value = t.next++;
  t.procs.emplace(value, std::make_shared<const WindowProc>(std::move(proc)));
  return value;
}

}  // namespace

LONG procValue(WNDPROC proc) {
  if (!proc) return 0;
  auto& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  auto it = t.byPointer.find(proc);
  if (it != t.byPointer.end()) return it->second;
  LONG value = add(t, proc);
  t.byPointer.emplace(proc, value);
  return value;
}

LONG registerWindowProc(WindowProc proc) {
  if (!proc) return 0;
  auto& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  return add(t, std::move(proc));
}

LRESULT CallWindowProcW(LONG proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<const WindowProc> fn;
  {
    auto& t = table();
    std::lock_guard<std::mutex> guard(t.mutex);
    auto it = t.procs.find(proc);
    if (it == t.procs.end()) return 0;
    fn = it->second;
  }
  return (*fn)(hwnd, msg, wParam, lParam);
}

}  // namespace platform::ui
