/*
 * Keeps one cursor id for all threads in an atomic, so setting and reading need no lock; loading
 * only checks the id's range.
 */
#include "platform/ui/Cursor.h"

#include <atomic>

#include "platform/ui/WindowStyles.h"

namespace platform::ui {

namespace {
std::atomic<HCURSOR> current{0};
}

HCURSOR LoadCursorW(HINSTANCE instance, DWORD id) {
  if (instance) return 0;  // no cursor resources of our own
  return (id >= IDC_ARROW && id <= 32651) ? HCURSOR(id) : 0;
}

HCURSOR SetCursor(HCURSOR cursor) { return current.exchange(cursor); }
HCURSOR GetCursor() { return current.load(); }

}  // namespace platform::ui
