#include "platform/gdi/GdiObjects.h"

#include <array>

namespace platform::gdi {

namespace {

constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kMaxSlots = kIndexMask - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;

struct Slot {
  uint32_t generation = 1;
  std::shared_ptr<GdiObject> object;
};

struct Table {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  std::array<HGDIOBJ, 16> stock{};
  HBITMAP stockBitmap = 0;
  bool stockMade = false;
};

Table& table() {
  static Table t;
  return t;
}

HGDIOBJ makeStock(std::shared_ptr<GdiObject> object) {
  object->stock = true;
  return addObject(std::move(object));
}

void makeStockObjects(Table& t) {
  t.stockMade = true;
  auto brush = [](COLORREF c, UINT style = BS_SOLID) {
    return makeStock(std::make_shared<BrushObject>(LOGBRUSH{style, c, 0}));
  };
  auto pen = [](COLORREF c, UINT style = PS_SOLID) {
    return makeStock(std::make_shared<PenObject>(LOGPEN{style, {1, 0}, c}));
  };
  t.stock[WHITE_BRUSH] = brush(0xFFFFFF);
  t.stock[LTGRAY_BRUSH] = brush(0xC0C0C0);
  t.stock[GRAY_BRUSH] = brush(0x808080);
  t.stock[DKGRAY_BRUSH] = brush(0x404040);
  t.stock[BLACK_BRUSH] = brush(0);
  t.stock[NULL_BRUSH] = brush(0, BS_NULL);
  t.stock[WHITE_PEN] = pen(0xFFFFFF);
  t.stock[BLACK_PEN] = pen(0);
  t.stock[NULL_PEN] = pen(0, PS_NULL);
  t.stock[SYSTEM_FONT] = makeStock(std::make_shared<FontObject>(systemLogFont()));
  t.stockBitmap = makeStock(std::make_shared<BitmapObject>(Bitmap::create(1, 1, 1)));
}

Table& stockTable() {
  Table& t = table();
  if (!t.stockMade) makeStockObjects(t);
  return t;
}

}  // namespace

std::mutex& gdiMutex() {
  static std::mutex m;
  return m;
}

const LOGFONTW& systemLogFont() {
  // DejaVu Sans with a 13-pixel cell (about 11 pixels to the em), which reads like the
  // device's system font on a 240 by 320 screen.
  static const LOGFONTW font = [] {
    LOGFONTW f;
    f.lfHeight = 13;
    f.lfWeight = FW_NORMAL;
    const char16_t name[] = u"DejaVu Sans";
    for (size_t i = 0; i < sizeof name / sizeof name[0]; ++i) f.lfFaceName[i] = name[i];
    return f;
  }();
  return font;
}

HGDIOBJ addObject(std::shared_ptr<GdiObject> object) {
  Table& t = table();
  uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    if (t.slots.size() >= kMaxSlots) return 0;
    index = uint32_t(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& slot = t.slots[index];
  slot.object = std::move(object);
  return (slot.generation << kIndexBits) | (index + 1);
}

std::shared_ptr<GdiObject> findObject(HGDIOBJ handle) {
  Table& t = table();
  uint32_t index = (handle & kIndexMask);
  if (index == 0 || index > t.slots.size()) return nullptr;
  const Slot& slot = t.slots[index - 1];
  if (slot.generation != (handle >> kIndexBits)) return nullptr;
  return slot.object;
}

void removeObject(HGDIOBJ handle) {
  Table& t = table();
  if (!findObject(handle)) return;
  uint32_t index = (handle & kIndexMask) - 1;
  Slot& slot = t.slots[index];
  slot.object.reset();
  slot.generation = (slot.generation & kGenerationMask) + 1;
  if (slot.generation > kGenerationMask) slot.generation = 1;
  t.freeSlots.push_back(index);
}

HGDIOBJ stockObject(int index) {
  if (index < 0 || index >= int(stockTable().stock.size())) return 0;
  return stockTable().stock[size_t(index)];
}

HBITMAP stockBitmap() { return stockTable().stockBitmap; }

HGDIOBJ selectInto(DeviceContext& dc, HGDIOBJ handle, const std::shared_ptr<GdiObject>& object) {
  auto swap = [&](HGDIOBJ& slot, auto& data) {
    using T = typename std::decay_t<decltype(data)>::element_type;
    HGDIOBJ previous = slot;
    if (data) --data->selectCount;
    data = std::static_pointer_cast<T>(object);
    ++data->selectCount;
    slot = handle;
    return previous;
  };
  switch (object->kind) {
    case GdiKind::Pen: return swap(dc.pen, dc.penData);
    case GdiKind::Brush: return swap(dc.brush, dc.brushData);
    case GdiKind::Font: return swap(dc.font, dc.fontData);
    case GdiKind::Bitmap: {
      HGDIOBJ previous = swap(dc.bitmap, dc.bitmapData);
      dc.target = dc.bitmapData->bits;
      return previous;
    }
    case GdiKind::DC: break;
  }
  return 0;
}

void deselectAll(DeviceContext& dc) {
  auto drop = [](auto& data) {
    if (data) --data->selectCount;
    data.reset();
  };
  drop(dc.penData);
  drop(dc.brushData);
  drop(dc.fontData);
  drop(dc.bitmapData);
  dc.pen = dc.brush = dc.font = dc.bitmap = 0;
}

}  // namespace platform::gdi
