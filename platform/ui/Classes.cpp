// Window classes: registration by name (without regard to case) and queries.
#include <algorithm>

#include "platform/text/AsciiCase.h"
#include "platform/threads/ErrorCodes.h"
#include "platform/threads/LastError.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/detail/Internal.h"
#include "platform/ui/detail/State.h"

namespace platform::ui {

using namespace detail;
using threads::SetLastError;

namespace detail {

// A null name gives the same empty key as an empty one. registerLocked refuses both, so a lookup
// with a null name matches no class it stored.
std::u16string upperName(const char16_t* name) {
  std::u16string out;
  if (!name) return out;
  for (; *name; ++name) out.push_back(text::asciiUpper(*name));
  return out;
}

}  // namespace detail

namespace {

// The caller must hold the state lock. All checks come before the class is built, so a failed call
// changes neither the class table nor the atom counter; failure is 0 with the last error set.
ATOM registerLocked(const WNDCLASSW& wc, bool system) {
  auto& s = state();
  if (!wc.lpszClassName || !*wc.lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A nonzero procValue wins, and lpfnWndProc is converted only without one; GetClassInfoW hands
  // the stored number back in procValue.
  LONG proc = wc.procValue ? wc.procValue : procValue(wc.lpfnWndProc);
  // Exactly 1024 extra window bytes pass and 1025 fail.
  if (!proc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbWndExtra > 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string key = upperName(wc.lpszClassName);
  auto it = s.classes.find(key);
  if (it != s.classes.end()) {
    // Registering a system class again is harmless: it yields the first atom, and the new
    // attributes are ignored. Any other clash is an error, including an applet class named like a
    // system one.
    if (system && it->second->system) return it->second->atom;
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  // The name keeps its original spelling for queries; only the map key is in upper case, so
  // "Button" and "BUTTON" clash.
  cls->name = wc.lpszClassName;
  cls->atom = s.nextAtom++;
  cls->style = wc.style;
  cls->proc = proc;
  cls->clsExtra = wc.cbClsExtra;
  cls->wndExtra = wc.cbWndExtra;
  cls->instance = wc.hInstance;
  cls->background = wc.hbrBackground;
  cls->system = system;
  s.classes[key] = cls;
  return cls->atom;
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> guard(state().lock);
  return registerLocked(*wc, false);
}

ATOM registerSystemClass(const WNDCLASSW& wc) {
  std::lock_guard<std::mutex> guard(state().lock);
  return registerLocked(wc, true);
}

BOOL UnregisterClassW(const char16_t* className, HINSTANCE) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.classes.find(upperName(className));
  if (it == s.classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return 0;
  }
  // The class must stay registered while its window count is above zero.
  if (it->second->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return 0;
  }
  s.classes.erase(it);
  return 1;
}

BOOL GetClassInfoW(HINSTANCE, const char16_t* className, WNDCLASSW* out) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.classes.find(upperName(className));
  if (it == s.classes.end() || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return 0;
  }
  const WindowClass& c = *it->second;
  *out = WNDCLASSW{};
  out->style = c.style;
  out->cbClsExtra = c.clsExtra;
  out->cbWndExtra = c.wndExtra;
  out->hInstance = c.instance;
  out->hbrBackground = c.background;
  // The name is borrowed from the class record, not copied, so the pointer must not be used after
  // that record is gone.
  out->lpszClassName = c.name.c_str();
  out->procValue = c.proc;
  return 1;
}

// Returns a copy made under the lock, so the caller can use it after the window or class has
// changed.
std::u16string className(HWND hwnd) {
  std::lock_guard<std::mutex> guard(state().lock);
  Window* w = findLocked(hwnd);
  return w && w->cls ? w->cls->name : std::u16string();
}

int GetClassNameW(HWND hwnd, char16_t* buffer, int maxCount) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!buffer || maxCount <= 0) return 0;
  std::u16string name = className(hwnd);
  // One place is kept for the terminator: with maxCount 5, "Button" becomes "Butt" and the result
  // is 4.
  int n = std::min<int>(int(name.size()), maxCount - 1);
  std::copy_n(name.begin(), n, buffer);
  buffer[n] = 0;
  return n;
}

DWORD GetClassLongW(HWND hwnd, int index) {
  std::lock_guard<std::mutex> guard(state().lock);
  Window* w = findLocked(hwnd);
  if (!w || !w->cls) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GCL_HBRBACKGROUND:
      // A class without a background brush also gives 0 here, so a zero result alone does not mean
      // failure.
      return w->cls->background;
    case GCL_WNDPROC:
      return DWORD(w->cls->proc);
    case GCL_STYLE:
      return w->cls->style;
    case GCL_CBWNDEXTRA:
      return DWORD(w->cls->wndExtra);
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

}  // namespace platform::ui
