// Small pieces that several built-in controls share: per-window state, notifying the
// parent, fonts, colours and line metrics.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <map>
#include <memory>
#include <mutex>

#include "platform/ui/WindowSystem.h"

namespace platform::ui::controls {

// State of one control per window. A control's procedure runs on its window's thread
// only, so the state itself needs no lock; the table does.
template <class T>
class PerWindow {
 public:
  T* find(HWND hwnd) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = items_.find(hwnd);
    return it == items_.end() ? nullptr : it->second.get();
  }
  T* create(HWND hwnd, std::unique_ptr<T> item) {
    std::lock_guard<std::mutex> guard(mutex_);
    T* raw = item.get();
    items_[hwnd] = std::move(item);
    return raw;
  }
  void erase(HWND hwnd) {
    std::unique_ptr<T> gone;
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = items_.find(hwnd);
    if (it == items_.end()) return;
    gone = std::move(it->second);
    items_.erase(it);
  }

 private:
  std::mutex mutex_;
  std::map<HWND, std::unique_ptr<T>> items_;
};

// WM_COMMAND with the control's id and the code, to the control's parent.
void notifyParent(HWND control, WORD code);

// The font a control draws with: the one given by WM_SETFONT, else the system font.
HFONT controlFont(HFONT chosen);

// Height of a text line and, through `measure`, widths of text in the control's
// font; without a drawing context a fixed cell of 6 by 13 pixels stands in.
struct TextMetrics {
  int lineHeight = 13;
  bool measured = false;  // through a drawing context, not the fall-back figures
  std::function<int(std::u16string_view)> width;
  // How many characters of the text fit within `extent` pixels, to the nearest edge.
  size_t fit(std::u16string_view text, int extent) const;
};
TextMetrics textMetrics(HWND hwnd, HFONT font);

// The brush that the parent chooses for the control (WM_CTLCOLOR...), or `fallback`.
HBRUSH parentBrush(HWND control, HDC hdc, UINT ctlColorMessage, HBRUSH fallback);

// A one-pixel frame around the whole window, for WS_BORDER.
void paintBorder(HWND hwnd);

// The scroll bars of WS_VSCROLL and WS_HSCROLL beside the client area, each with a
// thumb for the part shown: `first` of `total` units, `page` of them visible.
struct ScrollState {
  int first = 0, page = 1, total = 1;
};
void paintScrollBars(HWND hwnd, ScrollState vertical, ScrollState horizontal);

// Drawing in the device's flat look: black lines on white, inverted when pressed.
void fillRect(HDC dc, const RECT& r, COLORREF color);
void frameRect(HDC dc, const RECT& r, COLORREF color, int thickness = 1);  // inside r
// A dotted frame that inverts what lies under it, so it shows on any colour.
void focusFrame(HDC dc, const RECT& r);
// A small picture given as rows of '#' (drawn) and '.' (left alone), top left at x, y.
void drawGlyph(HDC dc, int x, int y, std::initializer_list<const char*> rows, COLORREF color);
enum class Arrow { up, down, left, right };
// A filled triangle pointing `direction`, centred in `box`.
void drawArrow(HDC dc, const RECT& box, Arrow direction, COLORREF color);
// A control's text in its font and colour; DrawTextW's format.
void drawControlText(HDC dc, HFONT font, std::u16string_view text, RECT r, UINT format, COLORREF color);

}  // namespace platform::ui::controls

namespace platform::ui::controls {

// Frame of a pop-up window with WS_CAPTION: the border, the caption bar with its text,
// and, at its right end, an "OK" or a close ("×") button when `captionButton` names one.
enum class CaptionButton { none, ok, close };
void paintCaptionFrame(HWND hwnd, std::u16string_view caption, CaptionButton button);
// The caption button's rectangle in client coordinates (above the client area).
RECT captionButtonRect(HWND hwnd);

// Places a w-by-h window at x, y, moved as needed to stay on the screen.
RECT keepOnScreen(int x, int y, int w, int h);

}  // namespace platform::ui::controls
