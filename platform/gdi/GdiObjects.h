// Graphics objects (pens, brushes, fonts, bitmaps, device contexts) and the handle
// table that names them with 32-bit handles. Internal to platform/gdi: every caller
// holds the lock of gdiMutex() while it touches an object or the table.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

enum class GdiKind : uint8_t { Pen, Brush, Font, Bitmap, DC };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiKind kind;
  bool stock = false;
  int selectCount = 0;  // device contexts that hold it; selected objects cannot be deleted
};

struct PenObject : GdiObject {
  explicit PenObject(const LOGPEN& p) : GdiObject(GdiKind::Pen), pen(p) {}
  LOGPEN pen;
};

struct BrushObject : GdiObject {
  explicit BrushObject(const LOGBRUSH& b) : GdiObject(GdiKind::Brush), brush(b) {}
  LOGBRUSH brush;
};

struct FontObject : GdiObject {
  explicit FontObject(const LOGFONTW& f) : GdiObject(GdiKind::Font), font(f) {}
  LOGFONTW font;
};

struct BitmapObject : GdiObject {
  explicit BitmapObject(std::shared_ptr<Bitmap> b) : GdiObject(GdiKind::Bitmap), bits(std::move(b)) {}
  std::shared_ptr<Bitmap> bits;
};

// A device context: where drawing goes and the state it is drawn with. Coordinates
// given to drawing functions are logical; origin maps logical (0, 0) to a pixel of the
// target. Window contexts draw on the screen through their visible rectangles.
struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(GdiKind::DC) {}
  bool isWindow = false;
  HWND hwnd = 0;
  bool paintContext = false;  // made by BeginPaint: freed by EndPaint, not ReleaseDC
  bool wholeWindow = false;   // GetWindowDC: the window, not only its client area
  uint32_t layoutSerial = 0;  // of the window system when origin and visible were taken

  std::shared_ptr<Bitmap> target;  // memory: the selected bitmap; window: the screen
  POINT origin;
  // Window contexts: the pixels of the target they may touch (target coordinates).
  // Memory contexts: empty, meaning the whole bitmap.
  std::vector<RECT> visible;
  // Clip set on the context itself, in target coordinates; none: no extra clip.
  std::optional<RECT> clip;

  HGDIOBJ pen = 0, brush = 0, font = 0, bitmap = 0;
  std::shared_ptr<PenObject> penData;
  std::shared_ptr<BrushObject> brushData;
  std::shared_ptr<FontObject> fontData;
  std::shared_ptr<BitmapObject> bitmapData;

  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_TOP | TA_LEFT;
  POINT currentPosition;
};

// The lock of all graphics state, the screen included (displays read the screen
// under it too).
std::mutex& gdiMutex();
using GdiLock = std::lock_guard<std::mutex>;

// Handle table. Handles carry a generation so a deleted handle stays invalid when its
// slot is reused.
HGDIOBJ addObject(std::shared_ptr<GdiObject> object);  // 0 when the table is full
std::shared_ptr<GdiObject> findObject(HGDIOBJ handle);
void removeObject(HGDIOBJ handle);

template <class T>
std::shared_ptr<T> findAs(HGDIOBJ handle, GdiKind kind) {
  auto object = findObject(handle);
  if (!object || object->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(object);
}
inline std::shared_ptr<DeviceContext> findDC(HDC hdc) { return findAs<DeviceContext>(hdc, GdiKind::DC); }

// Stock handles (created on first use, never deleted). The stock bitmap is the
// 1 by 1 monochrome bitmap that every new memory context holds.
HGDIOBJ stockObject(int index);
HBITMAP stockBitmap();

// Selects an object into a context (no checks of kind); returns the previous handle.
HGDIOBJ selectInto(DeviceContext& dc, HGDIOBJ handle, const std::shared_ptr<GdiObject>& object);
// Releases everything a context holds, before it is removed.
void deselectAll(DeviceContext& dc);

// The system font description (stock SYSTEM_FONT).
const LOGFONTW& systemLogFont();

}  // namespace platform::gdi
