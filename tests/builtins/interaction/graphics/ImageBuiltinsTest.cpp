/*
 * Checks the image builtins from file to pixel: pictures are copied into the device root or
 * written by the builtins themselves, loaded to a handle or drawn straight from the file, and then
 * read back from the window and the backing bitmap. Handles come from imgload, pass through the
 * drawing calls and end with imgfree, after which drawing with them gives -1. Expected positions
 * follow from the sizes of the pictures, and expected colours are those the 16-bit screen can
 * hold. The save test also closes the loop by drawing its own file again.
 */
#include <fstream>
#include <iterator>

#include "platform/gdi/Bitmap.h"
#include "tests/builtins/interaction/graphics/GraphicsHarness.h"

namespace graphics_test {
namespace {

// Adds picture files to the graphics fixture; the window, backing and device root come from its
// SetUp.
class ImageBuiltinsTest : public GraphicsTest {
 public:
  // A picture of the decoder tests placed in the device root.
  void install(const std::string& name) {
    // copy_file throws if the target already exists, so a test can install each name only once.
    std::filesystem::copy_file(std::string(IMAGE_DIR) + "/" + name, base / "device" / name);
  }
  std::vector<uint8_t> deviceFile(const std::string& name) {
    std::ifstream in(base / "device" / name, std::ios::binary);
    // Stream buffer iterators take the bytes as they are, without skipping whitespace. A missing
    // file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A bitmap drawn by the applet's own builtins: w by h of one colour with a dot.
  int32_t loaded(const std::u16string& file) { return callInt("imgload", {S(file), I(0), I(0), I(0)}); }
};

constexpr COLORREF kRed = RGB(0xF8, 0, 0), kGreen = RGB(0, 0xFC, 0), kBlue = RGB(0, 0, 0xF8);

TEST_F(ImageBuiltinsTest, ImagesOfEveryFormatLoadAndDrawOnBothTargets) {
  for (const char* name : {"pal8.bmp", "filters.png", "baseline.jpg", "animated.gif"}) install(name);
  const int32_t bmp = loaded(u"\\pal8.bmp");
  ASSERT_NE(bmp, 0);
  // After the handle come the target position, the size, the source position and the raster index.
  // Index 0 copies the source.
  EXPECT_EQ(callInt("imgdraw", {I(bmp), I(10), I(20), I(6), I(4), I(0), I(0), I(0)}), 0);
  EXPECT_EQ(shown(10, 20), kRed);
  EXPECT_EQ(shown(11, 20), kGreen);
  EXPECT_EQ(mirrored(12, 20), kBlue);
  // The picture is 6 wide and starts at 10, so 16 is the first column outside it.
  EXPECT_EQ(shown(16, 20), kWhite);
  // A part of it, from a source position.
  EXPECT_EQ(callInt("imgdraw", {I(bmp), I(50), I(50), I(2), I(1), I(1), I(0), I(0)}), 0);
  // The source starts at column 1, so the picture's green second pixel lands on the first target
  // column.
  EXPECT_EQ(shown(50, 50), kGreen);
  EXPECT_EQ(shown(52, 50), kWhite);

  const int32_t png = loaded(u"\\filters.png"), jpeg = loaded(u"\\baseline.jpg"), gif = loaded(u"\\animated.gif");
  EXPECT_NE(png, 0);
  EXPECT_NE(jpeg, 0);
  EXPECT_NE(gif, 0);
  EXPECT_EQ(callInt("imgdraw", {I(gif), I(100), I(100), I(4), I(4), I(0), I(0), I(0)}), 0);
  // The far corner of the 4 by 4 frame placed at 100.
  EXPECT_EQ(shown(103, 103), kRed);
  for (int32_t h : {bmp, png, jpeg, gif}) call("imgfree", {I(h)});
  EXPECT_EQ(callInt("imgdraw", {I(bmp), I(0), I(0), I(6), I(4), I(0), I(0), I(0)}), -1);  // freed

  // A scale and maximum sizes go to the decoder.
  const int32_t big = callInt("imgload", {S(u"\\pal8.bmp"), I(300), I(0), I(0)});
  EXPECT_EQ(callInt("imgdraw", {I(big), I(0), I(200), I(30), I(30), I(0), I(0), I(0)}), 0);
  // A scale of 300 percent turns 6 by 4 into 18 by 12. The 30 by 30 asked for above is larger than
  // the picture, and nothing is inked beyond the picture's own size.
  EXPECT_EQ(inked(0, 195, 60, 240), (platform::RECT{0, 200, 18, 212}));
  call("imgfree", {I(big)});
}

TEST_F(ImageBuiltinsTest, FailuresGiveZeroOrMinusOneAndDrawNothing) {
  // The name says PNG but the content is three letters, so the file is found and decoding is what
  // fails.
  files->writeWholeFile(u"\\text.png", std::vector<uint8_t>{'n', 'o', 't'});
  EXPECT_EQ(loaded(u"\\missing.png"), 0);
  EXPECT_EQ(loaded(u"\\text.png"), 0);
  EXPECT_EQ(callInt("gimagefile", {S(u"\\missing.png"), I(0), I(0), I(0), I(0), I(0), I(0)}), 0);
  call("gbitmapfile", {S(u"\\text.png"), I(0), I(0)});
  // Neither a zero handle nor one that was not handed out may disturb anything; the load that
  // follows still has to work.
  call("imgfree", {I(0)});
  call("imgfree", {I(12345)});
  install("pal8.bmp");
  const int32_t h = loaded(u"\\pal8.bmp");
  // The raster table has indexes 0 to 15, so these are the nearest values outside it on either
  // side. The handle is valid, which leaves the index as the cause of the -1.
  for (int index : {16, -1}) {
    EXPECT_EQ(callInt("imgdraw", {I(h), I(0), I(0), I(6), I(4), I(0), I(0), I(index)}), -1);
    EXPECT_EQ(callInt("imgstretch", {I(h), I(0), I(0), I(6), I(4), I(0), I(0), I(6), I(4), I(index)}), -1);
  }
  for (const char* name : {"imgdraw", "imgstretch", "imgtransparent"}) {
    // The fourth letter tells the builtins apart and picks the argument count each one needs: 8
    // for imgdraw, 10 for imgstretch, 6 for imgtransparent. With all arguments zero, the handle is
    // zero too.
    std::vector<vm::Value> args(name[3] == 'd' ? 8 : name[3] == 's' ? 10 : 6, I(0));
    EXPECT_EQ(callInt(name, args), -1) << name;
  }
  // A raster index outside the table draws nothing from a bitmap file.
  call("gbitmapfilerop", {S(u"\\pal8.bmp"), I(0), I(0), I(99)});
  // Scans the whole screen, so it covers every failed draw above and not only the last one.
  EXPECT_EQ(inked(0, 0, 240, 320).left, INT32_MAX);
  call("imgfree", {I(h)});
}

TEST_F(ImageBuiltinsTest, EachRasterIndexCombinesSourceDestinationAndBrush) {
  // Source red, destination green-blue; the brush is the window context's own (white).
  install("pal8.bmp");
  const int32_t h = loaded(u"\\pal8.bmp");
  // Each code is a truth table of eight bits. The bit to read is found from brush, source and
  // destination as 4, 2 and 1. 0xCC has bits 2, 3, 6 and 7 set, exactly those where the source bit
  // is 1, so it is a plain copy.
  const platform::DWORD codes[16] = {0xCC, 0x88, 0x66, 0xEE, 0x44, 0x33, 0x11, 0xC0,
                                     0xBB, 0xF0, 0xFB, 0x5A, 0x55, 0x00, 0xFF, 0x00};
  // Never drawn on; it only converts between colours and 16-bit pixel values.
  gdi::Bitmap screen(1, 1, 16);
  const uint32_t s = screen.toRaw(RGB(255, 0, 0)), d = screen.toRaw(RGB(0, 255, 255)), p = screen.toRaw(0xFFFFFF);
  call("gbrush", {I(0), I(255), I(255)});
  call("gpen", {I(5), I(1), I(0), I(0), I(0)});
  for (int index = 0; index < 16; ++index) {
    // Each round changes the destination, so it is painted again first. Without a pen the fill
    // stops one short, covering pixels 0 and 1 each way, which still includes the one tested.
    call("grect", {I(0), I(0), I(3), I(3)});
    ASSERT_EQ(callInt("imgdraw", {I(h), I(0), I(0), I(1), I(1), I(0), I(0), I(index)}), 0);
    uint32_t expected = 0;
    for (int bit = 0; bit < 16; ++bit) {
      // For a bit set in red but not in the destination this is 4 + 2 + 0 = 6. Bit 6 of 0xCC is 1,
      // so index 0 keeps it; a bit set only in the destination gives 5, where 0xCC has 0.
      const int at = ((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1);
      expected |= ((codes[index] >> at) & 1) << bit;
    }
    EXPECT_EQ(shown(0, 0), screen.toColor(expected)) << "index " << index;
    EXPECT_EQ(mirrored(0, 0), screen.toColor(expected)) << "index " << index;
  }
  call("imgfree", {I(h)});
}

TEST_F(ImageBuiltinsTest, StretchDoublesAPicture) {
  install("pal8.bmp");
  const int32_t h = loaded(u"\\pal8.bmp");
  // From 6 by 4 to 12 by 8, each source pixel becomes a block of 2 by 2. The green pixel at source
  // column 1 therefore covers columns 22 and 23, and the blue one at source row 1 begins at row
  // 22.
  EXPECT_EQ(callInt("imgstretch", {I(h), I(20), I(20), I(12), I(8), I(0), I(0), I(6), I(4), I(0)}), 0);
  EXPECT_EQ(shown(20, 20), kRed);
  EXPECT_EQ(shown(21, 21), kRed);
  EXPECT_EQ(shown(22, 20), kGreen);
  EXPECT_EQ(mirrored(23, 21), kGreen);
  EXPECT_EQ(shown(20, 22), kBlue);
  EXPECT_EQ(inked(15, 15, 40, 40), (platform::RECT{20, 20, 32, 28}));
  call("imgfree", {I(h)});
}

TEST_F(ImageBuiltinsTest, TransparentDrawingLeavesKeyPixelsAsTheScreenWasOnBothTargets) {
  // animated.gif's first frame: red, with its transparent corner white; white is the key.
  install("animated.gif");
  const int32_t h = loaded(u"\\animated.gif");
  ASSERT_NE(h, 0);
  // Behind it: a black square, in the window and the backing.
  call("gbrush", {I(0), I(0), I(0)});
  call("grect", {I(10), I(10), I(20), I(20)});
  EXPECT_EQ(callInt("imgtransparent", {I(h), I(10), I(10), I(255), I(255), I(255)}), 0);
  for (auto probe : {&GraphicsTest::shown, &GraphicsTest::mirrored}) {
    EXPECT_EQ((this->*probe)(10, 10), 0u);   // the key corner: still black
    EXPECT_EQ((this->*probe)(11, 10), kRed);
    EXPECT_EQ((this->*probe)(13, 13), kRed);
    EXPECT_EQ((this->*probe)(14, 14), 0u);   // past the picture
  }
  // Without mirroring the backing keeps what it had.
  call("backingoff");
  // gclear whitens the backing even with mirroring off, so any red found there below would come
  // from the transparent draw.
  call("gclear");
  EXPECT_EQ(callInt("imgtransparent", {I(h), I(50), I(50), I(255), I(255), I(255)}), 0);
  EXPECT_EQ(shown(50, 50), kWhite);
  EXPECT_EQ(shown(51, 50), kRed);
  EXPECT_EQ(mirrored(51, 50), kWhite);
  call("imgfree", {I(h)});
}

TEST_F(ImageBuiltinsTest, SavedScreenIsABitmapFileWithTheScreensMasksAndReadsBackIdentical) {
  call("gbrush", {I(255), I(128), I(0)});
  call("gellipse", {I(10), I(10), I(200), I(300)});
  call("gtextcolor", {I(0), I(0), I(255)});
  call("gtext", {I(30), I(150), S(u"Saved")});
  // Row by row, so pixel (x, y) is at y * 240 + x.
  std::vector<COLORREF> before;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 240; ++x) before.push_back(shown(x, y));

  call("gsavebitmap", {I(0), I(0), I(240), I(320), S(u"\\shot.bmp")});
  std::vector<uint8_t> file = deviceFile("shot.bmp");
  // 14 bytes of file header, 40 of info header and 12 of masks, then the pixels. A row is 240 * 2
  // = 480 bytes, already a multiple of four, so there is no padding: 66 + 153600 = 153666 bytes.
  ASSERT_EQ(file.size(), size_t(14 + 52 + 480 * 320));
  // Reads a little-endian number byte by byte. The top byte is made unsigned first because
  // shifting it by 24 as an int could reach the sign bit.
  auto u32 = [&](size_t at) { return uint32_t(file[at]) | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24; };
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(u32(2), file.size());
  EXPECT_EQ(u32(6), 0u);
  EXPECT_EQ(u32(10), 14u + 52);
  // The info header counts only its own 40 bytes; the three masks follow it at 14 + 40 = 54.
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 240u);
  EXPECT_EQ(u32(22), 320u);  // positive: bottom-up
  EXPECT_EQ(file[28], 16);
  EXPECT_EQ(u32(30), 3u);  // masks
  EXPECT_EQ(u32(34), 480u * 320);
  // Five bits for red, six for green and five for blue, matching the screen's pixels so that
  // saving loses nothing.
  EXPECT_EQ(u32(54), 0xF800u);
  EXPECT_EQ(u32(58), 0x07E0u);
  EXPECT_EQ(u32(62), 0x001Fu);

