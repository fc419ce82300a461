/*
 * Resolves class names, creates objects through their servers' class factories and runs the
 * servers' own registration. coCreateInstance goes from the class id to the library text in the
 * registry, to a cached or newly loaded module, to its factory. Loaded libraries stay cached
 * between calls, since objects handed out run code in them; freeUnusedLibraries drops those whose
 * own export agrees.
 */
#include "platform/com/ComLibrary.h"

#include "platform/com/Guid.h"
#include "platform/com/Registration.h"

namespace platform::com {

namespace {

using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNow = HRESULT (*)();
using RegisterServer = HRESULT (*)();

}  // namespace

// The function pointers point into module, so they are good only as long as it stays loaded.
struct ComLibrary::Loaded {
  std::unique_ptr<ServerModule> module;
  GetClassObject getClassObject = nullptr;
  CanUnloadNow canUnloadNow = nullptr;
};

ComLibrary::ComLibrary(ClassRegistry& classes, fs::FileSystem* files, std::vector<std::string> libraryFolders)
    : classes_(classes), files_(files), folders_(std::move(libraryFolders)) {}

ComLibrary::~ComLibrary() {
  freeUnusedLibraries();
  // The rest must stay mapped: their objects' code is in them.
  for (auto& [name, loaded] : loaded_) loaded->module->keepLoaded();
}

HRESULT ComLibrary::clsidFromString(std::u16string_view text, CLSID* out) {
  if (!out) return E_INVALIDARG;
  text = text.substr(0, text.find(u'\0'));
  if (auto id = parseGuid(text)) {
    *out = *id;
    return S_OK;
  }
  // Braced text that failed to parse is not tried as a ProgID.
  if (text.empty() || text.front() == u'{') return CO_E_CLASSSTRING;
  auto clsid = classes_.classOfProgId(text);
  auto id = clsid ? parseGuid(*clsid) : std::nullopt;
  if (!id) return CO_E_CLASSSTRING;
  *out = *id;
  return S_OK;
}

ComLibrary::Loaded* ComLibrary::loadServer(std::u16string_view server) {
  auto it = loaded_.find(std::u16string(server));
  if (it != loaded_.end()) return it->second.get();
  auto module = ServerModule::load(server, files_, folders_);
  if (!module) return nullptr;
  auto loaded = std::make_unique<Loaded>();
  loaded->getClassObject = reinterpret_cast<GetClassObject>(module->symbol("DllGetClassObject"));
  // May be null; freeUnusedLibraries never drops such a library.
  loaded->canUnloadNow = reinterpret_cast<CanUnloadNow>(module->symbol("DllCanUnloadNow"));
  loaded->module = std::move(module);
  return loaded_.emplace(std::u16string(server), std::move(loaded)).first->second.get();
}

HRESULT ComLibrary::coCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid,
                                     void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  auto server = classes_.serverOfClass(guidText(clsid));
  if (!server || server->empty()) return REGDB_E_CLASSNOTREG;
  Loaded* loaded = loadServer(*server);
  if (!loaded) return CO_E_DLLNOTFOUND;
  if (!loaded->getClassObject) return CO_E_ERRORINDLL;
  IClassFactory* factory = nullptr;
  HRESULT hr = loaded->getClassObject(&clsid, &IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  hr = factory->lpVtbl->CreateInstance(factory, outer, &iid, out);
  // The factory was needed only for this one creation; its reference goes back whether or not that
  // succeeded.
  factory->lpVtbl->Release(factory);
  // A server that reports success without an object counts as failed, so success here means a
  // non-null *out.
  if (SUCCEEDED(hr) && !*out) hr = E_NOINTERFACE;
  if (FAILED(hr)) *out = nullptr;
  return hr;
}

bool ComLibrary::registerServer(std::u16string_view path) {
  path = path.substr(0, path.find(u'\0'));
  auto module = ServerModule::load(path, files_, folders_);
  if (!module) return false;
  auto doRegister = reinterpret_cast<RegisterServer>(module->symbol("DllRegisterServer"));
  if (!doRegister) return false;
  // VcRegisterClass hands on only the class id and two texts, so the registry and the path are
  // supplied here, and this object must exist while doRegister runs. Declared after module, it is
  // also destroyed before it.
  Registration registration(classes_, path);
  doRegister();
  return true;
}

void ComLibrary::freeUnusedLibraries() {
  for (auto it = loaded_.begin(); it != loaded_.end();) {
    if (it->second->canUnloadNow && it->second->canUnloadNow() == S_OK) it = loaded_.erase(it);
    else ++it;
  }
}

}  // namespace platform::com
