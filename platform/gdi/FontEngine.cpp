/*
 * Maps a logical font description to a font file, opens it with FreeType at a computed em size,
 * and derives text metrics and line positions from the font's tables. realizeFont does this once
 * per distinct description and keeps the result; fileBytes shares one mapping among the faces of a
 * file. A finished font then measures characters through advance and rasterizes them on demand
 * through glyph, both going by way of entry, which owns the glyph cache. The static maps and glyph
 * caches have no lock of their own, so callers must serialize all use.
 */
#include "platform/gdi/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace platform::gdi {

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
constexpr double kMaxEm = 1024;  // larger requests are drawn at this size
constexpr size_t kMaxFonts = 32;
constexpr size_t kMaxGlyphs = 4096;
constexpr size_t kMaxGlyphBytes = size_t(32) << 20;  // per font; huge sizes keep few glyphs

// FreeType is started on the first call and its result is kept. If that start fails, the null
// stays for the life of the process and realizeFont keeps returning nullptr for fonts it has not
// cached.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// A font file mapped read-only: a face touches only the pages of the glyphs it
// draws, and every face of one file shares them.
struct FontFile {
  const unsigned char* data = nullptr;
  size_t size = 0;
  FontFile() = default;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  ~FontFile() {
    if (data) munmap(const_cast<unsigned char*>(data), size);
  }
};

// Successful mappings stay in the map for the rest of the process, since nothing erases them. A
// failure is not remembered, so a file that appears later can still be opened.
std::shared_ptr<const FontFile> fileBytes(const std::string& path) {
  static std::map<std::string, std::shared_ptr<const FontFile>> files;
  auto it = files.find(path);
  if (it != files.end()) return it->second;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // mmap rejects a length of zero, so an empty file takes the same failure path as an unreadable
  // one.
  void* map = fstat(fd, &st) == 0 && st.st_size > 0 ? mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                                                     : MAP_FAILED;
  // The mapping stays valid after its descriptor is closed.
  close(fd);
  if (map == MAP_FAILED) return nullptr;
  auto file = std::make_shared<FontFile>();
  file->data = static_cast<const unsigned char*>(map);
  file->size = size_t(st.st_size);
  files[path] = file;
  return file;
}

enum class Family { Sans, Mono, Serif };

// The order of the tests decides names that hold several words. "DejaVu Sans Mono" must meet the
// mono test before the sans test, and "MS Sans Serif" must meet sans before serif. Pitch and
// family bits count only when the name is empty; an unknown name becomes Sans whatever its bits
// say.
Family familyOf(const LOGFONTW& f) {
  std::string name;
  for (int i = 0; i < LF_FACESIZE && f.lfFaceName[i]; ++i) {
    char16_t c = f.lfFaceName[i];
    name += c < 128 ? char(std::tolower(int(c))) : '?';
  }
  auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
  if (has("mono") || has("courier") || has("console") || has("fixed") || has("terminal")) return Family::Mono;
  if (has("sans")) return Family::Sans;
  if (has("serif") || has("times") || has("roman") || has("georgia") || has("bookman")) return Family::Serif;
  if (name.empty()) {
    BYTE pitch = f.lfPitchAndFamily & PITCH_MASK, family = f.lfPitchAndFamily & FAMILY_MASK;
    if (pitch == FIXED_PITCH || family == FF_MODERN) return Family::Mono;
    if (family == FF_ROMAN) return Family::Serif;
  }
  return Family::Sans;
}

// Widened before the sign changes, because negating the lowest 32-bit value would overflow.
int64_t magnitude(LONG v) { return v < 0 ? -int64_t(v) : int64_t(v); }

}  // namespace

// Builds the name from family and style: "Times" at weight 700 with italic set gives
// DejaVuSerif-BoldItalic.ttf, while a slanted Mono at weight 400 gives DejaVuSansMono-Oblique.ttf.
// The file is not checked for existence here; realizeFont handles that.
std::string fontFileFor(const LOGFONTW& f) {
  bool bold = f.lfWeight >= 600;
  bool italic = f.lfItalic != 0;
  Family family = familyOf(f);
  std::string base;
  switch (family) {
    case Family::Sans: base = "DejaVuSans"; break;
    case Family::Mono: base = "DejaVuSansMono"; break;
    case Family::Serif: base = "DejaVuSerif"; break;
  }
  const char* slant = family == Family::Serif ? "Italic" : "Oblique";
  std::string style = bold && italic ? std::string("-Bold") + slant : bold ? "-Bold" : italic ? std::string("-") + slant : "";
  return kFontDir + base + style + ".ttf";
}

