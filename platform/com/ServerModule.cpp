#include "platform/com/ServerModule.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/fs/FileSystem.h"
#include "platform/text/Utf8.h"

namespace platform::com {

namespace {

namespace stdfs = std::filesystem;

// Larger files are no libraries an applet should make the runtime map.
constexpr uint64_t kMaxLibraryBytes = 256u << 20;

bool isBareName(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"\\/:") == name.npos &&
         name.find(u'\0') == name.npos;
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

std::vector<std::string> runtimeLibraryFolders() {
  std::error_code ec;
  const stdfs::path program = stdfs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const stdfs::path dir = program.parent_path();
  return {dir.string(), (dir / ".." / "lib" / "velmarc").lexically_normal().string()};
}

std::unique_ptr<ServerModule> ServerModule::load(std::u16string_view name, fs::FileSystem* files,
                                                 const std::vector<std::string>& folders) {
  name = name.substr(0, name.find(u'\0'));
  if (isBareName(name)) {
    const std::string file = text::utf16ToUtf8(name);
    for (const std::string& folder : folders) {
      const stdfs::path path = stdfs::path(folder) / file;
      std::error_code ec;
      if (!stdfs::is_regular_file(path, ec)) continue;
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) return nullptr;
      return std::unique_ptr<ServerModule>(new ServerModule(handle, -1, path.string()));
    }
    return nullptr;
  }
  if (!files) return nullptr;
  auto bytes = files->readWholeFile(name, kMaxLibraryBytes);
  if (!bytes) return nullptr;
  // The copy is what gets mapped: the device file may change or move meanwhile.
  const int fd = memfd_create("velmarc-server", MFD_CLOEXEC);
  if (fd < 0 || !writeAll(fd, bytes->data(), bytes->size())) {
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  const std::string loadedName = "/proc/self/fd/" + std::to_string(fd);
  void* handle = dlopen(loadedName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<ServerModule>(new ServerModule(handle, fd, loadedName));
}

ServerModule::~ServerModule() {
  if (kept_) return;
  dlclose(handle_);
  if (memoryFd_ < 0) return;
  // The loader knows the copy by its name. While it stays loaded (another load
  // holds it, or it cannot be unloaded) the descriptor must stay open, or a later
  // copy with the same number would be taken for this one.
  if (void* still = dlopen(loadedName_.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(still);
    return;
  }
  ::close(memoryFd_);
}

void* ServerModule::symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace platform::com
