/*
 * Loading runs from candidate paths to an open handle, then to entry points, and ends with a
 * module stored in the library's table entry. A failure is reported through the box, if one was
 * given, and not to the caller.
 */
#include "extension/NativeLoader.h"

#include <dlfcn.h>

#include <memory>

#include "extension/LibrarySearch.h"
#include "extension/NativeModule.h"

namespace extension {
namespace {

std::u16string requiresText(std::u16string_view name, std::u16string_view second) {
  return u"This program requires " + std::u16string(name) + u" dynamic link library (DLL)\n" + std::u16string(second);
}

void* openFirst(const std::vector<std::string>& candidates) {
  // A file that exists but cannot be opened is passed over like a missing one. RTLD_NOW makes
  // unresolved functions fail here instead of during a later call, and RTLD_LOCAL keeps the
  // library's symbols from serving others.
  for (const std::string& path : candidates)
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  return nullptr;
}

template <class F>
F entryPoint(void* handle, const char* name) {
  return reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace

std::u16string missingLibraryText(std::u16string_view name) {
  return requiresText(name, u"Please place this dll in the same directory.");
}

std::u16string incompatibleLibraryText(std::u16string_view name) {
  return requiresText(name, u"The library found is not a VelmarC compatible DLL library.");
}

void NativeLoader::load(vm::NativeLibrary& library, vm::MachineAccess& machine) {
  void* handle = openFirst(libraryCandidates(library.name, folders_));
  if (!handle) {
    if (box_) box_(missingLibraryText(library.name), kMissingCaption);
    // The entry is left untouched when no candidate opens.
    return;
  }
  // A name the library does not export gives a null pointer, which the module accepts.
  auto call = entryPoint<VcLibraryCall>(handle, "LibraryCall");
  auto init = entryPoint<VcLibraryInit>(handle, "LibraryInit");
  // The module keeps the library loaded, also when only one entry point is there.
  auto module = std::make_shared<NativeModule>(handle, init, call, machine);
  if ((!call || !init) && box_) box_(incompatibleLibraryText(library.name), kIncompatibleCaption);
  // LibraryInit runs before the module is stored in the entry, so the library is set up before
  // calls can reach it that way.
  module->init();
  library.entry = std::move(module);
}

}  // namespace extension