  // Wiped first, so that the match below can only come from the file.
  call("gclear");
  call("gbitmapfile", {S(u"\\shot.bmp"), I(0), I(0)});
  std::vector<COLORREF> after;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 240; ++x) after.push_back(shown(x, y));
  EXPECT_TRUE(before == after);
  EXPECT_EQ(mirrored(100, 150), before[150 * 240 + 100]);

  // Sizes that make no bitmap write no file.
  call("gsavebitmap", {I(0), I(0), I(0), I(10), S(u"\\none.bmp")});
  // The width of 0 must be caught before the file is created, or an empty one would be left here.
  EXPECT_FALSE(std::filesystem::exists(base / "device" / "none.bmp"));
}

TEST_F(ImageBuiltinsTest, ImageFilesDrawWholeWithARasterIndex) {
  install("pal8.bmp");
  install("filters.png");
  call("gbitmapfilerop", {S(u"\\pal8.bmp"), I(0), I(0), I(12)});  // DSTINVERT: white turns black
  // The operation ignores the picture's colours, but its 6 by 4 size still sets the area that is
  // inverted.
  EXPECT_EQ(inked(0, 0, 20, 20), (platform::RECT{0, 0, 6, 4}));
  EXPECT_EQ(shown(0, 0), 0u);
  EXPECT_EQ(callInt("gimagefile", {S(u"\\filters.png"), I(30), I(30), I(0), I(0), I(0), I(0)}), 0);
  EXPECT_EQ(inked(25, 25, 60, 60), (platform::RECT{30, 30, 37, 40}));
  EXPECT_EQ(callInt("gimagefile", {S(u"\\filters.png"), I(100), I(100), I(200), I(0), I(0), I(0)}), 0);
  // Unscaled, the picture covered 7 by 10; at 200 percent it covers 14 by 20.
  EXPECT_EQ(inked(95, 95, 140, 140), (platform::RECT{100, 100, 114, 120}));
}

}  // namespace
}  // namespace graphics_test
