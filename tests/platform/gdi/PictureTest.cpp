// Real picture files (tests/platform/gdi/images, made by make_images.py) decode to
// the pixels they were made with; damaged ones fail cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/image/ImageDecoder.h"
#include "platform/gdi/image/Picture.h"

namespace platform::gdi::test {
namespace {

// Reads a whole file from the image directory. A missing file is reported by EXPECT, since ASSERT
// cannot be used in a function that returns a value; the caller then goes on with an empty vector.
std::vector<uint8_t> bytesOf(const std::string& name) {
  std::ifstream in(std::string(IMAGE_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The four-colour picture of the bitmap files, 6 by 4.
COLORREF fourColours(int x, int y) {
  // Colours advance by one per column and by two per row, so row 1 starts with blue. Pixel (5, 3)
  // gives (5 + 6) % 4 = 3, white. Neighbours always differ, so a shifted or flipped row shows up.
  static const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  return colours[(x + 2 * y) % 4];
}

// What the 5-bit channels of 16-bit files keep of it.
COLORREF in555(COLORREF c) { return c & 0xF8F8F8; }
// Green is the middle byte of a COLORREF and has six bits in this format, hence FC there and F8
// for red and blue.
COLORREF in565(COLORREF c) { return c & 0xF8FCF8; }

TEST(Pictures, BitmapFilesOfEveryDepthDecodeToTheirPixels) {
  struct Case {
    const char* file;
    int bpp;
    COLORREF (*expected)(int, int);
  } cases[] = {
      {"mono1.bmp", 1, [](int x, int y) { return (x + y) % 2 ? COLORREF(0xFFFFFF) : COLORREF(0); }},
      {"pal2.bmp", 2, fourColours},
      {"pal4.bmp", 4, fourColours},
      {"pal8.bmp", 8, fourColours},
      {"core8.bmp", 8, fourColours},
      {"topdown8.bmp", 8, fourColours},
      {"rle8.bmp", 8, fourColours},
      {"rle4.bmp", 4, fourColours},
      {"rgb16.bmp", 16, [](int x, int y) { return in555(fourColours(x, y)); }},
      {"bitfields16.bmp", 16, [](int x, int y) { return in565(fourColours(x, y)); }},
      {"v4bitfields16.bmp", 16, [](int x, int y) { return in565(fourColours(x, y)); }},
      {"rgb24.bmp", 24, fourColours},
      {"rgb32.bmp", 32, fourColours},
      {"bitfields32.bmp", 32, fourColours},
  };
  // Each file is decoded twice. decodeBitmapFile must keep the file's own depth and is compared
  // pixel by pixel; decodePicture takes the same bytes without being told the format, and one
  // corner is enough to show that it found the right decoder and row order.
  for (const Case& k : cases) {
    std::vector<uint8_t> file = bytesOf(k.file);
    auto bitmap = decodeBitmapFile(file);
    ASSERT_TRUE(bitmap) << k.file;
    EXPECT_EQ(bitmap->bitsPerPixel(), k.bpp) << k.file;
    ASSERT_EQ(bitmap->width(), 6);
    ASSERT_EQ(bitmap->height(), 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(bitmap->pixel(x, y), k.expected(x, y)) << k.file << " " << x << "," << y;
    auto picture = decodePicture(file);
    ASSERT_TRUE(picture) << k.file;
    EXPECT_EQ(picture->at(5, 3), k.expected(5, 3)) << k.file;
  }
}

TEST(Pictures, PngOfEveryFilterInterlacedAndWithAlpha) {
  // The expected gradient wraps at 256. Pixel (6, 9) has red 240, green 450 - 256 = 194 and blue
  // 378 - 256 = 122.
  auto filters = decodePng(bytesOf("filters.png"));
  ASSERT_TRUE(filters);
  ASSERT_EQ(filters->width, 7);
  ASSERT_EQ(filters->height, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(filters->at(x, y), RGB(BYTE(x * 40), BYTE(y * 50), BYTE(x * y * 7))) << x << "," << y;
  auto interlaced = decodePicture(bytesOf("interlaced.png"));
  ASSERT_TRUE(interlaced);
  // Both files hold the same picture, so the interlaced one is checked against the pixels just
  // verified, without a second formula.
  EXPECT_EQ(interlaced->pixels, filters->pixels);
  // Transparency is laid over white.
  auto alpha = decodePng(bytesOf("alpha.png"));
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->at(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(alpha->at(1, 1), RGB(255, 0, 0));
}

TEST(Pictures, BaselineAndProgressiveJpegAndTheFirstGifFrame) {
  // JPEG is lossy, so colours are compared channel by channel with a tolerance of 12 in 255. The
  // shifts pick red, green and blue out of the COLORREF.
  auto near = [](COLORREF a, COLORREF b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
    return true;
  };
  for (const char* name : {"baseline.jpg", "progressive.jpg"}) {
    auto jpeg = decodePicture(bytesOf(name));
    ASSERT_TRUE(jpeg) << name;
    EXPECT_EQ(jpeg->width, 32);
    EXPECT_EQ(jpeg->height, 16);
    // The samples lie in the middle of the left and right halves, well away from column 16, where
    // the two colours could bleed into each other.
    EXPECT_TRUE(near(jpeg->at(8, 8), RGB(255, 0, 0))) << name << std::hex << jpeg->at(8, 8);
    EXPECT_TRUE(near(jpeg->at(24, 8), RGB(0, 0, 255))) << name << std::hex << jpeg->at(24, 8);
  }
  // An interlaced GIF's rows land where they belong (its colours are the gradient's,
  // at most 256 of them, so rows are compared by their distinct shades).
  auto interlaced = decodeGif(bytesOf("interlaced.gif"));
  auto filters = decodePng(bytesOf("filters.png"));
  // Both pictures are needed below, because the PNG supplies the expected colours.
  ASSERT_TRUE(interlaced && filters);
  ASSERT_EQ(interlaced->height, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_TRUE(near(interlaced->at(x, y), filters->at(x, y))) << x << "," << y;

  auto gif = decodePicture(bytesOf("animated.gif"));
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->width, 4);
  EXPECT_EQ(gif->at(0, 0), RGB(255, 255, 255));  // transparent: white
  EXPECT_EQ(gif->at(3, 3), RGB(255, 0, 0));      // the first frame, not the green second
}

TEST(Pictures, DamagedFilesFailCleanly) {
  for (const char* name : {"filters.png", "baseline.jpg", "progressive.jpg", "animated.gif", "pal8.bmp", "rgb24.bmp",
                           "bitfields16.bmp"}) {
    std::vector<uint8_t> file = bytesOf(name);
    // Cut short: the header alone, then half the file.
    for (size_t keep : {size_t(20), file.size() / 2}) {
      // The min keeps the end iterator inside the file should it be shorter than 20 bytes.
      std::vector<uint8_t> cut(file.begin(), file.begin() + std::min(keep, file.size()));
      EXPECT_FALSE(decodePicture(cut)) << name << " cut to " << keep;
    }
  }
  // Sizes and fields that cannot be right.
  std::vector<uint8_t> bmp = bytesOf("pal8.bmp");
  // Returns a copy of the good 8-bit file with some bytes overwritten from offset at, so one field
  // is wrong at a time. Values are little-endian: {0, 0, 1, 0} is 65536. The offsets count from
  // the start of the file, whose first 14 bytes are the file header.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = bmp;
    std::copy(bytes.begin(), bytes.end(), f.begin() + at);
    return f;
  };
  EXPECT_FALSE(decodeBitmapFile(patched(18, {0xFF, 0xFF, 0xFF, 0x7F})));  // width 2^31 - 1
  EXPECT_FALSE(decodeBitmapFile(patched(28, {7, 0})));                    // 7 bits a pixel
  EXPECT_FALSE(decodeBitmapFile(patched(30, {9, 0, 0, 0})));              // unknown compression
  EXPECT_FALSE(decodeBitmapFile(patched(46, {0, 0, 1, 0})));              // 65536 colours in the table
  EXPECT_FALSE(decodeBitmapFile(patched(10, {0xFF, 0xFF, 0, 0})));        // pixels past the end
  // A signature alone is enough to pick the GIF decoder but leaves nothing to decode.
  EXPECT_FALSE(decodePicture(std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'}));
  EXPECT_FALSE(decodePicture(std::vector<uint8_t>{}));
}

TEST(Pictures, EveryCorpusFileGoesThroughEveryDecoderSafely) {
  // The seed corpus of the fuzz targets, damaged samples included.
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(IMAGE_DIR)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The decoders are called directly, without looking at the format first, so each one also
    // meets files of the other kinds. A refusal is a valid result here; only a crash or an
    // inconsistent picture fails the test.
    for (auto decode : {decodePng, decodeJpeg, decodeGif, decodeBmp}) {
      auto p = decode(bytes);
      if (p) {
        // A picture that is returned must hold exactly one entry per pixel, since a reader indexes
        // by width and height.
        EXPECT_EQ(p->pixels.size(), size_t(p->width) * size_t(p->height)) << entry.path();
      }
    }
    ++files;
  }
  // Guards against an empty or wrong directory, with which the loop would pass without testing
  // anything.
  EXPECT_GT(files, 15);
}

TEST(Pictures, TheDecoderScalesFitsAndMakesBitmapsOfTheWantedDepth) {
  // The source is 6 by 4. Scale is in percent and 0 leaves the size alone; the limits apply after
  // it, so 200 gives 12 by 8 and a limit of 6 by 6 brings that back to 6 by 4. Proportions are
  // kept and rounded down: a height limit of 1 makes the width 6 / 4 = 1. A wanted depth of 8
  // yields a 16-bit bitmap.
  struct Case {
    int scale, maxWidth, maxHeight, bpp;
    int width, height, madeBpp;
  } cases[] = {
      {0, 0, 0, 16, 6, 4, 16},    {100, 0, 0, 24, 6, 4, 24}, {200, 0, 0, 32, 12, 8, 32},
      {50, 0, 0, 16, 3, 2, 16},   {0, 3, 0, 16, 3, 2, 16},   {0, 0, 1, 16, 1, 1, 16},
      {200, 6, 6, 16, 6, 4, 16},  {0, 0, 0, 8, 6, 4, 16},
  };
  const std::vector<uint8_t> file = bytesOf("rgb24.bmp");
  for (const Case& k : cases) {
    size_t at = 0;
    DecompressImageInfo info;
    // Hands out the file in whatever portions the decoder asks for and returns 0 once it is used
    // up. The position is declared inside the loop, so each case reads from the start.
    info.read = [&](uint8_t* buffer, size_t size) {
      const size_t n = std::min(size, file.size() - at);
      std::copy_n(file.begin() + long(at), n, buffer);
      at += n;
      return n;
    };
    info.bitsPerPixel = k.bpp;
    info.scale = k.scale;
    info.maxWidth = k.maxWidth;
    info.maxHeight = k.maxHeight;
    HBITMAP h = DecompressImageIndirect(info);
    ASSERT_NE(h, 0u);
    BITMAP b;
    ASSERT_EQ(GetObjectW(h, sizeof b, &b), int(sizeof b));
    EXPECT_EQ(b.bmWidth, k.width) << k.scale << " " << k.maxWidth << " " << k.maxHeight;
    EXPECT_EQ(b.bmHeight, k.height) << k.scale << " " << k.maxWidth << " " << k.maxHeight;
    EXPECT_EQ(b.bmBitsPixel, k.madeBpp);
    DeleteObject(h);
  }
  DecompressImageInfo none;
  // A source that ends at once must give no bitmap.
  none.read = [](uint8_t*, size_t) { return size_t(0); };
  EXPECT_EQ(DecompressImageIndirect(none), 0u);
}

}  // namespace
}  // namespace platform::gdi::test
