// Windows of the device: classes, creation and destruction, window longs, parent,
// child and owner relations, z-order, visibility, placement and window text.
//
// A window belongs to the thread that created it; its procedure runs on that thread.
// A window created with WS_CHILD and a parent is a child of that parent; one created
// with a parent but without WS_CHILD is a top-level window owned by the parent's
// top-level window (message boxes and dialogs are such windows).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Rects.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowProcs.h"

namespace platform::ui {

// --- classes ----------------------------------------------------------------------
// Class names match without regard to case.
ATOM RegisterClassW(const WNDCLASSW* wc);
BOOL UnregisterClassW(const char16_t* className, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, const char16_t* className, WNDCLASSW* out);
// A class of the system itself (the built-in controls): registering it again replaces
// nothing and gives the same atom, and it survives resetForTests.
ATOM registerSystemClass(const WNDCLASSW& wc);
int GetClassNameW(HWND hwnd, char16_t* buffer, int maxCount);
std::u16string className(HWND hwnd);
DWORD GetClassLongW(HWND hwnd, int index);

// --- creation and destruction -------------------------------------------------------
// Sends WM_CREATE (creation fails when it answers -1), then WM_SIZE and WM_MOVE, then
// shows the window when WS_VISIBLE was asked for. `menuOrId` is a child's id.
HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPARAM createParam);
// Only the owning thread may destroy a window. Owned windows go first; then WM_DESTROY
// reaches the window and then its children, and WM_NCDESTROY the children and then
// the window. Focus and activation move away from it first.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// --- window longs ---------------------------------------------------------------------
LONG GetWindowLongW(HWND hwnd, int index);
LONG SetWindowLongW(HWND hwnd, int index, LONG value);  // returns the previous value

// --- relations and z-order ----------------------------------------------------------------
HWND GetParent(HWND hwnd);  // a child's parent, or a pop-up's owner
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT kind);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
// The first top-level window, in z-order, with that class and title (null: any).
HWND FindWindowW(const char16_t* className, const char16_t* windowName);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
// Snapshots in z-order, topmost first.
std::vector<HWND> topLevelWindows();
std::vector<HWND> childWindows(HWND parent);

// --- visibility and placement ------------------------------------------------------------
// Nonzero when the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its ancestors
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // 0, 0, width, height
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// From one window's client coordinates to another's (0 is the screen); the result
// holds the x offset in its low word and the y offset in its high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The deepest visible, enabled-or-not window at a screen point, or 0.
HWND WindowFromPoint(POINT screen);
HWND ChildWindowFromPoint(HWND parent, POINT client);
// Changes with every move, resize, show, hide, z-order change and destruction, so the
// graphics layer knows when its clipping is out of date.
uint32_t windowLayoutSerial();

// --- window text ---------------------------------------------------------------------
BOOL SetWindowTextW(HWND hwnd, const char16_t* text);
int GetWindowTextW(HWND hwnd, char16_t* buffer, int maxCount);
int GetWindowTextLengthW(HWND hwnd);
std::u16string windowText(HWND hwnd);

}  // namespace platform::ui
