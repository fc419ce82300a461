// What vcasm and vcdis share: their command line (`-o OUTPUT`, one input file,
// `--help`) and whole-file reads and writes that fail with one line naming the file
// and the system's reason.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct ToolArgs {
  std::string input, output;
  bool help = false;
  std::string error;  // a usage error; empty when the words make sense
};

ToolArgs parseToolArgs(int argc, char** argv);

// The whole file, or nullopt with `error` set ("PATH: cannot read: Is a directory").
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& error);

// Why bytes are not a text of lines (a NUL byte, or invalid UTF-8), with the
// offset of the first bad byte: "NUL byte at offset 12"; empty for a text.
std::string notTextReason(const std::vector<uint8_t>& bytes);

// Writes the first `limit` lines, then "PROGRAM: ... N more errors" when there are more.
void writeCapped(std::FILE* out, const std::vector<std::string>& lines, size_t limit, const std::string& program);

// Replaces the file; false with `error` set. A failed write leaves no file behind.
bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace tools
