// Device capabilities and system metrics, answered from the screen setting and the
// fixed sizes of the device's shell and controls (the same answers as the window
// system's own GetSystemMetrics).
#include "platform/gdi/DcAccess.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"

namespace platform::gdi {

namespace {

constexpr int kDpi = 96;
constexpr int kBarHeight = 26;  // task bar and menu bar
constexpr int kScrollBar = 13;

}  // namespace

int GetSystemMetrics(int index) {
  ScreenSetting s = screenSetting();
  switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return s.width;
    case SM_CYSCREEN: return s.height;
    case SM_CYFULLSCREEN: return s.height - 2 * kBarHeight;  // without task bar and menu bar
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB: return kScrollBar;
    case SM_CYCAPTION: case SM_CYMENU: return kBarHeight;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXICONSPACING: return 75;
    case SM_CYICONSPACING: return 62;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 8;  // a pen tap lands less precisely than a click
    default: return 0;
  }
}

int GetDeviceCaps(HDC hdc, int index) {
  return withDC(hdc, 0, [&](DeviceContext&) {
    const Bitmap& screen = *screenBitmap();
    switch (index) {
      case TECHNOLOGY: return DT_RASDISPLAY;
      case HORZSIZE: return screen.width() * 254 / (kDpi * 10);
      case VERTSIZE: return screen.height() * 254 / (kDpi * 10);
      case HORZRES: return screen.width();
      case VERTRES: return screen.height();
      case BITSPIXEL: return screen.bitsPerPixel();
      case PLANES: return 1;
      case NUMBRUSHES: case NUMPENS: case NUMCOLORS: return -1;
      case NUMFONTS: return 0;
      case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
      case LOGPIXELSX: case LOGPIXELSY: return kDpi;
      default: return 0;
    }
  });
}

}  // namespace platform::gdi
