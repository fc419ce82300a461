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
  if (::close(fd) != 0) {
    error = failure(path, "cannot write");
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

}  // namespace tools
