/*
 * Puts an on-screen keyboard and the button that toggles it into two topmost windows. forEachKey
 * computes the key rectangles from kLayout for both painting and hit tests, so what is drawn and
 * what is hit agree. A press is remembered in state, and its release on the same key sends the key
 * to ui::input. Showing and hiding go through kShowMessage to each window's own procedure.
 */
#include "platform/shell/InputPanel.h"

#include <array>
#include <mutex>

#include "platform/gdi/Gdi.h"
#include "platform/shell/Chrome.h"
#include "platform/shell/ShellConstants.h"
#include "platform/shell/ShellWindows.h"
#include "platform/text/AsciiCase.h"
#include "platform/ui/WindowSystem.h"

namespace platform::shell {
namespace {

constexpr UINT kShowMessage = ui::WM_USER + 1;  // wParam: show (1) or hide (0)
constexpr int kRows = 5;
// The used keys of each row add up to 20 units: ten keys of 2, or 3 + 7 x 2 + 3 in the Shift row.
constexpr int kUnitsPerRow = 20;  // half-key units, so rows can be offset

struct KeyDef {
  const char16_t* label;  // null: the character itself
  UINT vk;
  char16_t ch;
  // Width in those units; 0 marks the unused slots at the end of a 12-slot row.
  int halfUnits;
};

// Letters and digits are their own keys; the rest carry their device key codes.
constexpr std::array<std::array<KeyDef, 12>, kRows> kLayout{{
    {{{nullptr, '1', u'1', 2}, {nullptr, '2', u'2', 2}, {nullptr, '3', u'3', 2}, {nullptr, '4', u'4', 2},
      {nullptr, '5', u'5', 2}, {nullptr, '6', u'6', 2}, {nullptr, '7', u'7', 2}, {nullptr, '8', u'8', 2},
      {nullptr, '9', u'9', 2}, {nullptr, '0', u'0', 2}}},
    {{{nullptr, 'Q', u'q', 2}, {nullptr, 'W', u'w', 2}, {nullptr, 'E', u'e', 2}, {nullptr, 'R', u'r', 2},
      {nullptr, 'T', u't', 2}, {nullptr, 'Y', u'y', 2}, {nullptr, 'U', u'u', 2}, {nullptr, 'I', u'i', 2},
      {nullptr, 'O', u'o', 2}, {nullptr, 'P', u'p', 2}}},
    {{{nullptr, 'A', u'a', 2}, {nullptr, 'S', u's', 2}, {nullptr, 'D', u'd', 2}, {nullptr, 'F', u'f', 2},
      {nullptr, 'G', u'g', 2}, {nullptr, 'H', u'h', 2}, {nullptr, 'J', u'j', 2}, {nullptr, 'K', u'k', 2},
      {nullptr, 'L', u'l', 2}, {u"\u2190", ui::VK_BACK, 0x08, 2}}},
    {{{u"Shift", ui::VK_SHIFT, 0, 3}, {nullptr, 'Z', u'z', 2}, {nullptr, 'X', u'x', 2}, {nullptr, 'C', u'c', 2},
      {nullptr, 'V', u'v', 2}, {nullptr, 'B', u'b', 2}, {nullptr, 'N', u'n', 2}, {nullptr, 'M', u'm', 2},
      {u"Enter", ui::VK_RETURN, u'\r', 3}}},
    {{{nullptr, ui::VK_OEM_COMMA, u',', 2}, {nullptr, ui::VK_OEM_PERIOD, u'.', 2}, {u"", ui::VK_SPACE, u' ', 10},
      {nullptr, ui::VK_OEM_MINUS, u'-', 2}, {nullptr, ui::VK_OEM_2, u'/', 2}, {u"Tab", ui::VK_TAB, u'\t', 2}}},
}};

struct PanelState {
  HWND panel = 0;
  HWND button = 0;
  RECT rect;
  bool shifted = false;
  // The key the pen went down on; empty when no key is held.
  std::optional<SoftKey> pressed;
};
std::mutex stateMutex;
// Guarded by stateMutex. Window calls are made with the mutex free, because the window procedures
// lock it themselves and it is not recursive.
PanelState state;

SoftKey makeKey(const KeyDef& d, RECT r) {
  SoftKey k;
  k.label = d.label ? std::u16string(d.label) : std::u16string(1, d.ch);
  k.vk = d.vk;
  k.ch = d.ch;
  k.rect = r;
  k.shift = d.vk == ui::VK_SHIFT;
  return k;
}

template <class Fn>
void forEachKey(int panelWidth, Fn&& fn) {
  int rowHeight = kInputPanelHeight / kRows;
  for (int row = 0; row < kRows; ++row) {
    int unit = 0;
    for (const KeyDef& d : kLayout[size_t(row)]) {
      if (d.halfUnits == 0) break;
      // Both edges use the same formula, so neighbours meet without a gap even when the width does
      // not divide evenly: at width 250 a key at units 3 to 5 spans 37 to 62, and the next starts
      // at 62.
      RECT r{panelWidth * unit / kUnitsPerRow, row * rowHeight, panelWidth * (unit + d.halfUnits) / kUnitsPerRow,
             (row + 1) * rowHeight};
      unit += d.halfUnits;
      fn(makeKey(d, r));
    }
  }
}

char16_t shiftedChar(char16_t ch) { return text::asciiUpper(ch); }

// Shift changes only the character: the key code is the same either way, and no Shift key press is
// sent.
void typeKey(const SoftKey& key, bool shifted) {
  if (key.vk) ui::input::keyDown(BYTE(key.vk));
  if (key.ch) ui::input::character(shifted ? shiftedChar(key.ch) : key.ch);
  if (key.vk) ui::input::keyUp(BYTE(key.vk));
}

void paintPanel(HWND hwnd) {
  ui::PAINTSTRUCT ps;
  HDC hdc = ui::BeginPaint(hwnd, &ps);
  RECT client;
  ui::GetClientRect(hwnd, &client);
  bool shifted;
  std::optional<SoftKey> pressed;
  {
    std::lock_guard lock(stateMutex);
    shifted = state.shifted;
    pressed = state.pressed;
  }
  chrome::fill(hdc, client, chrome::kBarEdge);
  forEachKey(client.right, [&](const SoftKey& k) {
    // Leaving out the left and top pixel lets the edge colour show through as the lines between
    // keys.
    RECT face{k.rect.left + 1, k.rect.top + 1, k.rect.right, k.rect.bottom};
    // Keys are told apart by their top-left corner. Shift is also drawn down for as long as it is
    // latched.
    bool down = (pressed && pressed->rect.left == k.rect.left && pressed->rect.top == k.rect.top) ||
                (k.shift && shifted);
    chrome::fill(hdc, face, down ? chrome::kPressed : chrome::kKeyColor);
    std::u16string label = k.label;
    // Only one-character labels follow Shift; words such as Enter stay as they are.
    if (shifted && label.size() == 1) label[0] = shiftedChar(label[0]);
    chrome::text(hdc, label, face, down ? chrome::kPressedText : chrome::kBarText, gdi::DT_CENTER);
  });
  ui::EndPaint(hwnd, &ps);
}

LRESULT panelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case ui::WM_PAINT:
      paintPanel(hwnd);
      return 0;
    case ui::WM_LBUTTONDOWN:
    // The second of two quick taps may arrive as a double click, and must count as a press too or
    // its release would type nothing.
    case ui::WM_LBUTTONDBLCLK: {
      RECT client;
      ui::GetClientRect(hwnd, &client);
      POINT p = ui::pointOf(lp);
      auto key = softKeyAt(client.right, p.x, p.y);
      {
        std::lock_guard lock(stateMutex);
        state.pressed = key;
      }
      ui::InvalidateRect(hwnd, nullptr, 0);
      return 0;
    }
    case ui::WM_LBUTTONUP: {
      RECT client;
      ui::GetClientRect(hwnd, &client);
      POINT p = ui::pointOf(lp);
      auto key = softKeyAt(client.right, p.x, p.y);
      std::optional<SoftKey> pressed;
      bool shifted;
      {
        std::lock_guard lock(stateMutex);
        pressed = state.pressed;
        state.pressed.reset();
        // Copied before the change below, so the key being typed still gets the Shift that was
        // latched for it.
        shifted = state.shifted;
        // A key counts when the pen comes up on the key it went down on.
        bool same = key && pressed && key->rect.left == pressed->rect.left && key->rect.top == pressed->rect.top;
        // Sliding off the key cancels it and leaves the latch as it was.
        if (!same) key.reset();
        // Shift lasts for one key: Shift, q, w types Q and then w. A second tap on Shift takes it
        // back.
        if (key && key->shift) state.shifted = !state.shifted;
        else if (key) state.shifted = false;
      }
      // Typed after the lock is released, since code that handles the input may ask for the
      // panel's state.
      if (key && !key->shift) typeKey(*key, shifted);
      ui::InvalidateRect(hwnd, nullptr, 0);
      return 0;
    }
    case kShowMessage: {
      bool on = wp != 0;
      ui::ShowWindow(hwnd, on ? ui::SW_SHOWNOACTIVATE : ui::SW_HIDE);
      // Hiding drops a latched Shift and an unfinished press, so the panel comes back in its plain
      // state.
      if (!on) {
        std::lock_guard lock(stateMutex);
        state.shifted = false;
        state.pressed.reset();
      }
      // showInputPanel reports success from this non-zero result.
      return 1;
    }
    case ui::WM_DESTROY: {
      std::lock_guard lock(stateMutex);
      // Compared first, so the end of an older window cannot erase the handle of a newer one.
      if (state.panel == hwnd) state.panel = 0;
      return 0;
    }
  }
  return ui::DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case ui::WM_PAINT: {
      ui::PAINTSTRUCT ps;
      HDC hdc = ui::BeginPaint(hwnd, &ps);
      RECT r;
      ui::GetClientRect(hwnd, &r);
      // The colours follow the panel's visibility, which is why showInputPanel repaints the button
      // after each change.
      bool on = inputPanelShown();
      chrome::fill(hdc, r, on ? chrome::kPressed : chrome::kBarColor);
      // A small keyboard: a frame with two rows of keys.
      COLORREF ink = on ? chrome::kPressedText : chrome::kBarText;
      RECT kb{r.left + 4, r.top + 8, r.right - 4, r.bottom - 8};
      chrome::frame(hdc, kb, ink);
      // The bound keeps the 2-pixel keys inside the frame: a button 26 pixels wide has its frame
      // from 4 to 22 and keys at 7, 11 and 15.
      for (int x = kb.left + 3; x + 2 < kb.right - 1; x += 4) {
        chrome::fill(hdc, {x, kb.top + 3, x + 2, kb.top + 5}, ink);
        chrome::fill(hdc, {x, kb.top + 6, x + 2, kb.top + 8}, ink);
      }
      ui::EndPaint(hwnd, &ps);
      return 0;
    }
    case ui::WM_LBUTTONUP:
      showInputPanel(!inputPanelShown());
      ui::InvalidateRect(hwnd, nullptr, 0);
      return 0;
    case kShowMessage:
      ui::ShowWindow(hwnd, wp ? ui::SW_SHOWNOACTIVATE : ui::SW_HIDE);
      return 1;
    case ui::WM_DESTROY: {
      std::lock_guard lock(stateMutex);
      if (state.button == hwnd) state.button = 0;
      return 0;
    }
  }
  return ui::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

