#include "platform/display/HostClipboard.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

#include "platform/text/Utf8.h"

namespace platform::display {

namespace {

std::atomic<bool> desktop{false};
std::mutex localMutex;
std::u16string local;

}  // namespace

void useDesktopClipboard(bool on) { desktop = on; }

std::u16string toDeviceLineBreaks(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
    out += text[i];
  }
  return out;
}

std::u16string toHostLineBreaks(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out += text[i];
  }
  return out;
}

std::u16string hostClipboardText() {
  if (desktop) {
    char* utf8 = SDL_GetClipboardText();
    std::u16string text = utf8 ? text::utf8ToUtf16(utf8) : std::u16string();
    SDL_free(utf8);
    return toDeviceLineBreaks(text);
  }
  std::lock_guard<std::mutex> lock(localMutex);
  return local;
}

void setHostClipboardText(std::u16string_view text) {
  if (desktop) {
    SDL_SetClipboardText(text::utf16ToUtf8(toHostLineBreaks(text)).c_str());
    return;
  }
  std::lock_guard<std::mutex> lock(localMutex);
  local = toDeviceLineBreaks(text);
}

}  // namespace platform::display
