// Fonts made from logical font descriptions: FreeType faces of the DejaVu family at
// the described size, weight, slant, width and angle, with metrics in the device's
// terms and a cache of rendered glyphs. Used under the graphics lock only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

struct GlyphImage {
  int left = 0;  // first column, relative to the pen position on the baseline
  int top = 0;   // first row, relative to the baseline (negative: above it)
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;  // width * height coverage values
};

class RealFont {
 public:
  ~RealFont();
  const TEXTMETRICW& metrics() const { return metrics_; }
  // Advance along the baseline in whole pixels (the same at every angle).
  int advance(char32_t c);
  // The glyph as drawn at this font's angle.
  const GlyphImage& glyph(char32_t c);
  double angle() const { return angle_; }  // radians, counter-clockwise
  bool underline() const { return underline_; }
  bool strikeOut() const { return strikeOut_; }
  // Offsets below the baseline (y down) and thickness of the two lines.
  int underlineOffset() const { return underlineOffset_; }
  int strikeOffset() const { return strikeOffset_; }
  int lineThickness() const { return lineThickness_; }

 private:
  friend std::shared_ptr<RealFont> realizeFont(const LOGFONTW& font);
  struct Glyph {
    int advance = 0;
    bool rendered = false;
    GlyphImage image;
  };
  Glyph& entry(char32_t c);
  void render(Glyph& g, char32_t c);

  void* face_ = nullptr;  // FT_Face
  std::shared_ptr<const void> file_;  // keeps the face's font file mapped
  TEXTMETRICW metrics_;
  double angle_ = 0;
  bool underline_ = false, strikeOut_ = false;
  int underlineOffset_ = 1, strikeOffset_ = -3, lineThickness_ = 1;
  std::unordered_map<char32_t, Glyph> glyphs_;
  size_t glyphBytes_ = 0;  // coverage bytes held by the cache
};

// A font for the description; nullptr when no font file can be read.
std::shared_ptr<RealFont> realizeFont(const LOGFONTW& font);

// The font file a description maps to (for tests and diagnostics).
std::string fontFileFor(const LOGFONTW& font);

}  // namespace platform::gdi