std::optional<SoftKey> softKeyAt(int panelWidth, int x, int y) {
  std::optional<SoftKey> found;
  forEachKey(panelWidth, [&](const SoftKey& k) {
    // Right and bottom edges are exclusive, so a point on a shared edge belongs to one key only; a
    // point outside every key gives nullopt.
    if (x >= k.rect.left && x < k.rect.right && y >= k.rect.top && y < k.rect.bottom) found = k;
  });
  return found;
}

void createInputPanel(int screenWidth, int screenHeight) {
  registerShellClass(kInputPanelClass, panelProc);
  registerShellClass(kInputButtonClass, buttonProc);
  RECT r{0, screenHeight - ui::kBarHeight - kInputPanelHeight, screenWidth, screenHeight - ui::kBarHeight};
  // WS_EX_NOACTIVATE keeps the focus in the window being typed into when the panel is tapped.
  DWORD ex = ui::WS_EX_TOPMOST | ui::WS_EX_NOACTIVATE;
  // Created without WS_VISIBLE, so the panel starts hidden while its button shows at once.
  HWND panel = ui::CreateWindowExW(ex, kInputPanelClass, u"", ui::WS_POPUP, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, 0, 0, 0, 0);
  constexpr int bar = ui::kBarHeight;
  HWND button = ui::CreateWindowExW(ex, kInputButtonClass, u"", ui::WS_POPUP | ui::WS_VISIBLE, screenWidth - bar,
                                    screenHeight - bar, bar, bar, 0, 0, 0, 0);
  std::lock_guard lock(stateMutex);
  state.panel = panel;
  state.button = button;
  state.rect = r;
  state.shifted = false;
  state.pressed.reset();
}