std::shared_ptr<RealFont> realizeFont(const LOGFONTW& font) {
  static std::map<std::string, std::shared_ptr<RealFont>> cache;
  // The key is the raw bytes of the whole structure, so descriptions that differ only after the
  // name's terminator still get separate fonts.
  std::string key(reinterpret_cast<const char*>(&font), sizeof font);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;

  FT_Library lib = library();
  if (!lib) return nullptr;
  auto bytes = fileBytes(fontFileFor(font));
  // If the styled file is absent, plain Sans stands in, while the metrics below still report the
  // requested weight and family.
  if (!bytes) bytes = fileBytes(std::string(kFontDir) + "DejaVuSans.ttf");
  if (!bytes) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, bytes->data, FT_Long(bytes->size), 0, &face) != 0) return nullptr;

  auto real = std::shared_ptr<RealFont>(new RealFont);
  real->face_ = face;
  // FreeType reads glyphs straight from this memory and makes no copy, so the mapping must live as
  // long as the face.
  real->file_ = bytes;

  // Cell heights (positive heights) are measured like the device: Windows ascent and
  // descent of the OS/2 table, falling back to the horizontal header.
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double upem = face->units_per_EM ? face->units_per_EM : 2048;
  double asc = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
  double desc = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
  double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;

  LONG height = font.lfHeight == 0 ? 13 : font.lfHeight;
  // A positive height covers ascent plus descent, a negative one is the em itself. With 2048 units
  // per em and ascent plus descent of 2384, height 13 gives an em of 13 * 2048 / 2384, about 11.17
  // pixels; height -16 gives 16.
  double emY = height > 0 ? double(height) * upem / (asc + desc) : double(magnitude(height));
  emY = std::clamp(emY, 1.0, kMaxEm);
  double emX = font.lfWidth > 0 ? std::clamp(double(font.lfWidth) * upem / avg, 1.0, kMaxEm) : emY;
  // Sizes are in 1/64 point, and at 72 dpi one point is one pixel, so the em in pixels is just
  // multiplied by 64.
  FT_Set_Char_Size(face, FT_F26Dot6(std::lround(emX * 64)), FT_F26Dot6(std::lround(emY * 64)), 72, 72);

  TEXTMETRICW& m = real->metrics_;
  m.tmAscent = LONG(std::lround(asc * emY / upem));
  // Taking the descent as the remainder makes tmHeight equal the requested cell exactly; rounding
  // both parts separately could miss it by a pixel. Above kMaxEm the request may not be met, so
  // the descent comes from the scaled font.
  m.tmDescent = height > 0 && height <= kMaxEm ? height - m.tmAscent : LONG(std::lround(desc * emY / upem));
  m.tmHeight = m.tmAscent + m.tmDescent;
  m.tmInternalLeading = std::max<LONG>(0, m.tmHeight - LONG(std::lround(emY)));
  m.tmExternalLeading = 0;
  m.tmAveCharWidth = std::max<LONG>(1, LONG(std::lround(avg * emX / upem)));
  m.tmMaxCharWidth = std::max<LONG>(1, LONG(std::lround(face->max_advance_width * emX / upem)));
  m.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
  m.tmItalic = font.lfItalic ? 1 : 0;
  m.tmUnderlined = font.lfUnderline ? 1 : 0;
  m.tmStruckOut = font.lfStrikeOut ? 1 : 0;
  Family family = familyOf(font);
  constexpr BYTE kScalableVariable = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE;
  m.tmPitchAndFamily = family == Family::Mono     ? FF_MODERN
                       : family == Family::Serif ? FF_ROMAN | kScalableVariable
                                                 : FF_SWISS | kScalableVariable;
  m.tmCharSet = font.lfCharSet;

  real->underline_ = font.lfUnderline != 0;
  real->strikeOut_ = font.lfStrikeOut != 0;
  real->lineThickness_ = std::max(1, int(std::lround(face->underline_thickness * emY / upem)));
  // FreeType measures upwards and gives a negative position below the baseline; the sign is turned
  // because offsets here grow downwards. The minimum of 1 keeps the line off the baseline itself.
  real->underlineOffset_ = std::max(1, int(std::lround(-face->underline_position * emY / upem)));
  double strike = os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem * 0.26;
  real->strikeOffset_ = -int(std::lround(strike * emY / upem));
  // Escapement is in tenths of a degree: 900 becomes 900 * pi / 1800, a quarter turn. Negative
  // values keep their sign through the remainder.
  int tenths = int(font.lfEscapement % 3600);
  real->angle_ = tenths * M_PI / 1800.0;

  // Only the cache's references go; a font that a caller still holds stays alive.
  if (cache.size() >= kMaxFonts) cache.clear();
  cache[key] = real;
  return real;
}

