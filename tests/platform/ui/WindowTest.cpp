// Windows: creation and destruction order, classes, longs, subclassing, relations
// and lookups, visibility and placement, text.
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/threads/ErrorCodes.h"
#include "platform/threads/LastError.h"
#include "platform/threads/Thread.h"

#include <atomic>
#include <thread>

namespace uitest {
namespace {

using threads::GetLastError;
using threads::SetLastError;
using Seq = std::vector<std::pair<HWND, UINT>>;

// Calls the window functions directly and checks their results, the last error and the exact
// messages that the fixture's recording class received. The fixture resets the window system and
// registers the class "Rec" afresh around each test. Many tests first empty the log, so that the
// comparison covers just the call under test, and some install a hook to answer a message in place
// of the default procedure. Creation, moving and destruction send their messages directly, so
// their logs can be read without pumping, whereas input and work between threads need the queue to
// be pumped.
TEST_F(UiTest, CreationSendsCreateSizeMoveThenShowsAndActivates) {
  HWND main = top();
  ASSERT_NE(main, 0u);
  EXPECT_EQ(rec.takeSequence(), (Seq{{main, WM_CREATE}, {main, WM_SIZE}, {main, WM_MOVE}, {main, WM_SHOWWINDOW},
                                     {main, WM_ACTIVATE}, {main, WM_SETFOCUS}}));
  HWND c = child(main, 5, 10, 20, 100, 30);
  auto log = rec.take();
  // A visible child takes neither activation nor focus, so its log ends at WM_SHOWWINDOW, and the
  // two checks after the log show that the parent keeps both.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].msg, WM_CREATE);
  EXPECT_EQ(log[1].msg, WM_SIZE);
  // Width sits in the low word and height in the high word: 100 + 30 * 65536 = 1966180. WM_MOVE
  // packs x and y the same way, relative to the parent.
  EXPECT_EQ(log[1].lParam, LPARAM(MAKELONG(100, 30)));
  EXPECT_EQ(log[2].msg, WM_MOVE);
  EXPECT_EQ(log[2].lParam, LPARAM(MAKELONG(10, 20)));
  EXPECT_EQ(log[3].msg, WM_SHOWWINDOW);
  EXPECT_EQ(log[3].hwnd, c);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(UiTest, CreateStructCarriesTheArguments) {
  CREATESTRUCTW seen;
  bool got = false;
  rec.setHook([&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m == WM_CREATE) {
      // The message parameter is a 32-bit value, not a native pointer, so it has to be translated
      // back, and the result may be null.
      const CREATESTRUCTW* cs = paramPointer<const CREATESTRUCTW>(uint32_t(l));
      // The strings are compared inside the hook because copying the structure copies only their
      // pointers, which need not outlive the message. Both assignments hang on the one if, joined
      // by the comma.
      if (cs) seen = *cs, got = std::u16string(cs->lpszName) == u"Title" && std::u16string(cs->lpszClass) == u"Rec";
    }
    return false;
  });
  // The class is asked for as "rec", yet the structure must carry "Rec", the spelling it was
  // registered under.
  HWND w = CreateWindowExW(WS_EX_TOPMOST, u"rec", u"Title", WS_POPUP, 1, 2, 3, 4, 0, 0, 9, 1234);
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(got);
  EXPECT_EQ(seen.lpCreateParams, 1234);
  EXPECT_EQ(seen.hInstance, 9u);
  EXPECT_EQ(seen.x, 1);
  EXPECT_EQ(seen.cy, 4);
  EXPECT_EQ(seen.dwExStyle, WS_EX_TOPMOST);
}

TEST_F(UiTest, CreateAnsweringMinusOneFailsAndCleansUp) {
  HWND main = top();
  HWND failed = 0;
  rec.setHook([&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    // Returning false lets everything but the new child's WM_CREATE reach the default procedure,
    // including the destruction messages expected below.
    if (m != WM_CREATE || h == main) return false;
    // The failed call returns 0, so the hook is the one place where the handle can be caught for
    // the later checks.
    failed = h;
    *r = -1;
    return true;
  });
  rec.take();
  EXPECT_EQ(child(main, 3, 0, 0, 10, 10), 0u);
  // The window goes straight from WM_CREATE to destruction: size, move and show messages must not
  // appear. It must also have left the parent's list of children.
  EXPECT_EQ(rec.takeSequence(), (Seq{{failed, WM_CREATE}, {failed, WM_DESTROY}, {failed, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(failed));
  EXPECT_EQ(GetWindow(main, GW_CHILD), 0u);
}

TEST_F(UiTest, CreationErrors) {
  HWND main = top();
  // WS_CHILD without a parent and WS_CHILD with a parent handle that names no window are separate
  // failures, each with its own code. A null class name counts as a class that was not found.
  struct Case {
    const char16_t* cls;
    DWORD style;
    HWND parent;
    DWORD error;
  } cases[] = {
      {u"NoSuchClass", 0, 0, ERROR_CANNOT_FIND_WND_CLASS},
      {u"Rec", WS_CHILD, 0, ERROR_TLW_WITH_WSCHILD},
      {u"Rec", WS_CHILD, 0xBAD0, ERROR_INVALID_WINDOW_HANDLE},
      {nullptr, 0, main, ERROR_CANNOT_FIND_WND_CLASS},
  };
  for (const Case& c : cases) {
    // Cleared before each attempt, so a code left by the previous case can't pass for this one.
    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, c.cls, u"", c.style, 0, 0, 1, 1, c.parent, 0, 0, 0), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(UiTest, ClassRegistration) {
  WNDCLASSW wc;
  wc.lpszClassName = u"REC";  // names match without regard to case
  wc.procValue = rec.proc();
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  wc.lpszClassName = u"NoProc";
  // Zero is no procedure, so a class without one is turned away even though its name is free.
  wc.procValue = 0;
  EXPECT_EQ(RegisterClassW(&wc), 0);
  HWND w = top();
  EXPECT_FALSE(UnregisterClassW(u"Rec", 0));  // a window of it exists
  // The name keeps the spelling of the successful registration; the refused "REC" must not have
  // replaced it.
  EXPECT_EQ(className(w), u"Rec");
  // Once the last window is gone the class can be removed, and creating a window of it fails from
  // then on.
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassW(u"rec", 0));
  EXPECT_EQ(CreateWindowExW(0, u"Rec", u"", 0, 0, 0, 1, 1, 0, 0, 0, 0), 0u);
}

TEST_F(UiTest, DestroySendsDestroyTopDownAndNcDestroyBottomUp) {
  HWND main = top();
  HWND a = child(main, 1, 0, 0, 50, 50);
  HWND g = child(a, 2, 0, 0, 10, 10);
  HWND b = child(main, 3, 60, 0, 50, 50);
  SetFocus(g);
  rec.take();
  EXPECT_TRUE(DestroyWindow(main));
  // Focus and activation are taken away before any WM_DESTROY. Then come two full passes over the
  // tree: the first visits parents before children (main, a, g, b), the second children before
  // parents (g, a, b, main). The passes don't mix, so b gets WM_DESTROY before g gets
  // WM_NCDESTROY. With no window left to take over, there is no WM_SETFOCUS.
  EXPECT_EQ(rec.takeSequence(), (Seq{{g, WM_KILLFOCUS},
                                     {main, WM_ACTIVATE},
                                     {main, WM_DESTROY},
                                     {a, WM_DESTROY},
                                     {g, WM_DESTROY},
                                     {b, WM_DESTROY},
                                     {g, WM_NCDESTROY},
                                     {a, WM_NCDESTROY},
                                     {b, WM_NCDESTROY},
                                     {main, WM_NCDESTROY}}));
  for (HWND h : {main, a, g, b}) EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_EQ(GetActiveWindow(), 0u);
}

TEST_F(UiTest, DestroyingAFocusedChildMovesFocusToItsParent) {
  HWND main = top();
  HWND a = child(main, 1, 0, 0, 50, 50);
  HWND g = child(a, 2, 0, 0, 10, 10);
  SetFocus(g);
  rec.take();
  DestroyWindow(a);
  // The focus skips a, although it is the direct parent of g, because a is going away too. It
  // moves to main before the first WM_DESTROY, so handlers of that message already see the new
  // focus.
  EXPECT_EQ(rec.takeSequence(), (Seq{{g, WM_KILLFOCUS},
                                     {main, WM_SETFOCUS},
                                     {a, WM_DESTROY},
                                     {g, WM_DESTROY},
                                     {g, WM_NCDESTROY},
                                     {a, WM_NCDESTROY}}));
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(GetWindow(main, GW_CHILD), 0u);
}

TEST_F(UiTest, DestroyingAnOwnerDestroysOwnedWindowsFirstAndActivationReturns) {
  HWND main = top();
  HWND popup = CreateWindowExW(0, u"Rec", u"box", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, main, 0, 0, 0);
  ASSERT_NE(popup, 0u);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), main);
  // For a pop-up, GetParent answers with the owner, though the two are not parent and child.
  EXPECT_EQ(GetParent(popup), main);
  EXPECT_EQ(GetActiveWindow(), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), main);  // the owner takes over
  HWND popup2 = CreateWindowExW(0, u"Rec", u"box", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, main, 0, 0, 0);
  rec.take();
  DestroyWindow(main);
  auto seq = rec.takeSequence();
  // Gives the position of a pair in the log, or the log's length if it is missing, so a pop-up
  // that never got WM_NCDESTROY fails the comparison below.
  auto at = [&](HWND h, UINT m) { return std::find(seq.begin(), seq.end(), std::make_pair(h, m)) - seq.begin(); };
  EXPECT_LT(at(popup2, WM_NCDESTROY), at(main, WM_DESTROY));
  EXPECT_FALSE(IsWindow(popup2));
}

// A message box that the applet thread shows over the host's main window: the
// foreground returns to the main window when the box goes away.
TEST_F(UiTest, ForegroundReturnsToTheOwnerOfAnotherThreadsPopup) {
  HWND main = top();
  pump();
  // These variables are the only signals between the two threads, hence atomic: a nonzero box says
  // that the window exists, close asks for its end, and closed reports it.
  std::atomic<HWND> box{0};
  std::atomic<bool> close{false}, closed{false};
  std::thread applet([&] {
    box = CreateWindowExW(0, u"Rec", u"box", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, main, 0, 0, 0);
    while (!close) threads::Sleep(1);
    // Runs on the thread that created the box, since a window can't be destroyed from another one.
    // The next test checks that refusal.
    DestroyWindow(box);
    closed = true;
  });
  while (!box) threads::Sleep(1);
  EXPECT_EQ(GetForegroundWindow(), box.load());
  EXPECT_EQ(GetActiveWindow(), main);  // activation is per thread
  close = true;
  while (!closed) {  // the box's thread may send to the main window meanwhile
    pump();
    threads::Sleep(1);
  }
  applet.join();
  EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(UiTest, DestroyFromAnotherThreadIsRefused) {
  HWND main = top();
  // Starts as 1 so that the check passes only if the call really returned 0.
  BOOL result = 1;
  DWORD error = 0;
  std::thread([&] {
    result = DestroyWindow(main);
    // The last error belongs to the calling thread, so it is read before that thread ends. The
    // join makes both variables ready to read.
    error = GetLastError();
  }).join();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(IsWindow(main));
}

TEST_F(UiTest, StaleAndMadeUpHandlesFailCleanly) {
  HWND gone = top();
  DestroyWindow(gone);
  // Three kinds of bad handle go through the same calls: one that was valid once, one that never
  // was, and zero.
  for (HWND bad : {gone, HWND(0xDEAD), HWND(0)}) {
    SCOPED_TRACE(bad);
    char16_t buf[4] = {u'x', u'x', 0, 0};
    RECT r;
    POINT p;
    EXPECT_FALSE(IsWindow(bad));
    EXPECT_EQ(GetWindowLongW(bad, GWL_ID), 0);
    EXPECT_EQ(SetWindowLongW(bad, GWL_USERDATA, 5), 0);
    EXPECT_EQ(SendMessageW(bad, WM_USER, 1, 2), 0);
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    EXPECT_FALSE(DestroyWindow(bad));
    EXPECT_FALSE(MoveWindow(bad, 0, 0, 1, 1, 1));
    EXPECT_FALSE(GetWindowRect(bad, &r));
    EXPECT_FALSE(ClientToScreen(bad, &p));
    EXPECT_EQ(GetDlgItem(bad, 1), 0u);
    EXPECT_EQ(GetWindow(bad, GW_HWNDNEXT), 0u);
    EXPECT_EQ(GetWindowTextW(bad, buf, 4), 0);
    // The buffer began with an x, so this shows that even a failed call leaves an empty,
    // terminated string.
    EXPECT_EQ(buf[0], 0);
    EXPECT_FALSE(IsWindowVisible(bad));
    EXPECT_FALSE(EnableWindow(bad, 0));
    // Zero is left out because these calls give it a meaning of its own in Win32: a post to the
    // thread, a timer without a window, a repaint of everything, or taking the focus away.
    if (bad) {
      EXPECT_FALSE(PostMessageW(bad, WM_USER, 0, 0));
      EXPECT_EQ(SetTimer(bad, 1, 100), 0u);
      EXPECT_FALSE(InvalidateRect(bad, nullptr, 1));
      EXPECT_EQ(SetFocus(bad), 0u);
    }
  }
}

TEST_F(UiTest, AWindowInAFreedSlotHasANewHandle) {
  // Windows come and go many times over; a handle kept from before never names the
  // window that took its place.
  HWND first = top(0);
  std::vector<HWND> earlier{first};
  DestroyWindow(first);
  for (int i = 0; i < 20; ++i) {
    HWND w = top(0);
    ASSERT_NE(w, 0u);
    // Each new handle is compared with all those handed out before, not just the last. The list
    // grows from 1 to 20 entries, which makes 210 comparisons.
    for (HWND old : earlier) EXPECT_NE(w, old);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetWindowLongW(first, GWL_STYLE), 0);
    earlier.push_back(w);
    DestroyWindow(w);
  }
  // Other kinds' values (a graphics object, a message parameter, a file) are no windows.
  for (HWND other : {HWND(0x20000001), HWND(0x70000001), HWND(1)}) EXPECT_FALSE(IsWindow(other)) << other;
}

TEST_F(UiTest, WindowLongs) {
  HWND main = top(WS_VISIBLE | WS_BORDER);
  // The return value is the previous one, so 0 here means that the id was 0, not that the call
  // failed. The two GWL_USERDATA calls show the same with 0 and then 77.
  EXPECT_EQ(SetWindowLongW(main, GWL_ID, 1), 0);
  EXPECT_EQ(GetWindowLongW(main, GWL_ID), 1);
  EXPECT_EQ(SetWindowLongW(main, GWL_USERDATA, 77), 0);
  EXPECT_EQ(SetWindowLongW(main, GWL_USERDATA, 78), 77);
  EXPECT_EQ(DWORD(GetWindowLongW(main, GWL_STYLE)), WS_VISIBLE | WS_BORDER);
  EXPECT_EQ(GetWindowLongW(main, GWL_WNDPROC), rec.proc());
  SetLastError(0);
  // Offsets from 0 upwards address the extra bytes of the class. The result is 0 for a bad offset
  // as well, so only the last error, cleared just before, tells the two apart.
  EXPECT_EQ(GetWindowLongW(main, 0), 0);  // the class has no extra bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

  WNDCLASSW wc;
  wc.lpszClassName = u"Extra";
  wc.procValue = rec.proc();
  wc.cbWndExtra = 8;
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND e = CreateWindowExW(0, u"Extra", u"", 0, 0, 0, 1, 1, 0, 0, 0, 0);
  // A long takes 4 bytes, so with 8 extra bytes offset 4 is the last that fits (4 + 4 = 8), while
  // 5 would need 9.
  EXPECT_EQ(SetWindowLongW(e, 4, -3), 0);
  EXPECT_EQ(GetWindowLongW(e, 4), -3);
  EXPECT_EQ(GetWindowLongW(e, 5), 0);  // would reach past the end
}

// Subclassing as controls are subclassed: the new procedure sees the message first
// and passes it on to the one it replaced.
TEST_F(UiTest, SubclassingThroughWndProcKeepsThePreviousProcedure) {
  HWND main = top();
  HWND c = child(main, 7, 0, 0, 20, 20);
  // The procedure below captures nothing, so what it shares with the test has to be static. Static
  // data outlives the test, which is why the list is cleared first.
  static LONG previous;
  static std::vector<UINT> seen;
  seen.clear();
  LONG forwarding = procValue([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    seen.push_back(m);
    return CallWindowProcW(previous, h, m, w, l) + (m == WM_USER ? 100 : 0);
  });
  // Until this assignment previous is not valid, so no message may reach the new procedure before
  // it; both calls happen on this thread with nothing dispatched in between.
  previous = SetWindowLongW(c, GWL_WNDPROC, forwarding);
  EXPECT_EQ(previous, rec.proc());
  EXPECT_EQ(GetWindowLongW(c, GWL_WNDPROC), forwarding);
  rec.setHook([&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (h != c || m != WM_USER) return false;
    *r = LRESULT(w) * 2;
    return true;
  });
  rec.take();
  // The hook answers 4 * 2 = 8 and the forwarding procedure adds 100 on the way back, so 108
  // proves that both ran.
  EXPECT_EQ(SendMessageW(c, WM_USER, 4, 0), 108);
  EXPECT_EQ(seen, std::vector<UINT>{WM_USER});
  EXPECT_EQ(rec.takeSequence(), (Seq{{c, WM_USER}}));
  // Input reaches the new procedure through dispatch too.
  input::penDown(5, 5);
  // The pen event waits in the queue until it is pumped. The point 5, 5 lies inside the 20 by 20
  // child.
  pump();
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_LBUTTONDOWN), seen.end());
  SetWindowLongW(c, GWL_WNDPROC, previous);
  seen.clear();
  SendMessageW(c, WM_USER, 1, 0);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(CallWindowProcW(0x12345, c, WM_USER, 0, 0), 0);  // no such procedure
  EXPECT_EQ(SetWindowLongW(c, GWL_WNDPROC, 0), 0);           // refused
  // The refused change must leave the procedure in place that was set back above.
  EXPECT_EQ(GetWindowLongW(c, GWL_WNDPROC), rec.proc());
}

