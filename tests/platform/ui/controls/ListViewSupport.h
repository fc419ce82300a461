// A main window with the launcher's list view (id 1001) whose parent records every
// WM_NOTIFY it gets, and helpers that fill the list the way the launcher does and tap
// items through the pen input.
#pragma once

#include "tests/platform/ui/UiTestSupport.h"

#include <string>
#include <vector>

#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/ListView.h"

namespace uitest {

// One WM_NOTIFY as the parent saw it.
struct Note {
  int code;
  int item;
  UINT newState = 0, oldState = 0;
  bool wellFormed = false;  // wParam, idFrom and hwndFrom name the list view
};

inline constexpr DWORD kLauncherStyle = 0x50010003;  // WS_CHILD, WS_VISIBLE, WS_TABSTOP, LVS_LIST
inline constexpr int kListId = 1001;

class ListViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    controls::registerControlClasses();
    rec.setHook([this](HWND, UINT m, WPARAM w, LPARAM l, LRESULT* result) {
      if (m != WM_NOTIFY) return false;
      const NMHDR* hdr = controls::notifyHeader(l);
      if (!hdr) return false;
      Note n{int(hdr->code), -2};
      n.wellFormed = w == WPARAM(kListId) && hdr->idFrom == uint32_t(kListId) && hdr->hwndFrom == list;
      if (const auto* nm = paramPointer<const NMLISTVIEW>(uint32_t(l))) {
        n.item = nm->iItem;
        n.newState = nm->uNewState;
        n.oldState = nm->uOldState;
      } else if (const auto* nm = paramPointer<const NMITEMACTIVATE>(uint32_t(l))) {
        n.item = nm->iItem;
      }
      notes.push_back(n);
      *result = onNotify ? onNotify(n) : 0;
      return true;
    });
    main = top(WS_VISIBLE, u"", 0, 26, 240, 268);
    list = makeList(kLauncherStyle, 240, 242);
    pump();
    notes.clear();
  }

  HWND makeList(DWORD style, int w, int h) {
    return CreateWindowExW(0, WC_LISTVIEWW, u"", style, 0, 0, w, h, main, HMENU(kListId), 0, 0);
  }

  // Inserts as the launcher fills its list: text only, the text size with its terminator.
  int insert(int index, const std::u16string& text) {
    PointerParam textParam(std::u16string_view(text.c_str(), text.size() + 1));
    LVITEMW item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = uint32_t(textParam.value());
    item.cchTextMax = int(text.size() + 1);
    PointerParam itemParam(&item);
    return SendMessageW(list, LVM_INSERTITEMW, 0, itemParam.value());
  }
  void fill(int n, const std::u16string& prefix = u"Applet ") {
    for (int i = 0; i < n; ++i) insert(i, prefix + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'0' + i / 26));
    pump();
    notes.clear();
  }

  RECT itemRect(int index, LONG portion = LVIR_BOUNDS) {
    RECT r;
    r.left = portion;
    PointerParam p(&r);
    SendMessageW(list, LVM_GETITEMRECT, WPARAM(index), p.value());
    return r;
  }
  // The screen point a few pixels into an item's label.
  POINT screenPointOf(int index) {
    RECT r = itemRect(index, LVIR_LABEL);
    POINT p{r.left + 3, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
  }
  // A tap at time t; taps meant as separate start far apart from the last.
  void tapAt(POINT p, DWORD t) {
    input::penDown(p.x, p.y, t);
    input::penUp(p.x, p.y, t + 20);
    pump();
  }
  void tap(int index, DWORD t) { tapAt(screenPointOf(index), t); }

  UINT state(int index, UINT mask = LVIS_SELECTED | LVIS_FOCUSED) {
    return UINT(SendMessageW(list, LVM_GETITEMSTATE, WPARAM(index), LPARAM(mask)));
  }
  std::vector<int> takeCodes() {
    std::vector<int> out;
    for (const Note& n : notes) out.push_back(n.code);
    notes.clear();
    return out;
  }

  HWND main = 0, list = 0;
  std::vector<Note> notes;
  std::function<LRESULT(const Note&)> onNotify;
};

}  // namespace uitest