void destroyInputPanel() {
  HWND panel, button;
  {
    // Only the handles are copied under the lock: DestroyWindow leads to WM_DESTROY, whose handler
    // takes the same mutex and clears the handle.
    std::lock_guard lock(stateMutex);
    panel = state.panel;
    button = state.button;
  }
  if (panel) ui::DestroyWindow(panel);
  if (button) ui::DestroyWindow(button);
}

HWND inputPanelWindow() {
  std::lock_guard lock(stateMutex);
  return state.panel;
}

HWND inputPanelButton() {
  std::lock_guard lock(stateMutex);
  return state.button;
}

RECT inputPanelRect() {
  std::lock_guard lock(stateMutex);
  return state.rect;
}

bool inputPanelShown() {
  HWND panel = inputPanelWindow();
  // Asks the window itself rather than keeping a flag; without a panel the answer is false.
  return panel && ui::IsWindowVisible(panel);
}

bool showInputPanel(bool on) {
  HWND panel = inputPanelWindow();
  if (!panel) return false;
  bool ok = ui::SendMessageW(panel, kShowMessage, on ? 1 : 0, 0) != 0;
  if (HWND button = inputPanelButton()) ui::InvalidateRect(button, nullptr, 0);
  return ok;
}

void raiseInputPanelButton() {
  // The zero position and size are ignored because of the NOMOVE and NOSIZE flags; only the
  // stacking order changes.
  if (HWND button = inputPanelButton())
    ui::SetWindowPos(button, ui::HWND_TOPMOST, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE | ui::SWP_NOACTIVATE);
}

// Affects the button alone: a panel that is open stays open.
void showInputPanelButton(bool on) {
  if (HWND button = inputPanelButton()) ui::SendMessageW(button, kShowMessage, on ? 1 : 0, 0);
}

}  // namespace platform::shell
