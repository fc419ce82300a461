// The SCROLLBAR control: range and position messages, and what taps and drags tell
// the parent, against tables of the expected sequence.
#include "tests/platform/ui/controls/ControlTestSupport.h"

#include "platform/ui/controls/ScrollBarModel.h"

#include <cstdint>

namespace uitest {
namespace {

using controls::ScrollBarModel;

// The code sits in the low word of wParam and the position in the high word, as the parent
// receives them.
Seen scroll(UINT msg, WORD code, WORD pos = 0) { return {Seen::parent, msg, WPARAM(MAKELONG(code, pos))}; }

TEST(ScrollBarModel, PositionsStayWithinTheRangeLessAPage) {
  ScrollBarModel m;
  // setRange and setPos return the position held before the call: setPos(50) gives 0 and leaves
  // 10, the end of the range.
  EXPECT_EQ(m.setRange(0, 10), 0);
  EXPECT_EQ(m.setPos(50), 0);
  EXPECT_EQ(m.pos(), 10);
  SCROLLINFO info;
  info.fMask = SIF_PAGE;
  info.nPage = 4;
  // Unlike the two setters above, setInfo returns the position after clamping: 7, not the earlier
  // 10.
  EXPECT_EQ(m.setInfo(info), 7);  // 10 - (4 - 1)
  // The old 7 comes back, then the position moves to 5, the one value left. The end reads back as
  // 5 too, not as the 2 passed in.
  EXPECT_EQ(m.setRange(5, 2), 7);  // an upside-down range is empty
  EXPECT_EQ(m.pos(), 5);
  info.fMask = SIF_ALL;
  m.getInfo(info);
  EXPECT_EQ(info.nMin, 5);
  EXPECT_EQ(info.nMax, 5);
}

TEST(ScrollBarModel, TheWholeIntRangeWorks) {
  ScrollBarModel m;
  // The ends lie 2^32 - 1 apart, so a difference taken in a plain 32-bit int would overflow.
  m.setRange(INT32_MIN, INT32_MAX);
  SCROLLINFO info;
  info.fMask = SIF_PAGE | SIF_POS;
  info.nPage = 0xFFFFFFFF;
  info.nPos = INT32_MAX;
  m.setInfo(info);
  EXPECT_EQ(m.page(), INT32_MAX);
  EXPECT_EQ(m.maxPos(), 1);  // INT32_MAX - (INT32_MAX - 1)
  EXPECT_EQ(m.pos(), 1);
  // fMask and nPos still stand from above, so this asks for INT32_MAX again, and without a page
  // the whole range can be reached.
  info.nPage = 0;
  m.setInfo(info);
  EXPECT_EQ(m.pos(), INT32_MAX);
  EXPECT_EQ(m.layout(100, 10).thumbStart, 84);
  EXPECT_EQ(m.posAt(INT32_MIN, 100, 10), INT32_MIN);
  EXPECT_EQ(m.posAt(INT32_MAX, 100, 10), INT32_MAX);
}

TEST(ScrollBarModel, GeometryPlacesTheThumbByThePosition) {
  ScrollBarModel m;
  m.setRange(0, 100);
  // 100 long, 10 thick: arrows of 10, a track of 80, a thumb of 6 (no page).
  EXPECT_EQ(m.partAt(5, 100, 10), ScrollBarModel::Part::lineUp);
  EXPECT_EQ(m.partAt(95, 100, 10), ScrollBarModel::Part::lineDown);
  EXPECT_EQ(m.partAt(12, 100, 10), ScrollBarModel::Part::thumb);
  EXPECT_EQ(m.partAt(50, 100, 10), ScrollBarModel::Part::pageDown);
  m.setPos(100);
  // The thumb can travel 80 - 6 = 74, so at the last position it starts at 10 + 74 = 84.
  EXPECT_EQ(m.layout(100, 10).thumbStart, 84);
  EXPECT_EQ(m.partAt(50, 100, 10), ScrollBarModel::Part::pageUp);
  EXPECT_EQ(m.posAt(10, 100, 10), 0);
  // posAt takes the place where the thumb starts: 47 is 37 past the arrow, half of the 74 it can
  // travel, hence 50.
  EXPECT_EQ(m.posAt(47, 100, 10), 50);
  EXPECT_EQ(m.posAt(500, 100, 10), 100);
}

TEST_F(ControlTest, ScrollBarTapsTellTheParentAndLeaveThePositionToIt) {
  HWND bar = make(u"SCROLLBAR", SBS_HORZ, 10, 10, 100, 10, 40);
  EXPECT_EQ(SendMessageW(bar, SBM_SETRANGE, 0, 100), 0);
  EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 50, 1), 0);
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 50);
  take();
  tap(bar, 5, 5);   // left arrow
  tap(bar, 95, 5);  // right arrow
  // At position 50 the thumb starts at 47, so 15 and 85 hit the track on either side of it.
  tap(bar, 15, 5);  // the track left of the thumb
  tap(bar, 85, 5);  // and right of it
  EXPECT_EQ(take(), (std::vector<Seen>{scroll(WM_HSCROLL, SB_LINELEFT), scroll(WM_HSCROLL, SB_ENDSCROLL),
                                       scroll(WM_HSCROLL, SB_LINERIGHT), scroll(WM_HSCROLL, SB_ENDSCROLL),
                                       scroll(WM_HSCROLL, SB_PAGELEFT), scroll(WM_HSCROLL, SB_ENDSCROLL),
                                       scroll(WM_HSCROLL, SB_PAGERIGHT), scroll(WM_HSCROLL, SB_ENDSCROLL)}));
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 50);
}

