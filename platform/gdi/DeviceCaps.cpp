// Device capabilities, answered from the screen. System metrics are the window
// system's (GetSystemMetrics in platform/ui).
#include "platform/gdi/DcAccess.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Screen.h"

namespace platform::gdi {

namespace {

// Serves both as the reported resolution and as the basis of the millimetre sizes, which keeps the
// two consistent.
constexpr int kDpi = 96;

}  // namespace

// The context only has to be valid: a memory context with a bitmap of another depth still gets the
// screen's values. An invalid one gives 0, as does an unknown index.
int GetDeviceCaps(HDC hdc, int index) {
  return withDC(hdc, 0, [&](DeviceContext&) {
    const Bitmap& screen = *screenBitmap();
    switch (index) {
      case TECHNOLOGY: return DT_RASDISPLAY;
      // Pixels to millimetres at 25.4 per inch, in integers: 240 * 254 / 960 gives 63, rounded
      // down.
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
