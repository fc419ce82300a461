// Tracking a pop-up menu: a top-most window with the capture, on the calling thread.
#include <algorithm>

#include "platform/ui/Modal.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/Menu.h"

namespace platform::ui::controls {

namespace {

// kTextLeft is also the width of the column at the left of each row where the check mark goes.
constexpr int kItemHeight = 20, kSeparatorHeight = 7, kTextLeft = 16;

// items and rects run in parallel, with rects[i] the client rectangle of items[i]. A hot of -1
// means no row is marked, and a chosen of 0 means the menu ended without a choice.
struct Tracking {
  std::vector<MenuItem> items;
  std::vector<RECT> rects;
  int hot = -1;
  UINT chosen = 0;
  bool done = false;
  bool penDown = false;
};

PerWindow<Tracking>& trackings() {
  static PerWindow<Tracking>* table = new PerWindow<Tracking>;
  return *table;
}

// The text as shown: '&' marks a mnemonic and "&&" is a '&'; a tab starts the
// accelerator, which a pen menu does not show.
std::u16string shownText(const std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\t') break;
    // The '&' is skipped and the character after it is copied without a look, so "&Open" gives
    // "Open" and "A && B" gives "A & B". A lone '&' at the very end is kept.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

// Entries with a submenu are drawn but cannot be chosen, so they never end the tracking.
bool choosable(const MenuItem& item) {
  return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP));
}

// PtInRect leaves out the bottom edge, so with rows 0..20 and 20..40 a point at y = 20 belongs to
// the second row alone.
int itemAt(const Tracking& t, POINT p) {
  for (size_t i = 0; i < t.rects.size(); ++i)
    if (PtInRect(t.rects[i], p)) return int(i);
  return -1;
}

void paintMenu(HWND hwnd, Tracking& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    gdi::FillRect(dc, &client, HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    HGDIOBJ oldFont = gdi::SelectObject(dc, gdi::GetStockObject(gdi::SYSTEM_FONT));
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (size_t i = 0; i < t.items.size(); ++i) {
      const MenuItem& item = t.items[i];
      RECT r = t.rects[i];
      if (item.flags & MF_SEPARATOR) {
        RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
        gdi::FillRect(dc, &line, HBRUSH(gdi::GetStockObject(gdi::GRAY_BRUSH)));
        continue;
      }
      bool grey = item.flags & (MF_GRAYED | MF_DISABLED);
      gdi::SetTextColor(dc, grey ? RGB(128, 128, 128) : RGB(0, 0, 0));
      std::u16string text = shownText(item.text);
      if (item.flags & MF_POPUP) text += u"  \u25b8";
      RECT tr{r.left + kTextLeft, r.top, r.right - 4, r.bottom};
      // DT_NOPREFIX because shownText has already resolved the mnemonics; a '&' left in the text
      // is a literal one.
      gdi::DrawTextW(dc, text.c_str(), int(text.size()), &tr, gdi::DT_LEFT | gdi::DT_VCENTER | gdi::DT_SINGLELINE | gdi::DT_NOPREFIX);
      if (item.flags & MF_CHECKED) {
        RECT mark{r.left + 2, r.top, r.left + kTextLeft, r.bottom};
        gdi::DrawTextW(dc, u"\u2713", 1, &mark, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
      }
      // The inversion comes after the text and the check mark, so that it turns them light on dark
      // together with the row.
      if (int(i) == t.hot && choosable(item)) gdi::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, gdi::DSTINVERT);
    }
    gdi::SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
  paintBorder(hwnd);
}

void moveHot(HWND hwnd, Tracking& t, int step) {
  int n = int(t.items.size());
  for (int k = 1; k <= n; ++k) {
    // Adding n * k keeps the sum from going negative before the modulo. With 3 items and nothing
    // hot, down gives (-1 + 1 + 3) % 3 = 0 and up gives (3 - 1 + 3) % 3 = 2. After n steps the
    // search is back where it began, so a menu with nothing to choose leaves hot as it was.
    int i = ((t.hot < 0 ? (step > 0 ? -1 : n) : t.hot) + step * k + n * k) % n;
    if (choosable(t.items[size_t(i)])) {
      t.hot = i;
      break;
    }
  }
  InvalidateRect(hwnd, nullptr, 0);
}

void end(Tracking& t, UINT chosen) {
  // The first outcome stands: a lost capture that follows a choice must not turn it into a
  // dismissal.
  if (t.done) return;
  t.chosen = chosen;
  t.done = true;
}

// Keys reach the menu whichever window of the thread they were meant for.
bool onKey(HWND hwnd, Tracking& t, WPARAM vk) {
  switch (vk) {
    case VK_UP: moveHot(hwnd, t, -1); return true;
    case VK_DOWN: moveHot(hwnd, t, 1); return true;
    case VK_RETURN:
      // Return with no choosable row marked is still taken, but the menu stays open.
      if (t.hot >= 0 && choosable(t.items[size_t(t.hot)])) end(t, t.items[size_t(t.hot)].id);
      return true;
    case VK_ESCAPE: end(t, 0); return true;
  }
  return false;
}

LRESULT menuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Tracking* t = trackings().find(hwnd);
  // The state is attached only after CreateWindowExW returns, so the messages sent during creation
  // take the default path.
  if (!t) return DefWindowProcW(hwnd, msg, wParam, lParam);
  POINT p = pointOf(lParam);
  RECT client;
  GetClientRect(hwnd, &client);
  switch (msg) {
    case WM_NCDESTROY:
      trackings().erase(hwnd);
      return 0;
    case WM_PAINT:
      paintMenu(hwnd, *t);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      // The capture brings in taps from the whole screen, in client coordinates that may be
      // negative or beyond the size.
      if (!PtInRect(client, p)) {
        end(*t, 0);  // a tap outside dismisses the menu
        return 0;
      }
      t->penDown = true;
      [[fallthrough]];
    case WM_MOUSEMOVE:
      // The mark follows the pen only while it is down; the press itself falls through to here, so
      // the row lights up at once.
      if (t->penDown) {
        int hot = itemAt(*t, p);
        if (hot != t->hot) t->hot = hot, InvalidateRect(hwnd, nullptr, 0);
      }
      return 0;
    case WM_LBUTTONUP: {
      // A lift whose press was not seen here, such as that of the tap that opened the menu, must
      // not choose a row.
      if (!t->penDown) return 0;
      t->penDown = false;
      int at = itemAt(*t, p);
      // A lift on a separator, on a greyed row or outside the rows leaves the menu open for
      // another try.
      if (at >= 0 && choosable(t->items[size_t(at)])) end(*t, t->items[size_t(at)].id);
      return 0;
    }
    case WM_KEYDOWN:
      onKey(hwnd, *t, wParam);
      return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      end(*t, 0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void registerMenuClass() {
  WNDCLASSW wc;
  wc.lpfnWndProc = menuProc;
  wc.lpszClassName = u"MenuPopup";
  registerSystemClass(wc);
}

// Runs the menu to its end before returning. With TPM_RETURNCMD the result is the chosen id, or 0
// for none; otherwise it is 1 or 0, and the owner is sent the id as WM_COMMAND unless TPM_NONOTIFY
// is given.
int TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*) {
  if (!IsMenu(menu)) return 0;
  registerMenuClass();
  auto tracking = std::make_unique<Tracking>();
  tracking->items = menuItems(menu);
  TextMetrics tm = textMetrics(0, 0);
  int width = 60, height = 0;
  for (const MenuItem& item : tracking->items) {
    // A 16-pixel text line makes a row of 22 pixels, while a 12-pixel line still gets the minimum
    // of 20.
    int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : std::max(kItemHeight, tm.lineHeight + 6);
    tracking->rects.push_back({0, height, 0, height + h});
    height += h;
    width = std::max(width, kTextLeft + tm.width(shownText(item.text)) + 24);
  }
  // The width is known only once every text has been measured, so the right edges are filled in
  // afterwards.
  for (RECT& r : tracking->rects) r.right = width;
  // The 2 extra pixels are the border, one on each side; a menu without items still gets a height
  // of 6.
  int w = width + 2, h = std::max(height, 4) + 2;
  // x and y name the point to align to: at x = 100 a centred menu 62 wide starts at 69, a
  // right-aligned one at 38.
  if (flags & TPM_CENTERALIGN) x -= w / 2;
  else if (flags & TPM_RIGHTALIGN) x -= w;
  if (flags & TPM_VCENTERALIGN) y -= h / 2;
  else if (flags & TPM_BOTTOMALIGN) y -= h;
  RECT at = keepOnScreen(x, y, w, h);

  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"MenuPopup", u"", WS_POPUP | WS_BORDER, at.left, at.top,
                              w, h, owner, 0, 0, 0);
  if (!hwnd) return 0;
  // The table owns the state from here on and frees it at WM_NCDESTROY, so t dies with the window.
  // That is why the lambdas below test IsWindow before they touch it.
  Tracking* t = trackings().create(hwnd, std::move(tracking));
  // Capture first: a tap that arrives as soon as the pop-up shows must reach it,
  // outside its rectangle too.
  SetCapture(hwnd);
  // Shown without activation: the focus stays where it was, which is why the loop has to filter
  // the keys.
  ShowWindow(hwnd, SW_SHOWNA);

  ModalRequest request;
  request.kind = ModalKind::popupMenu;
  request.window = hwnd;
  for (const MenuItem& item : t->items)
    request.items.push_back({(item.flags & MF_SEPARATOR) ? u"" : item.text, item.id});
  ModalLoop loop;
  // The loop also ends when the pop-up or its owner is destroyed while the menu is open.
  loop.done = [&] { return !IsWindow(hwnd) || t->done || (owner && !IsWindow(owner)); };
  // Keys reach the focus window, not the pop-up, which takes them here.
  loop.filter = [&](MSG& m) {
    // Keys addressed to the pop-up itself are left to menuProc.
    return m.message == WM_KEYDOWN && m.hwnd != hwnd && IsWindow(hwnd) && onKey(hwnd, *t, m.wParam);
  };
  loop.answer = [&] {
    ModalAnswer a;
    a.button = IsWindow(hwnd) ? int(t->chosen) : 0;
    return a;
  };
  ModalAnswer answer = runModal(std::move(request), loop);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  // The id is taken from the answer and not from t, which is gone once the window is destroyed.
  UINT chosen = UINT(answer.button);
  // Posted, not sent, so the owner handles the command from its message queue and not inside this
  // call.
  if (chosen && !(flags & TPM_RETURNCMD) && !(flags & TPM_NONOTIFY) && owner) PostMessageW(owner, WM_COMMAND, chosen, 0);
  return (flags & TPM_RETURNCMD) ? int(chosen) : (chosen ? 1 : 0);
}

}  // namespace platform::ui::controls