TEST_F(ControlTest, DraggingTheThumbTracksThenSetsThePosition) {
  HWND bar = make(u"SCROLLBAR", SBS_VERT, 10, 10, 10, 100, 41);
  SendMessageW(bar, SBM_SETRANGE, 0, 100);
  take();
  // The thumb starts at 10, so it is held 2 in from its edge. With the pointer at 49 it starts at
  // 47, which maps to position 50.
  down(bar, 5, 12);   // the thumb at the top of the track
  move(bar, 5, 49);   // half way
  move(bar, 5, 49);   // no move: nothing new
  move(bar, 5, 300);  // past the end
  up(bar, 5, 300);
  EXPECT_EQ(take(), (std::vector<Seen>{scroll(WM_VSCROLL, SB_THUMBTRACK, 50), scroll(WM_VSCROLL, SB_THUMBTRACK, 100),
                                       scroll(WM_VSCROLL, SB_THUMBPOSITION, 100), scroll(WM_VSCROLL, SB_ENDSCROLL)}));
  SCROLLINFO info;
  info.fMask = SIF_TRACKPOS | SIF_POS;
  PointerParam p(&info);
  EXPECT_EQ(SendMessageW(bar, SBM_GETSCROLLINFO, 0, p.value()), 1);
  EXPECT_EQ(info.nTrackPos, 100);
  // Letting go reports SB_THUMBPOSITION but leaves the stored position at 0; the 100 shows up as
  // the track position.
  EXPECT_EQ(info.nPos, 0);
  SCROLLINFO wrong;
  wrong.cbSize = 3;
  PointerParam w(&wrong);
  EXPECT_EQ(SendMessageW(bar, SBM_GETSCROLLINFO, 0, w.value()), 0);
  // Keys of its own direction only.
  SendMessageW(bar, WM_KEYDOWN, VK_LEFT, 0);
  // The press sends the line message and the release sends SB_ENDSCROLL.
  SendMessageW(bar, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(bar, WM_KEYUP, VK_DOWN, 0);
  EXPECT_EQ(take(), (std::vector<Seen>{scroll(WM_VSCROLL, SB_LINEDOWN), scroll(WM_VSCROLL, SB_ENDSCROLL)}));
}

TEST_F(ControlTest, StaticNotifiesOnlyWithItsStyleAndKeepsItsImages) {
  HWND loud = make(u"STATIC", SS_NOTIFY, 10, 10, 60, 20, 50, u"Hello");
  HWND quiet = make(u"STATIC", SS_LEFT, 10, 40, 60, 20, 51, u"Quiet");
  take();
  tap(loud, 5, 5);
  tap(quiet, 5, 5);
  SendMessageW(loud, WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_EQ(take(), (std::vector<Seen>{command(50, STN_CLICKED), command(50, STN_DBLCLK)}));
  EXPECT_EQ(SendMessageW(loud, STM_SETIMAGE, IMAGE_BITMAP, 1234), 0);
  EXPECT_EQ(SendMessageW(loud, STM_SETIMAGE, IMAGE_BITMAP, 99), 1234);
  EXPECT_EQ(SendMessageW(loud, STM_GETIMAGE, IMAGE_BITMAP, 0), 99);
  // Bitmap 99 is still set, yet 0 comes back, because icons are kept apart from bitmaps. The icon
  // handle goes in wParam, where STM_SETIMAGE takes its handle in lParam.
  EXPECT_EQ(SendMessageW(loud, STM_SETICON, 32515, 0), 0);
  EXPECT_EQ(SendMessageW(loud, STM_GETICON, 0, 0), 32515);
  EXPECT_EQ(SendMessageW(loud, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  EXPECT_EQ(windowText(loud), u"Hello");
}

}  // namespace
}  // namespace uitest
