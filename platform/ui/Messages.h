// Messages and message queues of the device.
//
// Every thread that uses windows has a queue. A send to a window of the calling
// thread calls its procedure directly; a send to another thread's window waits until
// that thread has handled it. While a thread waits (in a send, in GetMessageW, in a
// modal loop) it handles the messages that other threads send to its own windows, so
// two threads that send to each other never deadlock. A send to a window that is
// destroyed before it is handled, or whose thread has ended, returns 0.
//
// Retrieval order: sent messages, posted and input messages, the quit message,
// WM_PAINT for a window with an invalid area, WM_TIMER (one per due timer, however
// many intervals have passed).
#pragma once

#include "platform/ui/UiTypes.h"

namespace platform::ui {

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// hwnd 0 posts to the calling thread itself.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD thread, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// 0 for WM_QUIT, -1 for a filter window that is not one, else nonzero. The filter
// window 0 takes messages of every window of the thread; min and max 0 take all.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeFlags);
// Waits until the queue has something; handles sent messages meanwhile.
BOOL WaitMessage();

inline constexpr UINT QS_KEY = 0x0001;
inline constexpr UINT QS_MOUSEMOVE = 0x0002;
inline constexpr UINT QS_MOUSEBUTTON = 0x0004;
inline constexpr UINT QS_POSTMESSAGE = 0x0008;
inline constexpr UINT QS_TIMER = 0x0010;
inline constexpr UINT QS_PAINT = 0x0020;
inline constexpr UINT QS_SENDMESSAGE = 0x0040;
inline constexpr UINT QS_ALLINPUT = 0x007F;
// What the calling thread's queue holds, among `flags`; the same bits in both words.
DWORD GetQueueStatus(UINT flags);
// Posts WM_CHAR for a WM_KEYDOWN of a key with a character. Keys whose characters come
// separately from the host's text input carry KF_TEXT_SEPARATE and make none.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);

// The device's default handling of every message a procedure does not handle itself.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Timers post WM_TIMER to the window's thread at low priority. Setting an id again
// replaces its interval. With hwnd 0 a new id is made (and returned) for the thread.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, void* timerProcMustBeNull = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Whether any timer of the window is set (not a device call: for the automation).
bool hasTimers(HWND hwnd);

}  // namespace platform::ui