RealFont::~RealFont() {
  // Runs before the members are destroyed, so the file is still mapped while FreeType closes the
  // face.
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

// Finds or creates the cache record, measuring the advance but not drawing. The reference, and the
// image that glyph returns from it, lasts only until a later call for a new character empties a
// full cache.
RealFont::Glyph& RealFont::entry(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  // Emptied before the insertion, so the record about to be returned is never among those erased.
  if (glyphs_.size() >= kMaxGlyphs || glyphBytes_ >= kMaxGlyphBytes) {
    glyphs_.clear();
    glyphBytes_ = 0;
  }
  Glyph& g = glyphs_[c];
  FT_Face face = static_cast<FT_Face>(face_);
  FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
  // The advance is in 1/64 pixel and adding 32 rounds it: 480, or 7.5 pixels, becomes 512 >> 6 =
  // 8. A glyph that fails to load keeps advance 0.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) g.advance = int((face->glyph->advance.x + 32) >> 6);
  return g;
}

int RealFont::advance(char32_t c) { return entry(c).advance; }

const GlyphImage& RealFont::glyph(char32_t c) {
  Glyph& g = entry(c);
  if (!g.rendered) render(g, c);
  return g.image;
}

void RealFont::render(Glyph& g, char32_t c) {
  // Set before any step can fail, so a character that cannot be drawn stays an empty image and is
  // not tried again on each use.
  g.rendered = true;
  FT_Face face = static_cast<FT_Face>(face_);
  FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
  FT_Int32 flags = FT_LOAD_DEFAULT;
  if (angle_ != 0) {
    FT_Matrix m;
    // Matrix entries are 16.16 fixed point, where 65536 stands for 1.
    m.xx = FT_Fixed(std::lround(std::cos(angle_) * 65536));
    m.xy = FT_Fixed(std::lround(-std::sin(angle_) * 65536));
    m.yx = FT_Fixed(std::lround(std::sin(angle_) * 65536));
    m.yy = m.xx;
    FT_Set_Transform(face, &m, nullptr);
    // Hinting fits outlines to the upright pixel grid, which does not suit turned shapes.
    flags |= FT_LOAD_NO_HINTING;
  }
  bool ok = FT_Load_Glyph(face, index, flags) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
  // The transform sticks to the face and also turns advances, so it must be removed before entry
  // measures the next character.
  if (angle_ != 0) FT_Set_Transform(face, nullptr, nullptr);
  if (!ok) return;
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  GlyphImage& img = g.image;
  img.left = face->glyph->bitmap_left;
  // FreeType counts up from the baseline to the top row, while GlyphImage counts down: 9 becomes
  // -9.
  img.top = -face->glyph->bitmap_top;
  img.width = int(bm.width);
  img.height = int(bm.rows);
  img.alpha.resize(size_t(img.width) * img.height);
  glyphBytes_ += img.alpha.size();
  // Copied row by row because FreeType's row pitch may differ from the width, while alpha is
  // packed. A blank glyph such as a space has no rows and skips the loop.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(&img.alpha[size_t(y) * img.width], bm.buffer + std::ptrdiff_t(y) * bm.pitch, size_t(img.width));
}

}  // namespace platform::gdi