// The window-id lookup of the control builtins, written against the public calls.
HWND lookupId(HWND main, int id) {
  // Id 1 means the main window itself and is answered before any search.
  if (id == 1) return main;
  // Finds direct children only, so a control nested in another control is not reached.
  if (HWND c = GetDlgItem(main, id)) return c;
  HWND found = 0;
  // Walks the top-level windows from the top of the z-order down. A later match overwrites an
  // earlier one, so the lowest window with that id wins.
  for (HWND h = GetWindow(main, GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT))
    if (GetWindowLongW(h, GWL_ID) == id) found = h;
  return found;
}

TEST_F(UiTest, IdLookupFindWindowAndTopLevelScan) {
  HWND main = top(WS_VISIBLE, u"VelmarCrt");
  SetWindowLongW(main, GWL_ID, 1);
  // Created without WS_VISIBLE, so case 2 also shows that the lookup finds hidden children.
  HWND console = child(main, 2, 0, 33, 240, 201, WS_CHILD);
  HWND list = child(main, 10, 0, 0, 100, 100);
  HWND inner = child(list, 20, 0, 0, 10, 10);
  // Controls created without WS_CHILD are owned top-level windows; the scan takes the
  // last one in z-order.
  HWND firstPopup = CreateWindowExW(0, u"Rec", u"", WS_POPUP, 0, 0, 5, 5, main, 0, 0, 0);
  HWND laterPopup = CreateWindowExW(0, u"Rec", u"", WS_POPUP, 0, 0, 5, 5, main, 0, 0, 0);
  SetWindowLongW(firstPopup, GWL_ID, 30);
  SetWindowLongW(laterPopup, GWL_ID, 30);
  // Id 20 sits on a grandchild of main and is not found. Id 30 is on both pop-ups: the walk meets
  // laterPopup first, then firstPopup, and keeps the second. No window has id 99.
  struct Case {
    int id;
    HWND expected;
  } cases[] = {{1, main}, {2, console}, {10, list}, {20, 0}, {30, firstPopup}, {99, 0}};
  for (const Case& c : cases) EXPECT_EQ(lookupId(main, c.id), c.expected) << c.id;
  EXPECT_NE(inner, 0u);
  EXPECT_EQ(GetWindow(main, GW_HWNDFIRST), laterPopup);  // the newest top-level is on top
  EXPECT_EQ(GetWindow(list, GW_HWNDPREV), console);      // children keep creation order

  EXPECT_EQ(FindWindowW(u"REC", u"VelmarCrt"), main);
  EXPECT_EQ(FindWindowW(nullptr, u"VelmarCrt"), main);
  EXPECT_EQ(FindWindowW(u"Rec", u"velmarcrt"), 0u);  // titles match exactly
  EXPECT_EQ(FindWindowW(u"Other", nullptr), 0u);
  EXPECT_EQ(GetDlgCtrlID(list), 10);
  EXPECT_TRUE(IsChild(main, inner));
  EXPECT_FALSE(IsChild(main, firstPopup));
}

