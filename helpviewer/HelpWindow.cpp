/*
 * Shows one help document in a window, scrolls it and follows its links. The state lives in the
 * single file-level viewer: show() loads a document and marks the layout stale, the next paint()
 * lays it out into runs and draws those in view, and tap() looks for the pen in the same runs.
 * History keeps paths, not documents, so going back reads the file again and starts at its top.
 * createHelpWindow resets the state, so it serves one window at a time.
 */
#include "helpviewer/HelpWindow.h"

#include <algorithm>
#include <cstdlib>

#include "helpviewer/HelpViewer.h"
#include "platform/display/Display.h"
#include "platform/display/DisplayPump.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"
#include "platform/shell/ShellApi.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/controls/Controls.h"

namespace helpviewer {

namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;
using platform::COLORREF;
using platform::HDC;
using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::RECT;
using platform::UINT;
using platform::WPARAM;

constexpr char16_t kClass[] = u"VelmarcHelp";
constexpr platform::HINSTANCE kInstance = 1;
constexpr int kMargin = 4;
constexpr int kScrollStep = 16;
// The test is "greater than", so a move of 4 pixels is still a tap and one of 5 is a drag.
constexpr int kDragSlop = 4;  // pixels a tap may wander
constexpr COLORREF kText = platform::RGB(0, 0, 0);
constexpr COLORREF kLink = platform::RGB(0, 0, 192);
constexpr COLORREF kOffDevice = platform::RGB(96, 96, 96);

// One word (or the Back button) placed in document coordinates.
struct Run {
  std::u16string text;
  // Does not change with scrolling: paint subtracts the scroll from it, and tap adds the scroll to
  // the pen position.
  RECT rect;
  int font = 0;  // index into the fonts below
  std::u16string link;
  bool isLink = false;
  bool isBack = false;
};

struct Viewer {
  // Borrowed from the caller. It must outlive the window, because following a link or going back
  // reads through it.
  platform::fs::FileSystem* files = nullptr;
  std::u16string path;
  HelpDocument doc;
  // The files left by following links, latest last. While it holds any, layout puts a Back run at
  // the top.
  std::vector<std::u16string> history;
  std::vector<Run> runs;
  int height = 0;  // of the laid-out document
  int scroll = 0;
  // The client width the runs were made for. -1 equals no real width and so forces a new layout at
  // the next paint.
  int laidOutWidth = -1;
  // A pen stroke: where it went down, the scroll then, and whether it dragged.
  bool penDown = false;
  bool dragged = false;
  int downY = 0;
  int downScroll = 0;
};
Viewer viewer;

// Body, link, and heading fonts of levels 1 to 3 (deeper ones look like 3).
platform::HFONT fontFor(int index) {
  // Each font is made at its first use and then kept for later calls. The index is not checked and
  // must be 0 to 4.
  static platform::HFONT fonts[5] = {};
  if (!fonts[index]) {
    gdi::LOGFONTW f;
    // A negative height asks GDI for the character height instead of the cell height, which would
    // include the internal leading.
    constexpr int kHeights[5] = {-12, -12, -18, -15, -13};
    f.lfHeight = kHeights[index];
    f.lfWeight = index >= 2 ? gdi::FW_BOLD : 400;
    f.lfUnderline = index == 1;
    fonts[index] = gdi::CreateFontIndirectW(&f);
  }
  return fonts[index];
}

// The path may be a view into viewer.runs, since tap passes a run's link. The runs must therefore
// not be cleared here; layout does that later.
void show(std::u16string_view path) {
  viewer.path = path;
  std::optional<HelpDocument> doc = loadHelp(*viewer.files, path);
  // A file that cannot be loaded is replaced by a small document with a heading and the path, so
  // painting and Back work as for any other file.
  viewer.doc = doc ? std::move(*doc)
                   : HelpDocument{u"",
                                  {HelpBlock{1, {HelpSpan{u"Cannot open the help file", u"", false}}},
                                   HelpBlock{0, {HelpSpan{std::u16string(path), u"", false}}}}};
  viewer.scroll = 0;
  viewer.laidOutWidth = -1;
}

// Words placed left to right, a new line when the next does not fit.
void layout(HDC dc, int width) {
  viewer.runs.clear();
  int y = kMargin;
  auto lineHeight = [&](int font) {
    gdi::SelectObject(dc, fontFor(font));
    gdi::TEXTMETRICW tm;
    gdi::GetTextMetricsW(dc, &tm);
    return int(tm.tmHeight);
  };
  // Adds one run at x and moves x past it; y is shared with the enclosing function and moves on
  // when the line wraps. With a width of 240 the limit is 236, so a 40 pixel word at x = 200 would
  // end at 240 and goes to the next line. The test x > kMargin lets a word wider than the window
  // stay at the line's start, without an empty line before it.
  auto place = [&](const std::u16string& word, int font, int& x, int lineH, const HelpSpan* span) {
    gdi::SelectObject(dc, fontFor(font));
    platform::SIZE size;
    gdi::GetTextExtentPoint32W(dc, word.c_str(), int(word.size()), &size);
    if (x > kMargin && x + size.cx > width - kMargin) {
      x = kMargin;
      y += lineH;
    }
    viewer.runs.push_back(
        Run{word, RECT{x, y, x + size.cx, y + lineH}, font, span ? span->link : u"", span && span->isLink});
    x += size.cx;
  };
  if (!viewer.history.empty()) {
    int x = kMargin;
    const int h = lineHeight(1);
    place(u"< Back", 1, x, h, nullptr);
    // place adds exactly one run, so the last one is the Back button. Its link is empty, which is
    // why painting and tapping must look at isBack too.
    viewer.runs.back().isLink = viewer.runs.back().isBack = true;
    y += h + kMargin;
  }
  for (const HelpBlock& block : viewer.doc.blocks) {
    // Heading levels 1, 2 and 3 use fonts 2, 3 and 4. Level 5 is cut to 3 and gives font 4 as
    // well.
    const int bodyFont = block.heading ? 1 + std::min(block.heading, 3) : 0;
    // One line height serves the whole block. Links in a paragraph use font 1, which has the same
    // height as the body font 0.
    const int h = lineHeight(bodyFont);
    int x = kMargin;
    for (const HelpSpan& span : block.spans) {
      // A link inside a heading keeps the heading's font and is marked by its colour alone.
      const int font = span.isLink && !block.heading ? 1 : bodyFont;
      size_t at = 0;
      while (at < span.text.size()) {
        // A word with the blank after it, so that blanks fall at line ends.
        size_t end = span.text.find(u' ', at);
        // "go to it" is cut into "go ", "to " and "it"; each piece starts where the one before
        // ended, so no character is lost.
        end = end == std::u16string::npos ? span.text.size() : end + 1;
        place(span.text.substr(at, end - at), font, x, h, &span);
        at = end;
      }
    }
    // y is still the top of the block's last line, so h is added to get below it. A block without
    // text takes up one line too.
    y += h + (block.heading ? kMargin : kMargin / 2);
  }
  viewer.height = y;
  viewer.laidOutWidth = width;
}

void paint(HWND w) {
  ui::PAINTSTRUCT ps;
  HDC dc = ui::BeginPaint(w, &ps);
  RECT client;
  ui::GetClientRect(w, &client);
  // Layout happens here because measuring words needs a device context. The client rectangle
  // starts at 0, so its right edge is the width.
  if (viewer.laidOutWidth != client.right) layout(dc, client.right);
  gdi::FillRect(dc, &client, platform::HBRUSH(gdi::GetStockObject(gdi::WHITE_BRUSH)));
  gdi::SetBkMode(dc, gdi::TRANSPARENT);
  for (const Run& r : viewer.runs) {
    const int top = r.rect.top - viewer.scroll;
    // Runs wholly above or below the window are skipped; those cut by an edge are still drawn.
    if (top > client.bottom || r.rect.bottom - viewer.scroll < 0) continue;
    gdi::SelectObject(dc, fontFor(r.font));
    // Black for plain text, grey for a link without a device path, blue for other links. Back has
    // no path either, so isBack keeps it from turning grey.
    gdi::SetTextColor(dc, !r.isLink ? kText : r.link.empty() && !r.isBack ? kOffDevice : kLink);
    gdi::ExtTextOutW(dc, r.rect.left, top, 0, nullptr, r.text.c_str(), UINT(r.text.size()), nullptr);
  }
  ui::EndPaint(w, &ps);
}

void scrollTo(HWND w, int scroll) {
  RECT client;
  ui::GetClientRect(w, &client);
  // A document 500 high in a window of 300 scrolls at most 200. One shorter than the window gives
  // 0 and stays at the top.
  const int most = std::max(0, viewer.height - client.bottom);
  viewer.scroll = std::clamp(scroll, 0, most);
  ui::InvalidateRect(w, nullptr, 1);
}

void scrollBy(HWND w, int delta) { scrollTo(w, viewer.scroll + delta); }

void back(HWND w) {
  if (viewer.history.empty()) return;
  // Copied before pop_back destroys the stored string. The current path is not pushed, so going
  // back cannot be undone with another Back.
  std::u16string previous = viewer.history.back();
  viewer.history.pop_back();
  show(previous);
  ui::InvalidateRect(w, nullptr, 1);
}

// Finds the link run under a point in client coordinates. Right and bottom edges are exclusive, so
// neighbouring runs do not both match.
void tap(HWND w, int x, int y) {
  for (const Run& r : viewer.runs) {
    if (!r.isLink || x < r.rect.left || x >= r.rect.right || y + viewer.scroll < r.rect.top ||
        y + viewer.scroll >= r.rect.bottom)
      continue;
    if (r.isBack) return back(w);
    if (r.link.empty()) return;  // off the device
    // Must come before show(), which overwrites viewer.path with the new file.
    viewer.history.push_back(viewer.path);
    show(r.link);
    ui::InvalidateRect(w, nullptr, 1);
    return;
  }
}

// The cast to int16_t keeps the sign: while the pen is captured it can lie left of or above the
// window, and 0xFFFB must read as -5, not 65531.
int x(LPARAM lp) { return int16_t(platform::LOWORD(uint32_t(lp))); }
int y(LPARAM lp) { return int16_t(platform::HIWORD(uint32_t(lp))); }

LRESULT proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  RECT client;
  switch (msg) {
    case ui::WM_PAINT:
      paint(w);
      return 0;
    case ui::WM_SIZE:
      // Only marks the layout stale. The repaint that rebuilds it comes from the redraw styles of
      // the window class.
      viewer.laidOutWidth = -1;
      return 0;
    case ui::WM_LBUTTONDOWN:
      viewer.penDown = true;
      viewer.dragged = false;
      viewer.downY = y(lp);
      viewer.downScroll = viewer.scroll;
      // With capture, moves and the release reach this window even when the pen leaves it, so a
      // stroke gets its end.
      ui::SetCapture(w);
      return 0;
    case ui::WM_MOUSEMOVE:
      // A stroke longer than a few pixels scrolls the text with the pen.
      if (viewer.penDown && (viewer.dragged || std::abs(y(lp) - viewer.downY) > kDragSlop)) {
        // Stays set until the next pen down, so a stroke that returns to its starting point does
        // not end as a tap.
        viewer.dragged = true;
        // Measured from the start of the stroke, not from the last move. Pen down at y = 100 with
        // scroll 50, then moved to y = 80, gives 50 - (80 - 100) = 70: the text follows the pen
        // upward.
        scrollTo(w, viewer.downScroll - (y(lp) - viewer.downY));
      }
      return 0;
    case ui::WM_LBUTTONUP:
      ui::ReleaseCapture();
      if (viewer.penDown && !viewer.dragged) tap(w, x(lp), y(lp));
      viewer.penDown = false;
      return 0;
    case ui::WM_KEYDOWN:
      ui::GetClientRect(w, &client);
      if (wp == ui::VK_UP)
        scrollBy(w, -kScrollStep);
      else if (wp == ui::VK_DOWN)
        scrollBy(w, kScrollStep);
      else if (wp == ui::VK_PRIOR)
        scrollBy(w, -client.bottom);
      else if (wp == ui::VK_NEXT)
        scrollBy(w, client.bottom);
      else if (wp == ui::VK_BACK || wp == ui::VK_ESCAPE)
        back(w);
      return 0;
    case ui::WM_DESTROY:
      // Makes GetMessageW return 0, which ends the loop in runHelpWindow.
      ui::PostQuitMessage(0);
      return 0;
  }
  return ui::DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

HWND createHelpWindow(platform::fs::FileSystem& files, const std::u16string& path) {
  // Drops the history, runs and pen state of an earlier window. The fonts are kept apart from the
  // viewer and live on.
  viewer = Viewer{};
  viewer.files = &files;
  // Loaded before the window exists, so that its first paint already has a document.
  show(path);
  ui::WNDCLASSW wc;
  wc.style = ui::CS_HREDRAW | ui::CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hInstance = kInstance;
  wc.lpszClassName = kClass;
  ui::WNDCLASSW existing;
  // The class is registered once; a later call in the same process finds it and goes straight on
  // to the window.
  if (!ui::GetClassInfoW(kInstance, kClass, &existing) && !ui::RegisterClassW(&wc)) return 0;
  HWND w = ui::CreateWindowExW(0, kClass, u"Help", ui::WS_VISIBLE, ui::CW_USEDEFAULT, ui::CW_USEDEFAULT,
                               ui::CW_USEDEFAULT, ui::CW_USEDEFAULT, 0, 0, kInstance, 0);
  if (!w) return 0;
  ui::ShowWindow(w, ui::SW_SHOW);
  ui::SetForegroundWindow(w);
  ui::SetFocus(w);
  ui::UpdateWindow(w);
  return w;
}

std::u16string shownHelpFile() { return viewer.path; }

int runHelpWindow(const host::Settings& settings, platform::fs::FileSystem& files, const std::u16string& path) {
  platform::gdi::configureScreen({settings.screenWidth, settings.screenHeight, settings.screenBpp});
  platform::display::DisplayOptions options;
  options.zoom = settings.zoom;
  options.title = "VelmarC Help";
  std::unique_ptr<platform::display::Display> display = platform::display::createDisplay(options);
  // Declared after the display it refers to, so it is destroyed first.
  platform::display::DisplayPump pump(*display);
  platform::display::connectWindowSystem();
  platform::shell::startShell();
  ui::controls::registerControlClasses();
  if (!createHelpWindow(files, path)) return 2;
  ui::MSG m;
  // 0 means the quit message and a negative value an error; both end the loop.
  while (ui::GetMessageW(&m, 0, 0, 0) > 0) {
    ui::TranslateMessage(&m);
    ui::DispatchMessageW(&m);
  }
  return 0;
}

}  // namespace helpviewer
