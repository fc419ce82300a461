// The listing of an older applet file: the header, float table, string pool,
// global ranges, resources and the code with labels at jump targets. A file that
// the listing cannot give back byte for byte (cut short, unread bytes that are
// not zero, sizes that disagree) is listed as `.image` bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tools {

// True when the file's version word is an older format's.
bool isV2File(std::span<const uint8_t> file);
std::string disassembleV2(std::span<const uint8_t> file);

}  // namespace tools
