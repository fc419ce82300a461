/*
 * Gives each window procedure, a plain function pointer or a callable object, a number that fits a
 * LONG, and calls it by that number. Both registering functions insert into one handle table; the
 * pointer path also remembers its numbers, so a repeated pointer finds its first one. One mutex
 * guards table and map, and is released before a procedure runs.
 */
#include "platform/ui/WindowProcs.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/handles/HandleTags.h"

namespace platform::ui {

namespace {

// Procedures are never taken out, so nearly every bit below the tag numbers them.
struct ProcKind {
  static constexpr handles::HandleLayout layout = handles::taggedLayout(handles::kWindowProcTag, 24);
};
using ProcHandle = handles::Handle<ProcKind>;

struct ProcTable {
  std::mutex mutex;
  handles::HandleTable<std::shared_ptr<const WindowProc>, ProcKind> procs;
  std::unordered_map<WNDPROC, LONG> byPointer;
};

ProcTable& table() {
  static ProcTable* t = new ProcTable;
  return *t;
}

// 0 when the table is full: the class or subclass then has no procedure.
LONG add(ProcTable& t, WindowProc proc) {
  return LONG(t.procs.insert(std::make_shared<const WindowProc>(std::move(proc))).value());
}

}  // namespace

LONG procValue(WNDPROC proc) {
  if (!proc) return 0;
  auto& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  auto it = t.byPointer.find(proc);
  if (it != t.byPointer.end()) return it->second;
  LONG value = add(t, proc);
  // A failed insert is not remembered, so a later call with the same pointer tries again.
  if (value) t.byPointer.emplace(proc, value);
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
    const std::shared_ptr<const WindowProc>* found = t.procs.find(ProcHandle::fromValue(uint32_t(proc)));
    if (!found) return 0;
    // Taken out under the lock and called after it: a procedure may register or call another,
    // which would lock this non-recursive mutex twice.
    fn = *found;
  }
  return (*fn)(hwnd, msg, wParam, lParam);
}

}  // namespace platform::ui