TEST_F(UiTest, ShowWindowResultsAndVisibilityOfHiddenParents) {
  HWND main = top(0);
  HWND c = child(main, 1, 0, 0, 10, 10);
  EXPECT_FALSE(IsWindowVisible(c));  // its parent is hidden
  // The steps build on each other, so their order matters. The result tells whether the window was
  // visible before the call: the first SW_SHOW gives 0 and the repeated one gives 1. Minimizing
  // makes the window invisible here, and SW_RESTORE therefore returns 0.
  struct Step {
    HWND hwnd;
    int command;
    BOOL result;
    bool visibleAfter;
  } steps[] = {
      {main, SW_SHOW, 0, true},  {main, SW_SHOW, 1, true},   {main, SW_HIDE, 1, false},
      {main, SW_HIDE, 0, false}, {main, SW_SHOWNA, 0, true}, {main, SW_MINIMIZE, 1, false},
      {main, SW_RESTORE, 0, true},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(ShowWindow(s.hwnd, s.command) != 0, s.result != 0) << s.command;
    EXPECT_EQ(IsWindowVisible(s.hwnd) != 0, s.visibleAfter) << s.command;
  }
  // The child kept its own visible style while the parent was hidden, so it reappears without a
  // call of its own.
  EXPECT_TRUE(IsWindowVisible(c));
  ShowWindow(c, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(c));
}

