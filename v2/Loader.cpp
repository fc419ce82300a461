/*
 * Turns the bytes of an older applet file into an Image, or into one error text that says what did
 * not fit. load checks the header, picks the layout from the version and passes a reader placed
 * just after the header to readEarly or readLate. The section readers share that reader, so the
 * order of their calls is the order of the sections in the file. An empty string from them means
 * success, and only then does the image reach the result.
 */
#include "v2/Loader.h"

#include <algorithm>
#include <cstring>

#include "applet/ByteReader.h"
#include "applet/FileLayout.h"

namespace v2 {
namespace {

using applet::ByteReader;
using applet::readU32;

// Reads `count` items of `size` bytes each when the file holds them.
bool fits(const ByteReader& in, uint64_t count, uint64_t size) { return count * size <= in.remaining(); }

// The caller checks count with fits first, because the whole vector is allocated before a word is
// read.
std::vector<uint32_t> readFloats(ByteReader& in, uint64_t count) {
  std::vector<uint32_t> floats(static_cast<size_t>(count));
  for (auto& f : floats) f = in.u32();
  return floats;
}

// Needs the same fits check beforehand. The record size alone tells the two layouts apart, and in
// both the count word directly follows the type.
std::vector<GlobalRange> readRanges(ByteReader& in, uint64_t count, uint32_t size) {
  std::vector<GlobalRange> ranges;
  ranges.reserve(size_t(count));
  const uint32_t typeAt = size == kEarlyRangeSize ? 64 : 4;
  for (uint64_t i = 0; i < count; ++i) {
    std::span<const uint8_t> r = in.bytes(size);
    ranges.push_back({readU32(r.data() + typeAt), readU32(r.data() + typeAt + 4)});
  }
  return ranges;
}

// The name that starts at `index` of the pool, up to its zero unit.
std::u16string nameAt(const std::u16string& pool, uint32_t index) {
  if (index >= pool.size()) return {};
  size_t end = pool.find(u'\0', index);
  // A name without a zero unit runs to the end of the pool.
  return pool.substr(index, end == std::u16string::npos ? std::u16string::npos : end - index);
}

std::string readResources(ByteReader& in, std::vector<Resource>& out) {
  const uint32_t count = in.u32();
  if (in.overrun()) return "the file ends before its resource count";
  // A count of 0 ends the section here, so neither a directory size nor a name pool is expected
  // after it.
  if (count == 0) return {};
  const uint32_t entries = in.u32();
  // Tested before the directory is allocated, so a count the file cannot hold is refused first:
  // 1000 entries need 32000 bytes still unread.
  if (in.overrun() || !fits(in, entries, kDirectoryEntrySize)) return "the file ends inside the resource directory";
  if (count > entries) return "more resources than directory entries";
  struct Entry {
    uint32_t id, size, nameIndex;
  };
  std::vector<Entry> directory(entries);
  for (Entry& e : directory) {
    std::span<const uint8_t> raw = in.bytes(kDirectoryEntrySize);
    e = {readU32(raw.data()), readU32(raw.data() + 4), readU32(raw.data() + 8)};
  }
  const uint32_t poolLength = in.u32();
  if (in.overrun() || !fits(in, poolLength, 2)) return "the file ends inside the resource names";
  const std::u16string names = in.text(poolLength);
  // The directory may be longer than the resource count. With 2 resources and 5 entries all five
  // are read, to reach the names behind them, but only the first two have data taken.
  for (uint32_t i = 0; i < count; ++i) {
    const Entry& e = directory[i];
    std::span<const uint8_t> data = in.bytes(e.size);
    // The data size has no fits check of its own; a block that runs past the end is caught here,
    // before it is copied.
    if (in.overrun()) return "the file ends inside the data of resource " + std::to_string(e.id);
    out.push_back({e.id, nameAt(names, e.nameIndex), std::vector<uint8_t>(data.begin(), data.end())});
  }
  return {};
}

// The sizes all come from the header, whose order differs from the file's: the string pool is read
// before the global ranges.
std::string readEarly(ByteReader& in, Image& image) {
  const uint32_t floatBytes = readU32(&image.header[hfFloatTableSize]);
  const uint32_t rangeBytes = readU32(&image.header[hfGlobalTableSize]);
  const uint32_t poolLength = readU32(&image.header[hfPoolLength]);
  if (!fits(in, image.codeSize, 1)) return "the file ends inside the code";
  std::span<const uint8_t> code = in.bytes(image.codeSize);
  image.code.assign(code.begin(), code.end());
  // The header gives bytes, and the division drops a partial item: 10 bytes make 2 floats, and the
  // next section is read from 8 bytes on.
  if (!fits(in, floatBytes / 4, 4)) return "the file ends inside the float table";
  image.floats = readFloats(in, floatBytes / 4);
  if (!fits(in, poolLength, 2)) return "the file ends inside the string pool";
  image.pool = in.text(poolLength);
  if (!fits(in, rangeBytes / kEarlyRangeSize, kEarlyRangeSize)) return "the file ends inside the global ranges";
  image.ranges = readRanges(in, rangeBytes / kEarlyRangeSize, kEarlyRangeSize);
  return {};
}

// Each section is led by its own count, and overrun is tested before that count is used. The code
// length comes from such a word too, while codeSize keeps the header's value, so the two may
// differ.
std::string readLate(ByteReader& in, Image& image) {
  const uint32_t codeBytes = in.u32();
  if (in.overrun() || !fits(in, codeBytes, 1)) return "the file ends inside the code";
  std::span<const uint8_t> code = in.bytes(codeBytes);
  image.code.assign(code.begin(), code.end());
  const uint32_t floatCount = in.u32();
  if (in.overrun() || !fits(in, floatCount, 4)) return "the file ends inside the float table";
  image.floats = readFloats(in, floatCount);
  const uint32_t poolLength = in.u32();
  if (in.overrun() || !fits(in, poolLength, 2)) return "the file ends inside the string pool";
  image.pool = in.text(poolLength);
  const uint32_t rangeCount = in.u32();
  if (in.overrun() || !fits(in, rangeCount, kLateRangeSize)) return "the file ends inside the global ranges";
  image.ranges = readRanges(in, rangeCount, kLateRangeSize);
  return readResources(in, image.resources);
}

}  // namespace

LoadResult load(std::span<const uint8_t> file) {
  LoadResult result;
  if (file.size() < kHeaderSize) {
    result.error = "shorter than the 40-byte header";
    return result;
  }
  Image image;
  std::memcpy(image.header.data(), file.data(), kHeaderSize);
  image.version = readU32(&image.header[hfVersion]);
  std::optional<Layout> layout = layoutOf(image.version);
  if (!layout) {
    result.error = "version " + std::to_string(image.version) + " is not an older format";
    return result;
  }
  image.layout = *layout;
  image.codeSize = readU32(&image.header[hfCodeSize]);
  image.cellCount = std::max<uint32_t>(readU32(&image.header[hfCellCount]), 1);
  // The block list holds the globals as one entry, which cannot be longer than
  // the layout's size mask.
  if (image.cellCount > addressConstants(image.layout).sizeMask) {
    // The limit itself is still accepted: an early file may have 32767 (0x7FFF) cells, and 32768
    // ends here.
    result.error = "more global cells (" + std::to_string(image.cellCount) + ") than the format can address";
    return result;
  }
  ByteReader in(file.subspan(kHeaderSize));
  result.error = image.layout == Layout::early ? readEarly(in, image) : readLate(in, image);
  if (result.error.empty()) result.image = std::move(image);
  return result;
}

}  // namespace v2
