// The loader of both layouts: sections, the float table, the pool, the global
// ranges and their cells, resources and their file names, and damaged files of
// every kind refused without reading past the data.
#include <filesystem>
#include <fstream>

#include "V2TestSupport.h"
#include "applet/FileLayout.h"
#include "applet/ResourceName.h"
#include "applet/TempResources.h"
#include "platform/fs/FileSystem.h"
#include "v2/ResourceFiles.h"

namespace {

using v2test::assembled;
using v2test::image;

std::vector<uint32_t> tags(const v2::Image& im) {
  v2::VelmarCPU cpu(im, nullptr, nullptr);
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < cpu.memory().size(); ++i) out.push_back(cpu.memory().cell(i)->tag());
  return out;
}

TEST(V2Loader, BothLayoutsGiveTheSameImage) {
  const std::string body =
      "\n.global string 3\n.global int 2\n.float 1.5\n.float 0.25\n.string \"ab\"\n    CString \"cd\"\n    CFloat 0.25\n    Halt\n";
  for (const char* version : {"1976", "1982", "1999", "2000"}) {
    v2::Image im = image(std::string(".version ") + version + body);
    EXPECT_EQ(im.version, uint32_t(std::stoi(version)));
    EXPECT_EQ(im.layout, im.version < 1999 ? v2::Layout::early : v2::Layout::late);
    EXPECT_EQ(im.code, (std::vector<uint8_t>{3, 0, 3, 2, 0, 1, 45}));
    EXPECT_EQ(im.codeSize, 7u);
    EXPECT_EQ(im.floats, (std::vector<uint32_t>{0x3FC00000, 0x3E800000}));
    EXPECT_EQ(im.pool, std::u16string(u"ab\0cd\0", 6));
    ASSERT_EQ(im.ranges.size(), 2u);
    EXPECT_EQ(im.ranges[1].type, 0u);
    EXPECT_EQ(im.ranges[1].count, 2u);
    EXPECT_EQ(im.cellCount, 5u);
    EXPECT_EQ(tags(im), (std::vector<uint32_t>{3, 3, 3, 0, 0}));
  }
}

TEST(V2Loader, GlobalRanges) {
  // No cells counts as one; a range of 0 covers one cell; a range that does not
  // end inside the globals changes nothing, and the start moves on anyway.
  EXPECT_EQ(image(".version 2000\n.cells 0\nHalt").cellCount, 1u);
  EXPECT_EQ(tags(image(".version 1976\n.cells 3\n.global char 0\n.global float 1\nHalt")), (std::vector<uint32_t>{1, 2, 0}));
  EXPECT_EQ(tags(image(".version 2000\n.cells 4\n.global char 2\n.global string 3\n.global float 1\nHalt")),
            (std::vector<uint32_t>{1, 1, 0, 0}));
}

TEST(V2Loader, EarlyFloatTableRemainderIsNotRead) {
  std::vector<uint8_t> f = assembled(".version 1982\n.float 2.0\n.string \"z\"\nHalt");
  // Six bytes of float table: one float, and the pool follows at once.
  applet::writeU32(&f[v2::hfFloatTableSize], 6);
  v2::LoadResult r = v2::load(f);
  ASSERT_TRUE(r.image) << r.error;
  EXPECT_EQ(r.image->floats.size(), 1u);
  EXPECT_EQ(r.image->pool, std::u16string(u"z\0", 2));
}