TEST_F(UiTest, PlacementAndCoordinateMapping) {
  HWND main = top(WS_VISIBLE | WS_BORDER, u"", 5, 30, 200, 200);
  HWND c = child(main, 1, 10, 20, 100, 50, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
  RECT r;
  GetWindowRect(c, &r);
  // Main starts at 5, 30 and its client area at 6, 31. Adding the child's 10, 20 gives 16, 51, and
  // its size of 100 by 50 gives 116, 101.
  EXPECT_EQ(r, (RECT{16, 51, 116, 101}));  // the parent's 1-pixel border moves its client area
  GetClientRect(c, &r);
  // The vertical scroll bar takes its width from the client area but not from the window
  // rectangle.
  EXPECT_EQ(r, (RECT{0, 0, 100 - GetSystemMetrics(SM_CXVSCROLL), 50}));
  POINT p{3, 4};
  // 3, 4 plus the child's origin 16, 51 gives 19, 55. Mapped back into main, less 6, 31, that is
  // 13, 24.
  ClientToScreen(c, &p);
  EXPECT_EQ(p.x, 19);
  EXPECT_EQ(p.y, 55);
  ScreenToClient(main, &p);
  EXPECT_EQ(p.x, 13);
  EXPECT_EQ(p.y, 24);
  EXPECT_EQ(WindowFromPoint({20, 60}), c);
  EXPECT_EQ(WindowFromPoint({150, 150}), main);
  // Main ends at 205, 230, so no window lies under this point.
  EXPECT_EQ(WindowFromPoint({239, 319}), 0u);

  rec.take();
  MoveWindow(c, 30, 20, 60, 40, 0);
  auto log = rec.take();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].msg, WM_SIZE);
  // WM_SIZE carries the client size, so the scroll bar's width is taken off the 60. WM_MOVE
  // carries the position within the parent.
  EXPECT_EQ(log[0].lParam, LPARAM(MAKELONG(60 - GetSystemMetrics(SM_CXVSCROLL), 40)));
  EXPECT_EQ(log[1].msg, WM_MOVE);
  EXPECT_EQ(log[1].lParam, LPARAM(MAKELONG(30, 20)));
  MoveWindow(c, 30, 20, 60, 40, 0);
  EXPECT_TRUE(rec.take().empty());  // nothing changed, nothing sent
}

