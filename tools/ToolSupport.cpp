/*
 * Turns a tool's command words into a struct, moves whole files between memory and disk through
 * system calls, checks that bytes form text, and prints error lists up to a limit. Failures come
 * back to the caller as strings, which are empty when the arguments or the text are fine, so the
 * caller decides what to show and when to stop. The functions share no state.
 */
#include "tools/ToolSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tools {

ToolArgs parseToolArgs(int argc, char** argv) {
  ToolArgs a;
  for (int i = 1; i < argc; ++i) {
    std::string w = argv[i];
    if (w == "--help" || w == "-h") {
      a.help = true;
    } else if (w == "-o") {
      // The next word is taken as it stands, even when it begins with a dash; a repeated -o
      // replaces the earlier name.
      if (i + 1 >= argc) a.error = "-o needs a file name";
      else a.output = argv[++i];
    } else if (!w.empty() && w[0] == '-' && w != "-") {
      a.error = "unknown option " + w;
    } else if (!a.input.empty()) {
      a.error = "one input file only (" + a.input + ", then " + w + ")";
    } else {
      a.input = w;
    }
    if (!a.error.empty()) return a;
  }
  if (a.input.empty() && !a.help) a.error = "no input file";
  return a;
}

namespace {

// Reads errno, so call it before close or unlink, which may change it.
std::string failure(const std::string& path, const char* what) { return path + ": " + what + ": " + std::strerror(errno); }

}  // namespace

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = failure(path, "cannot open");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = failure(path, "cannot read");
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = failure(path, "cannot write");
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // write may accept fewer bytes than asked, so the loop moves on by n: of 100 bytes with 60
    // taken, the next call gets the last 40.
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = failure(path, "cannot write");
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  // Some file systems report a failed write at close, so success waits for it.
  if (::close(fd) != 0) {
    error = failure(path, "cannot write");
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace tools

namespace tools {

std::string notTextReason(const std::vector<uint8_t>& bytes) {
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const uint8_t b = bytes[i];
    if (b == 0) return "NUL byte at offset " + std::to_string(i);
    // The length of the sequence a lead byte starts and the least code point it may
    // carry (shorter forms are overlong).
    size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    uint32_t cp = length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    // A sequence cut off by the end of the data is bad, and this test keeps the loop below from
    // reading past it.
    bool good = length > 0 && i + length <= n;
    for (size_t k = 1; good && k < length; ++k) {
      good = (bytes[i + k] & 0xC0) == 0x80;
      cp = cp << 6 | (bytes[i + k] & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the least 0x80 for two bytes, and is refused.
    if (good && length > 1) good = cp >= least[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!good) return "invalid UTF-8 at offset " + std::to_string(i);
    i += length;
  }
  return {};
}

void writeCapped(std::FILE* out, const std::vector<std::string>& lines, size_t limit, const std::string& program) {
  for (size_t i = 0; i < lines.size() && i < limit; ++i) std::fprintf(out, "%s\n", lines[i].c_str());
  if (lines.size() > limit) std::fprintf(out, "%s: ... %zu more errors\n", program.c_str(), lines.size() - limit);
}

}  // namespace tools