TEST(V2Loader, ResourcesAndTheirNames) {
  v2::Image im = image(
      ".version 2000\n.resource 7 \"picture.bmp\" 424d\n.resource 8 \"data\" 01\n.resource 9 \"a.b\\\\..\\\\..\\\\x\" 02\nHalt");
  ASSERT_EQ(im.resources.size(), 3u);
  EXPECT_EQ(im.resources[0].data, (std::vector<uint8_t>{0x42, 0x4d}));
  const int32_t sum = applet::pathSum(u"\\a.app");
  EXPECT_EQ(sum, 556);
  EXPECT_EQ(v2::resourceFileName(sum, 7, im.resources[0].name), u"\\temp\\556_7.bmp");
  EXPECT_EQ(v2::resourceFileName(sum, 8, im.resources[1].name), u"\\temp\\556_8");
  // A name with folders in it cannot lead the file out of \temp.
  EXPECT_EQ(v2::resourceFileName(sum, 9, im.resources[2].name), u"\\temp\\556_9");

  // Without resources the section is the one word.
  std::vector<uint8_t> none = assembled(".version 1999\nHalt");
  EXPECT_EQ(none.size(), v2::kHeaderSize + 4 + 1 + 4 + 4 + 4 + 4);

  const auto root = std::filesystem::path(testing::TempDir()) / ("v2res-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  std::string error;
  auto files = platform::fs::FileSystem::open(root.string(), &error);
  ASSERT_TRUE(files) << error;
  applet::TempResources temp(*files);
  v2::extractResources(im, u"\\a.app", temp);
  EXPECT_EQ(temp.names(), (std::vector<std::u16string>{u"\\temp\\556_7.bmp", u"\\temp\\556_8", u"\\temp\\556_9"}));
  EXPECT_EQ(std::filesystem::file_size(root / "temp" / "556_7.bmp"), 2u);
  temp.deleteAll();
  EXPECT_FALSE(std::filesystem::exists(root / "temp" / "556_7.bmp"));
  std::filesystem::remove_all(root);
}

// Every file cut short is refused; so are counts beyond the file or the layout.
TEST(V2Loader, DamagedFilesAreRefused) {
  for (const char* source : {".version 1976\n.global int 2\n.float 1.0\n.string \"s\"\nCInt 1\nHalt",
                             ".version 2000\n.global int 2\n.float 1.0\n.string \"s\"\n.resource 1 \"r.x\" 0102\nCInt 1\nHalt"}) {
    const std::vector<uint8_t> whole = assembled(source);
    ASSERT_TRUE(v2::load(whole).image);
    for (size_t n = 0; n < whole.size(); ++n) {
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(n));
      EXPECT_FALSE(v2::load(cut).image) << source << " cut at " << n;
    }
  }
  const std::vector<uint8_t> late = assembled(".version 2000\n.float 1.0\n.resource 1 \"r\" 01\nHalt");
  struct Patch {
    size_t at;
    uint32_t value;
    const char* what;
  };
  const size_t code = v2::kHeaderSize, floats = code + 4 + 1, pool = floats + 8, ranges = pool + 4, res = ranges + 4;
  for (const Patch& p : {Patch{0, 3000, "version"}, Patch{0, 1977, "version"}, Patch{v2::hfCellCount, 0x800000, "cells"},
                         Patch{code, 0xFFFFFFFF, "code size"}, Patch{floats, 0x40000000, "float count"},
                         Patch{pool, 0x7FFFFFFF, "pool length"}, Patch{ranges, 0x10000000, "range count"},
                         Patch{res, 2, "resources beyond the directory"}, Patch{res + 4, 0x08000000, "directory"},
                         Patch{res + 8 + 4, 0xFFFFFF00, "data size"}, Patch{res + 8 + 32, 0xFFFFFFF0, "names"}}) {
    std::vector<uint8_t> f = late;
    applet::writeU32(&f[p.at], p.value);
    EXPECT_FALSE(v2::load(f).image) << p.what;
  }
  std::vector<uint8_t> early = assembled(".version 1976\nHalt");
  for (v2::HeaderField field : {v2::hfCodeSize, v2::hfFloatTableSize, v2::hfGlobalTableSize, v2::hfPoolLength}) {
    std::vector<uint8_t> f = early;
    applet::writeU32(&f[field], 0xFFFFFFF0);
    EXPECT_FALSE(v2::load(f).image) << field;
  }
  applet::writeU32(&early[v2::hfCellCount], 0x8000);
  EXPECT_FALSE(v2::load(early).image);
}

TEST(V2Loader, BytesAfterTheLastSectionAreIgnoredAndCodeSizeMayDiffer) {
  std::vector<uint8_t> f = assembled(".version 2000\n.codeSize 9\n.trailer 0102\nCInt 1\n");
  v2::LoadResult r = v2::load(f);
  ASSERT_TRUE(r.image);
  EXPECT_EQ(r.image->codeSize, 9u);
  // The header claims more code than there is: past the bytes the run ends, silently.
  EXPECT_FALSE(v2test::run(".version 2000\n.codeSize 9\nCInt 1\n").result);
}

}  // namespace

namespace {

// The fuzz target's seeds of the older formats, loaded and run as the fuzzer does.
TEST(V2Loader, TheFuzzCorpusLoadsAndRunsWithoutACrash) {
  size_t seen = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VELMARC_SOURCE_DIR) / "fuzz/corpus")) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    v2::LoadResult r = v2::load(file);
    if (!r.image) continue;
    ++seen;
    v2test::Recorder recorder;
    v2::TableBuiltins adapter(recorder.table, recorder);
    v2::VelmarCPU cpu(*r.image, &adapter, &recorder);
    cpu.run();
  }
  EXPECT_GT(seen, 0u);
}

}  // namespace
