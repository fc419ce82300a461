// gimagefile in the older runtime: what the image decoder reads is drawn by the
// family's builtin; anything else is not (no second try as a bitmap file), and the
// result is 0 either way.
#include "tests/builtins/interaction/graphics/GraphicsHarness.h"
#include "v2/TableBuiltins.h"

namespace graphics_test {
namespace {

class V2Image : public GraphicsTest {
 public:
  void install(const std::string& name) {
    std::filesystem::copy_file(std::string(IMAGE_DIR) + "/" + name, base / "device" / name);
  }
  int32_t imageFile(const std::u16string& file, int32_t x, int32_t y) {
    return callInt("gimagefile", {S(file), I(x), I(y), I(0), I(0), I(0), I(0)});
  }
};

TEST_F(V2Image, WhatTheDecoderReadsIsDrawnAndNothingElse) {
  v2::addV2Differences(table);
  install("pal8.bmp");
  files->writeWholeFile(u"\\text.bmp", std::vector<uint8_t>{'B', 'M', 'x'});
  EXPECT_EQ(imageFile(u"\\text.bmp", 10, 20), 0);
  EXPECT_EQ(inked(0, 0, 240, 290), (platform::RECT{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}));  // nothing
  EXPECT_EQ(imageFile(u"\\pal8.bmp", 10, 20), 0);
  EXPECT_NE(shown(10, 20), kWhite);
}

}  // namespace
}  // namespace graphics_test