TEST_F(UiTest, DefaultPlacementUsesTheWorkArea) {
  HWND main = CreateWindowExW(0, u"Rec", u"", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              0, 0, 0, 0);
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_EQ(r, workArea());
  // With all four values left to the system, the window fills the work area, 240 wide and 268 high
  // (294 - 26).
  EXPECT_EQ(r, (RECT{0, 26, 240, 294}));
}

TEST_F(UiTest, WindowTextThroughMessages) {
  HWND main = top(WS_VISIBLE, u"start");
  EXPECT_EQ(windowText(main), u"start");
  EXPECT_TRUE(SetWindowTextW(main, u"VelmarCrt"));
  EXPECT_EQ(GetWindowTextLengthW(main), 9);
  char16_t small[4];
  // The size of 4 counts the terminator, so three characters are copied and the count returned is
  // 3.
  EXPECT_EQ(GetWindowTextW(main, small, 4), 3);
  EXPECT_EQ(std::u16string(small), u"Vel");
  SetWindowTextW(main, nullptr);
  EXPECT_EQ(windowText(main), u"");

  // A made-up pointer parameter neither crashes nor writes anywhere.
  EXPECT_EQ(SendMessageW(main, WM_GETTEXT, 100, 0x12345678), 0);
  EXPECT_EQ(SendMessageW(main, WM_SETTEXT, 0, 0x7E00FFFF), 1);
  EXPECT_EQ(windowText(main), u"");
  // A read-only text cannot be used as a buffer.
  const char16_t ro[] = u"abc";
  PointerParam param(ro);
  EXPECT_EQ(SendMessageW(main, WM_GETTEXT, 4, param.value()), 0);
}

TEST_F(UiTest, PlacementsFromTheEndsOfTheIntRangeStayRectangles) {
  HWND parent = top();
  // The smallest int is written as a subtraction because its digits alone don't fit the type. Both
  // right edge and bottom edge would overflow if position and size were simply added.
  HWND c = child(parent, 5, 0x7FFFFFFF, -0x7FFFFFFF - 1, 0x7FFFFFFF, -5);
  ASSERT_TRUE(c);
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_GT(r.left, 0);
  EXPECT_LT(r.top, 0);
  EXPECT_EQ(r.bottom, r.top);  // a negative height is none
  // Holds only if the left edge was pulled in from the largest int, since otherwise no right edge
  // could lie beyond it. The checks compare signs and order and so leave the exact limits open.
  EXPECT_GT(r.right, r.left);
  // Now the vertical position and the height are both at the top of the range, and x is near the
  // bottom.
  MoveWindow(c, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 1);
  GetWindowRect(c, &r);
  EXPECT_LT(r.left, 0);
  EXPECT_GT(r.bottom, r.top);
  POINT p{0x7FFFFFF, 0};
  ClientToScreen(c, &p);
  EXPECT_GT(p.x, r.left);
}

}  // namespace
}  // namespace uitest
