// A window system that records what the host asks of it, Wine-test style: each
// call appends a line to `log`, and tests compare the log with the expected one.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/WindowSystem.h"
#include "platform/text/Utf8.h"

namespace testing_host {

using namespace host;

// Stands in for the window system with a small model in public fields. A test sets the answers it
// wants in advance, runs the host, then reads back the log and the collected lists. Handles come
// from make(), which ties each one to a control id; log lines about a window name that id, so
// expected text does not depend on handle values. Nothing is drawn, and no message reaches a
// window procedure.
class FakeWindowSystem : public WindowSystem {
 public:
  std::vector<std::string> log;
  // Entries outlive their window: destroyWindow leaves them here, so windowId still answers for a
  // destroyed handle.
  std::map<HWND, int32_t> ids;
  std::set<HWND> windows, visible;
  HWND focus = 0;
  HWND nextWindow = 0x500;
  // Used up from the front, one per messageBox call; once empty, every box returns 1.
  std::vector<int> boxAnswers;
  std::u16string typed;
  UINT popupChoice = 0;
  // The item index whose insertion fails; -1 matches no real index, so nothing fails.
  int failInsertAt = -1;
  bool menuBarFails = false;
  std::set<int> selected;
  std::vector<std::u16string> applets;
  std::vector<std::u16string> listItems;
  std::vector<std::u16string> started;
  std::vector<std::vector<PopupItem>> popups;
  int32_t nextNotify = 0;

  void note(const std::string& s) { log.push_back(s); }
  static std::string u8(std::u16string_view s) { return platform::text::utf16ToUtf8(s); }
  // The new window exists but stays hidden until showWindow is called with a nonzero command.
  // Handles count up from 0x500 and are not reused.
  HWND make(int32_t id) {
    HWND w = nextWindow++;
    windows.insert(w);
    ids[w] = id;
    return w;
  }
  // Log lines matching a prefix.
  std::vector<std::string> matching(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start of the line. The prefix is
    // plain text, so "show 1" also finds "show 10 1"; end it with a space to match one id.
    for (const auto& l : log)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  LRESULT defWindowProc(HWND, UINT msg, WPARAM, LPARAM) override {
    note("def " + std::to_string(msg));
    return 77;
  }
  // The message is only logged, without its window or lParam; a test that wants it handled must
  // deliver it itself.
  bool postMessage(HWND w, UINT msg, WPARAM wp, LPARAM) override {
    note("post " + std::to_string(msg) + " " + std::to_string(wp));
    return true;
  }
  void postQuitMessage(int code) override { note("quit " + std::to_string(code)); }
  int32_t notifyCode(LPARAM) override { return nextNotify; }
  bool isWindow(HWND w) override { return windows.count(w) != 0; }
  bool isWindowVisible(HWND w) override { return visible.count(w) != 0; }
  void showWindow(HWND w, int cmd) override {
    note("show " + std::to_string(ids[w]) + " " + std::to_string(cmd));
    if (cmd) visible.insert(w);
    else visible.erase(w);
  }
  bool destroyWindow(HWND w) override {
    // Logged before the existence check, so a second destroy of the same handle adds another line
    // but returns false.
    note("destroy " + std::to_string(ids[w]));
    visible.erase(w);
    return windows.erase(w) != 0;
  }
  int32_t windowId(HWND w) override { return ids.count(w) ? ids[w] : 0; }
  void setWindowText(HWND, std::u16string_view t) override { note("title " + u8(t)); }
  // Fixed size for any window: moveWindow only logs, so a move does not show here.
  RECT clientRect(HWND) override { return RECT{0, 0, 240, 294}; }
  void moveWindow(HWND w, int x, int y, int width, int height) override {
    note("move " + std::to_string(ids[w]) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
         std::to_string(width) + "x" + std::to_string(height));
  }
  HWND getFocus() override { return focus; }
  void paint(HWND) override { note("paint"); }
  void clearScreen(HWND) override { note("clear"); }
  int messageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style) override {
    note("box \"" + u8(caption) + "\" " + u8(text) + " " + std::to_string(style));
    if (boxAnswers.empty()) return 1;
    int a = boxAnswers.front();
    boxAnswers.erase(boxAnswers.begin());
    return a;
  }
  UINT trackPopup(HWND, const std::vector<PopupItem>& items, int x, int y) override {
    // Kept whole because the log line holds only the position.
    popups.push_back(items);
    note("popup at " + std::to_string(x) + "," + std::to_string(y));
    return popupChoice;
  }
  HWND createConsole(HWND, const RECT& r, int32_t id) override {
    // Logs position, then size: a rectangle from 0,33 to 240,234 gives "console 0,33 240x201".
    note("console " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
    return make(id);
  }
  void editAppend(HWND, std::u16string_view t) override { note("append " + u8(t)); }
  void editClear(HWND) override { note("edit clear"); }
  void subclassControl(HWND w, int classIndex) override {
    note("subclass " + std::to_string(ids[w]) + " as " + std::to_string(classIndex));
  }
  HWND createMenuBar(HWND, int resource, bool hidden) override {
    note("menubar " + std::to_string(resource) + (hidden ? " hidden" : ""));
    // A failing call is still logged but makes no window and returns 0.
    return menuBarFails ? 0 : make(9000 + resource);
  }
  HMENU menuOfButton(HWND) override { return 0x77; }
  bool deleteMenu(HMENU, UINT pos, UINT flags) override {
    note("deletemenu " + std::to_string(pos) + " " + std::to_string(flags));
    return true;
  }
  void fullScreen(HWND) override { note("fullscreen"); }
  RECT windowRect(HWND) override { return RECT{0, 26, 240, 294}; }
  HWND createListView(HWND, int32_t id) override {
    note("listview");
    return make(id);
  }
  void listViewClear(HWND) override {
    note("lv clear");
    listItems.clear();
  }
  int listViewInsert(HWND, int index, std::u16string_view t) override {
    if (index == failInsertAt) return -1;
    // Appends whatever the index, so listItems keeps the order of the calls.
    listItems.emplace_back(t);
    return index;
  }
  bool listViewSelected(HWND, int index) override { return selected.count(index) != 0; }
  bool raiseOtherWindow(std::u16string_view, std::u16string_view) override { return false; }
  void startRuntime(std::u16string_view path) override { started.emplace_back(path); }
  bool deleteFile(std::u16string_view path) override {
    note("delete " + u8(path));
    // Removes every equal path, so the next scanApplets no longer lists it; a path that is not
    // there still returns true.
    std::erase(applets, std::u16string(path));
    return true;
  }
  std::vector<std::u16string> scanApplets() override { return applets; }
  void deleteResourceFiles() override { note("delete resources"); }
};

}  // namespace testing_host
