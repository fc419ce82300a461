// The automation's device on the real window system: input goes to the host thread
// through a hidden window of the automation (so it works under either display and in
// tests without one), screenshots and pixels come from the screen.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/automation/Device.h"

namespace platform::automation {

class UiDevice : public Device {
 public:
  // Picks a menu bar item of the application, e.g. {"File", "Exit"}.
  using MenuPicker = std::function<bool(const std::vector<std::u16string>& path)>;

  // On the host thread: the hidden window belongs to the thread that creates it.
  explicit UiDevice(MenuPicker menus = {});
  ~UiDevice() override;
  UiDevice(const UiDevice&) = delete;
  UiDevice& operator=(const UiDevice&) = delete;

  // The window that `close` asks to close; the foreground window when 0.
  void setMainWindow(HWND hwnd) { mainWindow_ = hwnd; }

  void pen(PenAction action, int x, int y) override;
  void key(UINT vk, bool down) override;
  void character(char16_t ch) override;
  // From another thread: waits until the host thread has handled everything so far.
  // On the host thread: handles its queue now.
  void flush() override;
  bool pickMenu(const std::vector<std::u16string>& path) override;
  void close() override;
  bool mainWindowOpen() override;
  bool timersRunning() override;
  bool screenshot(const std::string& hostPath) override;
  HWND findWindow(std::u16string_view className, std::u16string_view text) override;
  COLORREF pixel(int x, int y) override;

  // Flushes waiting now and later return at once (the host thread has stopped).
  void cancel();

  HWND window() const { return window_; }

 private:
  static LRESULT proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void flushed(uint32_t serial);

  HWND window_ = 0;
  HWND mainWindow_ = 0;
  MenuPicker menus_;
  std::mutex mutex_;
  std::condition_variable flushedCv_;
  uint32_t flushSerial_ = 0;
  uint32_t flushedSerial_ = 0;
  bool cancelled_ = false;
};

}  // namespace platform::automation
