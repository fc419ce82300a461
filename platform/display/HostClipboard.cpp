/*
 * Gives the device one clipboard with two possible stores: the desktop's, reached through
 * functions the window backend registers, or a string held by this process. Text is converted on
 * its way in or out, so a reader gets "\r\n" from either store.
 */
#include "platform/display/HostClipboard.h"

#include <atomic>
#include <mutex>

#include "platform/text/Utf8.h"

namespace platform::display {

namespace {

std::atomic<const DesktopClipboard*> desktop{nullptr};
std::mutex localMutex;
std::u16string local;

}  // namespace

void useDesktopClipboard(const DesktopClipboard* clipboard) { desktop = clipboard; }

std::u16string toDeviceLineBreaks(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "\n" that already follows "\r" is left alone: "a\nb" becomes "a\r\nb", and "a\r\nb" stays
    // as it is.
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
  if (const DesktopClipboard* d = desktop) return toDeviceLineBreaks(text::utf8ToUtf16(d->text()));
  std::lock_guard<std::mutex> lock(localMutex);
  return local;
}

void setHostClipboardText(std::u16string_view text) {
  if (const DesktopClipboard* d = desktop) {
    d->setText(text::utf16ToUtf8(toHostLineBreaks(text)));
    return;
  }
  std::lock_guard<std::mutex> lock(localMutex);
  local = toDeviceLineBreaks(text);
}

}  // namespace platform::display
