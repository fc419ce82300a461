// The input panel: a soft keyboard docked above the menu bar that types into the
// focus window, and the small button at the right end of the menu bar's row that
// shows and hides it. The device functions that read and set its state are in
// ShellApi.h.
#pragma once

#include <optional>
#include <string>

#include "platform/DeviceTypes.h"

namespace platform::shell {

inline constexpr char16_t kInputPanelClass[] = u"VelmarcInputPanel";
inline constexpr char16_t kInputButtonClass[] = u"VelmarcInputButton";
inline constexpr int kInputPanelHeight = 80;

// One key of the soft keyboard, in panel coordinates.
struct SoftKey {
  std::u16string label;
  UINT vk = 0;       // 0: none
  char16_t ch = 0;   // 0: none (Shift)
  RECT rect;
  bool shift = false;
};

// The key at a point of a panel of that width; nullopt between keys or outside.
std::optional<SoftKey> softKeyAt(int panelWidth, int x, int y);

// On the host thread: the panel (hidden) and its button (shown).
void createInputPanel(int screenWidth, int screenHeight);
void destroyInputPanel();
HWND inputPanelWindow();
HWND inputPanelButton();
// Screen rectangle of the panel.
RECT inputPanelRect();
bool inputPanelShown();
// From any thread; the work is done on the panel's thread.
bool showInputPanel(bool on);
void showInputPanelButton(bool on);
// Puts the button back above other bars (a menu bar made later covers its place).
void raiseInputPanelButton();

}  // namespace platform::shell
