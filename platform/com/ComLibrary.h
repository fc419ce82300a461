// The device's component library for one runtime: turns class names into class ids,
// creates objects of in-process servers found through the class registry, keeps
// their libraries loaded while they may be in use, and registers server libraries.
// Used on one thread (the applet thread).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <velmarc/com.h>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ServerModule.h"

namespace platform::fs {
class FileSystem;
}

namespace platform::com {

class ComLibrary {
 public:
  // `files` may be null (then only libraries of the runtime's folders load).
  ComLibrary(ClassRegistry& classes, fs::FileSystem* files, std::vector<std::string> libraryFolders);
  // Unloads the libraries that say they can be unloaded; the others stay loaded, as
  // objects of theirs may still be held.
  ~ComLibrary();
  ComLibrary(const ComLibrary&) = delete;
  ComLibrary& operator=(const ComLibrary&) = delete;

  // A class id text in braces, or a ProgID. CO_E_CLASSSTRING for text that is
  // neither a class id nor a registered ProgID, E_INVALIDARG for a null out.
  HRESULT clsidFromString(std::u16string_view text, CLSID* out);
  // An object of a registered in-process class (context must include
  // CLSCTX_INPROC_SERVER), asked for interface iid. *out is null on failure.
  HRESULT coCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid, void** out);

  // Loads the library, calls its DllRegisterServer (whose classes name the library
  // by `path`, as given) and unloads it. False when it does not load or has no such
  // export; what DllRegisterServer returns is not looked at.
  bool registerServer(std::u16string_view path);
  // Unloads every loaded library whose DllCanUnloadNow gives S_OK.
  void freeUnusedLibraries();

 private:
  struct Loaded;
  Loaded* loadServer(std::u16string_view server);

  ClassRegistry& classes_;
  fs::FileSystem* files_;
  std::vector<std::string> folders_;
  std::map<std::u16string, std::unique_ptr<Loaded>> loaded_;  // by the InprocServer32 text
};

}  // namespace platform::com
