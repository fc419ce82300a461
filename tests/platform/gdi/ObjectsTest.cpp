/*
 * Checks the life of GDI handles: creation, selection into a context, description through
 * GetObjectW, and deletion. The tests rest on one rule: an object that is selected cannot be
 * deleted, so a test either puts the previous object back or deletes the context first. Handles
 * that are stale, of the wrong kind or made up must be answered with 0 or false. The later tests
 * cover stock objects, font names and the formats of compatible bitmaps.
 */
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "platform/gdi/WindowDC.h"

namespace platform::gdi::test {
namespace {

TEST(Objects, SelectObjectReturnsThePreviousObjectOfThatKind) {
  HDC dc = CreateCompatibleDC(0);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // A new memory context starts with the stock black pen and white brush, so these are what the
  // first selections return.
  EXPECT_EQ(SelectObject(dc, red), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, blue), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), red);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), blue);
  // The pen was already replaced above; the brush has to leave the context too, or its
  // DeleteObject below would fail.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_TRUE(DeleteObject(blue));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(Objects, StaleAndWrongHandlesAreRefused) {
  HDC dc = CreateCompatibleDC(0);
  HBRUSH brush = CreateSolidBrush(0);
  ASSERT_TRUE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(dc, brush), 0u);
  // A null buffer with a live handle asks for the object's size, so the 0 here comes from the
  // handle being refused.
  EXPECT_EQ(GetObjectW(brush, sizeof(LOGBRUSH), nullptr), 0);
  EXPECT_FALSE(DeleteObject(brush));
  HBRUSH reused = CreateSolidBrush(0);
  EXPECT_NE(reused, brush);  // the slot may be reused, the handle is not
  EXPECT_EQ(SelectObject(dc, 0), 0u);
  EXPECT_EQ(SelectObject(dc, 0x7FFFFFFF), 0u);
  EXPECT_EQ(SelectObject(dc, dc), 0u);   // a context is not selectable
  EXPECT_FALSE(DeleteObject(dc));        // and is deleted with DeleteDC
  // Here the stale brush stands in the place of the context, with a live object beside it.
  EXPECT_EQ(SelectObject(brush, reused), 0u);
  DeleteObject(reused);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  // SetBkMode returns the previous mode, which is never 0 for a live context, so 0 means failure.
  EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
}

TEST(Objects, ABrushInAFreedSlotHasANewHandleAndOtherKindsValuesAreNoObjects) {
  HBRUSH first = CreateSolidBrush(0);
  std::vector<HBRUSH> earlier{first};
  DeleteObject(first);
  // The brush is deleted at the end of each round, so the next one can land in the same slot. Its
  // handle must still differ from all earlier ones, and the first handle must stay dead however
  // often the slot is filled.
  for (int i = 0; i < 20; ++i) {
    HBRUSH b = CreateSolidBrush(RGB(i, 0, 0));
    for (HBRUSH old : earlier) EXPECT_NE(b, old);
    EXPECT_EQ(GetObjectType(first), 0u);
    earlier.push_back(b);
    DeleteObject(b);
  }
  // The same slot number under the tags of windows, menus and message parameters,
  // and a small file handle.
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  // The low 16 bits of a handle are taken as its slot, the rest as its tag. The pen stays alive
  // during the loop, so the slot is occupied and only the tag can cause the refusal.
  uint32_t slot = pen & 0xFFFF;
  for (uint32_t other : {0x10000000 | slot, 0x30000000 | slot, 0x70000000 | slot, slot}) {
    EXPECT_EQ(GetObjectType(other), 0u) << std::hex << other;
    EXPECT_FALSE(DeleteObject(other)) << std::hex << other;
  }
  EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
  DeleteObject(pen);
}

TEST(Objects, SelectedObjectsCannotBeDeleted) {
  HDC dc = CreateCompatibleDC(0);
  HPEN pen = CreatePen(PS_SOLID, 2, 0);
  SelectObject(dc, pen);
  EXPECT_FALSE(DeleteObject(pen));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  // Deleting a context releases what it held.
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 16, nullptr);
  SelectObject(dc, bitmap);
  // The bitmap is still selected at this point. Deleting the context must let go of it, or the
  // DeleteObject that follows would fail.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Objects, BitmapLivesInOneContextAtATime) {
  HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 16, nullptr);
  EXPECT_NE(SelectObject(a, bitmap), 0u);
  // The bitmap is still held by the first context, so the second must refuse it. The screen's
  // context takes no bitmap at all.
  EXPECT_EQ(SelectObject(b, bitmap), 0u);
  HDC screen = GetDC(0);
  EXPECT_EQ(SelectObject(screen, bitmap), 0u);
  ReleaseDC(0, screen);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(bitmap);
}

TEST(Objects, StockObjectsDescribeThemselvesAndSurviveDeletion) {
  LOGBRUSH brush;
  ASSERT_EQ(GetObjectW(GetStockObject(WHITE_BRUSH), sizeof brush, &brush), int(sizeof brush));
  EXPECT_EQ(brush.lbColor, 0xFFFFFFu);
  // Deleting a stock object reports success but does nothing; the handle still has its type
  // afterwards.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);

  LOGPEN pen;
  GetObjectW(GetStockObject(NULL_PEN), sizeof pen, &pen);
  EXPECT_EQ(pen.lopnStyle, UINT(PS_NULL));

  // With a null buffer the call returns the size needed. LOGFONTW takes 92 bytes: five 4-byte
  // fields, eight single bytes and 32 two-byte characters, 20 + 8 + 64.
  EXPECT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), 0, nullptr), 92);
  LOGFONTW font;
  ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font), 92);
  EXPECT_EQ(font.lfHeight, 13);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");
  EXPECT_EQ(GetStockObject(99), 0u);
}

TEST(Objects, FontFaceNameIsCutTo31Characters) {
  LOGFONTW in;
  // All 32 characters are filled, leaving no terminator. The stored name must give up its last
  // place to one, which leaves 31.
  for (auto& c : in.lfFaceName) c = u'a';
  HFONT font = CreateFontIndirectW(&in);
  LOGFONTW out;
  GetObjectW(font, sizeof out, &out);
  EXPECT_EQ(std::u16string(out.lfFaceName).size(), 31u);
  DeleteObject(font);
}

TEST(Objects, CompatibleBitmapsTakeTheContextsFormat) {
  HDC screen = GetDC(0);
  HDC mem = CreateCompatibleDC(screen);
  BITMAP info;
  HBITMAP mono = CreateCompatibleBitmap(mem, 8, 8);  // the memory context holds a 1-bit bitmap
  GetObjectW(mono, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  HBITMAP colour = CreateCompatibleBitmap(screen, 10, 3);
  GetObjectW(colour, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 16);
  EXPECT_EQ(info.bmWidth, 10);
  // Ten pixels of two bytes make 20, already a multiple of four, so this row needs no padding.
  EXPECT_EQ(info.bmWidthBytes, 20);
  EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 10), 0u);
  EXPECT_EQ(CreateCompatibleBitmap(screen, -5, 10), 0u);
  // 100000 by 100000 is 10^10 pixels, more than a 32-bit size can hold; the call must fail and not
  // wrap round to a small allocation.
  EXPECT_EQ(CreateCompatibleBitmap(screen, 100000, 100000), 0u);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 7, nullptr), 0u);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(mem);
  EXPECT_FALSE(DeleteDC(screen));  // window contexts are released, not deleted
  EXPECT_TRUE(ReleaseDC(0, screen));
}

}  // namespace
}  // namespace platform::gdi::test
