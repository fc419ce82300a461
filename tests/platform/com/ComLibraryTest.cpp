/*
 * Checks class lookup, object creation, argument passing and unloading with real server libraries.
 * A class registry maps a program name to a class id and a class id to a server file; ComLibrary
 * asks it, loads the server and gets the object from there. Most tests keep the classes in memory,
 * one keeps them in registry keys, and one only records what servers enter. The last test builds a
 * server with the documented command and uses it from a device folder. Objects are called through
 * lpVtbl and must be released by the test.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/com/ComLibrary.h"
#include "platform/com/Guid.h"
#include "platform/com/MemoryClassRegistry.h"
#include "platform/com/RegistryClassRegistry.h"
#include "platform/com/ShippedClasses.h"
#include "platform/fs/FileSystem.h"
#include "platform/registry/Registry.h"
#include "tests/HostFile.h"

namespace {

namespace stdfs = std::filesystem;
using namespace platform::com;

// Compared directly with the output of guidText, so it has to keep the braces and the capital
// letters.
constexpr char16_t kDictionaryClass[] = u"{6F1C2A40-8E3B-4D21-9A57-31C40B7E52D1}";

// Owns a new folder under /tmp and deletes it with its contents. Declare it before objects that
// use files in it, so that it is destroyed after them.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the real name over the six X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/velmarc-comlib-XXXXXX";
    EXPECT_NE(::mkdtemp(tmpl), nullptr);
    path = tmpl;
  }
  ~TempFolder() {
    // With an error code remove_all reports a failure without throwing, and an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    stdfs::remove_all(path, ec);
  }
  stdfs::path path;
};

class ComLibraryTest : public ::testing::Test {
 protected:
  // The library keeps working with classes, so entries made in the body are found later. The order
  // of the members matters: classes is built before library and destroyed after it. The nullptr
  // means no device file system, so only servers in SERVER_DIR can be found.
  ComLibraryTest() : library(classes, nullptr, {SERVER_DIR}) { enterShippedClasses(classes); }

  // The caller owns the one reference this returns and must release it. A failure is recorded but
  // doesn't stop the test, so the result can be null.
  IDispatch* create(const char16_t* progId) {
    CLSID clsid;
    EXPECT_EQ(library.clsidFromString(progId, &clsid), S_OK);
    void* out = nullptr;
    EXPECT_EQ(library.coCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &out), S_OK);
    return static_cast<IDispatch*>(out);
  }

  MemoryClassRegistry classes;
  ComLibrary library;
};

TEST_F(ComLibraryTest, ClassIdsComeFromTextOrProgIds) {
  CLSID id;
  // A program name is matched without regard to case, while text in braces is read as the class id
  // itself.
  for (const char16_t* text : {u"VelmarC.Dictionary", u"velmarc.DICTIONARY", kDictionaryClass}) {
    ASSERT_EQ(library.clsidFromString(text, &id), S_OK);
    EXPECT_EQ(guidText(id), kDictionaryClass);
  }
  // Z is no hex digit. A malformed id, an unknown name and empty text all give the same error;
  // only a missing output pointer gives another.
  EXPECT_EQ(library.clsidFromString(u"{00000000-0000-0000-0000-00000000000Z}", &id), CO_E_CLASSSTRING);
  EXPECT_EQ(library.clsidFromString(u"VelmarC.Nothing", &id), CO_E_CLASSSTRING);
  EXPECT_EQ(library.clsidFromString(u"", &id), CO_E_CLASSSTRING);
  EXPECT_EQ(library.clsidFromString(u"VelmarC.Dictionary", nullptr), E_INVALIDARG);
}

TEST_F(ComLibraryTest, CreationFailuresLeaveNoObject) {
  // Each entry leads to its own failure: a file that isn't there, a device path without a file
  // system, a real server that doesn't know the class id, and a path on the host.
  classes.enter({u"{00000000-0000-0000-0000-0000000000A1}", u"", u"", u"velmarc-nothing.so"});
  classes.enter({u"{00000000-0000-0000-0000-0000000000A2}", u"", u"", u"\\device\\lib.so"});
  classes.enter({u"{00000000-0000-0000-0000-0000000000A3}", u"", u"", u"velmarc-dictionary.so"});
  classes.enter({u"{00000000-0000-0000-0000-0000000000A4}", u"", u"", u"/usr/lib/x.so"});
  struct Case {
    const char16_t* clsid;
    DWORD context;
    HRESULT want;
  } cases[] = {
      {u"{00000000-0000-0000-0000-0000000000FF}", CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {kDictionaryClass, 4, REGDB_E_CLASSNOTREG},  // not in process
      {u"{00000000-0000-0000-0000-0000000000A1}", CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {u"{00000000-0000-0000-0000-0000000000A2}", CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},  // no file system
      {u"{00000000-0000-0000-0000-0000000000A3}", CLSCTX_INPROC_SERVER, CLASS_E_CLASSNOTAVAILABLE},
      {u"{00000000-0000-0000-0000-0000000000A4}", CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},  // never a host path
  };
  for (const Case& c : cases) {
    // Starts out non-null, so the check below proves that a failed call clears the output.
    void* out = reinterpret_cast<void*>(1);
    // A class id in braces has 38 characters: 32 digits, 4 hyphens and 2 braces.
    EXPECT_EQ(library.coCreateInstance(*parseGuid(c.clsid), nullptr, c.context, IID_IUnknown, &out), c.want)
        << std::string(c.clsid, c.clsid + 38);
    EXPECT_EQ(out, nullptr);
  }
  // Here class and server are found and the object is refused only for the interface asked of it.
  // Context 1 is CLSCTX_INPROC_SERVER.
  void* out = nullptr;
  EXPECT_EQ(library.coCreateInstance(*parseGuid(kDictionaryClass), nullptr, 1, IID_IClassFactory, &out),
            E_NOINTERFACE);
}

TEST_F(ComLibraryTest, NamedAndPositionalArgumentsReachTheirParameters) {
  IDispatch* d = create(u"VelmarC.Dictionary");
  ASSERT_NE(d, nullptr);
  OLECHAR add[] = u"add", item[] = u"ITEM", key[] = u"key", bogus[] = u"bogus";
  // The first name is the member and the others are its parameters. Parameter ids are positions,
  // so item gives 1 and key gives 0, whatever order they are asked in.
  OLECHAR* names[] = {add, item, key};
  DISPID ids[3];
  ASSERT_EQ(d->lpVtbl->GetIDsOfNames(d, &IID_NULL, names, 3, LOCALE_USER_DEFAULT, ids), S_OK);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  // One unknown name makes the whole call fail, and its own slot is marked with DISPID_UNKNOWN.
  OLECHAR* unknown[] = {add, bogus};
  DISPID none[2];
  EXPECT_EQ(d->lpVtbl->GetIDsOfNames(d, &IID_NULL, unknown, 2, LOCALE_USER_DEFAULT, none), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(none[1], DISPID_UNKNOWN);

  // Calls Invoke with the arguments in COM's order: named ones first, paired with named by index,
  // then positional ones from last to first. The arguments stay the caller's property, so they are
  // cleared here after each call, failed ones included. Strings made with str therefore need no
  // further care.
  auto call = [&](DISPID member, WORD flags, std::vector<VARIANT> args, std::vector<DISPID> named, UINT* argErr,
                  VARIANT* result = nullptr) {
    DISPPARAMS p{args.data(), named.data(), UINT(args.size()), UINT(named.size())};
    HRESULT hr = d->lpVtbl->Invoke(d, member, &IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &p, result, nullptr, argErr);
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
  };
  auto str = [](const char16_t* s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(s);
    return v;
  };
  UINT argErr = 99;
  // Add(item := "v", key := "k"): named arguments in any order.
  EXPECT_EQ(call(ids[0], DISPATCH_METHOD, {str(u"v"), str(u"k")}, {1, 0}, &argErr), S_OK);
  // Item with its key named; Item("k") positional gives the same.
  VARIANT result;
  VariantInit(&result);
  DISPID itemId;
  OLECHAR itemName[] = u"Item";
  OLECHAR* itemNames[] = {itemName};
  d->lpVtbl->GetIDsOfNames(d, &IID_NULL, itemNames, 1, 0, &itemId);
  EXPECT_EQ(call(itemId, DISPATCH_METHOD, {str(u"k")}, {0}, &argErr, &result), S_OK);
  EXPECT_EQ(std::u16string(result.bstrVal), u"v");
  // Frees the string and leaves the variant empty, ready for the next call.
  VariantClear(&result);
  EXPECT_EQ(call(itemId, DISPATCH_PROPERTYGET, {str(u"k")}, {}, &argErr, &result), S_OK);
  VariantClear(&result);
  // Errors of the argument list, with the index of the argument in rgvarg.
  EXPECT_EQ(call(ids[0], DISPATCH_METHOD, {str(u"a"), str(u"b")}, {0, 5}, &argErr), DISP_E_PARAMNOTFOUND);
  // There is no parameter 5. It was named for the second argument, so the index reported is 1.
  EXPECT_EQ(argErr, 1u);
  // The same parameter is named twice.
  EXPECT_EQ(call(ids[0], DISPATCH_METHOD, {str(u"a"), str(u"b")}, {0, 0}, &argErr), DISP_E_PARAMNOTFOUND);
  // Only item is given, by name, so the required key is missing. The same lack without names, in
  // the next call, is reported as a wrong count instead.
  EXPECT_EQ(call(ids[0], DISPATCH_METHOD, {str(u"a")}, {1}, &argErr), DISP_E_PARAMNOTOPTIONAL);
  EXPECT_EQ(call(ids[0], DISPATCH_METHOD, {str(u"a")}, {}, &argErr), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(call(ids[0], DISPATCH_METHOD, {str(u"a"), str(u"b"), str(u"c")}, {}, &argErr), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(call(ids[0], DISPATCH_PROPERTYPUT, {str(u"a")}, {DISPID_PROPERTYPUT}, &argErr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(99, DISPATCH_METHOD, {}, {}, &argErr), DISP_E_MEMBERNOTFOUND);
  OLECHAR keyName[] = u"Key", countName[] = u"Count";
  OLECHAR* more[] = {keyName, countName};
  DISPID keyId, countId;
  d->lpVtbl->GetIDsOfNames(d, &IID_NULL, &more[0], 1, 0, &keyId);
  d->lpVtbl->GetIDsOfNames(d, &IID_NULL, &more[1], 1, 0, &countId);
  // Set back to 99, so the 0 expected below can only come from the next call.
  argErr = 99;
  EXPECT_EQ(call(keyId, DISPATCH_METHOD, {str(u"first")}, {}, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  // Count takes no parameters, so an argument given by name has nothing to refer to.
  EXPECT_EQ(call(countId, DISPATCH_PROPERTYGET, {str(u"x")}, {0}, &argErr), DISP_E_NONAMEDARGS);
  d->lpVtbl->Release(d);
}

TEST_F(ComLibraryTest, ALibraryStaysLoadedWhileItsObjectsLive) {
  const std::string file = std::string(SERVER_DIR) + "/velmarc-dictionary.so";
  auto loaded = [&] {
    // RTLD_NOLOAD gives a handle only if the library is already loaded. That handle counts as a
    // use, so it must be closed, or the probe itself would keep the library in memory.
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
  };
  IDispatch* d = create(u"VelmarC.Dictionary");
  // The object still lives, so its library has to stay. Unloading it would leave lpVtbl pointing
  // at code that is gone.
  library.freeUnusedLibraries();
  EXPECT_TRUE(loaded());
  d->lpVtbl->Release(d);
  library.freeUnusedLibraries();
  EXPECT_FALSE(loaded());
  d = create(u"VelmarC.Dictionary");  // loads again
  EXPECT_TRUE(loaded());
  d->lpVtbl->Release(d);
}

// Keeps what is entered.
class EntryRecorder : public ClassRegistry {
 public:
  // Registering a server needs no lookups, so both of these can answer that nothing is known.
  std::optional<std::u16string> classOfProgId(std::u16string_view) override { return std::nullopt; }
  std::optional<std::u16string> serverOfClass(std::u16string_view) override { return std::nullopt; }
  // Accepts each entry, repeated ones too, so the test can count exactly what a server enters.
  bool enter(const ClassEntry& e) override {
    entries.push_back(e);
    return true;
  }
  std::vector<ClassEntry> entries;
};

TEST(ComShippedClasses, TheNewDeviceKeysAreWhatTheServersRegister) {
  // The table and the servers each hold these values, so they could drift apart. Each server must
  // enter exactly one class, equal to its row in all four fields.
  for (const ShippedClass& c : kShippedClasses) {
    EntryRecorder recorder;
    ComLibrary library(recorder, nullptr, {SERVER_DIR});
    ASSERT_TRUE(library.registerServer(c.server));
    ASSERT_EQ(recorder.entries.size(), 1u);
    const ClassEntry& e = recorder.entries[0];
    EXPECT_EQ(e.server, c.server);
    EXPECT_EQ(e.clsid, c.clsid);
    EXPECT_EQ(e.progId, c.progId);
    EXPECT_EQ(e.description, c.description);
  }
}

TEST(ComRegistryClasses, ClassesAreRegistryKeys) {
  TempFolder folder;
  std::string error;
  auto registry = platform::registry::Registry::open(folder.path.string(), &error);
  ASSERT_TRUE(registry) << error;
  // Works on the registry opened above, which is declared earlier and so outlives it.
  RegistryClassRegistry classes(*registry);
  ComLibrary library(classes, nullptr, {SERVER_DIR});
  EXPECT_TRUE(library.registerServer(u"velmarc-textpattern.so"));
  using platform::registry::HKEY_CLASSES_ROOT;
  // The program name's key leads to the class id, and the key of that id holds the server file and
  // the way back to the program name.
  const auto clsid = registry->getString(HKEY_CLASSES_ROOT, u"VelmarC.TextPattern\\CLSID", u"");
  ASSERT_TRUE(clsid);
  EXPECT_EQ(registry->getString(HKEY_CLASSES_ROOT, u"CLSID\\" + *clsid + u"\\InprocServer32", u""),
            u"velmarc-textpattern.so");
  EXPECT_EQ(registry->getString(HKEY_CLASSES_ROOT, u"CLSID\\" + *clsid + u"\\ProgID", u""), u"VelmarC.TextPattern");
  CLSID id;
  ASSERT_EQ(library.clsidFromString(u"velmarc.textpattern", &id), S_OK);
  void* out = nullptr;
  ASSERT_EQ(library.coCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &out), S_OK);
  static_cast<IDispatch*>(out)->lpVtbl->Release(static_cast<IDispatch*>(out));
  // Names that would reach other keys are refused.
  EXPECT_FALSE(classes.enter({u"{00000000-0000-0000-0000-0000000000A1}", u"Evil\\CLSID", u"", u"x.so"}));
  // A backslash separates keys in a registry path, so a name that holds one could reach a key
  // outside its own place. Both entering and looking up refuse it.
  EXPECT_FALSE(classes.enter({u"..\\x", u"", u"", u"x.so"}));
  EXPECT_EQ(classes.classOfProgId(u"a\\b"), std::nullopt);
}

using test_support::slurp;

// The documented command, run as a server author would, outside the source tree.
TEST(ComServerBuild, TheDocumentedCommandBuildsAWorkingServer) {
  std::istringstream docs(slurp(stdfs::path(VELMARC_SOURCE_DIR) / "docs" / "com.md"));
  std::string line, command;
  // Only a line that begins with "cc " counts; if there are several, the last one is used.
  while (std::getline(docs, line))
    if (line.rfind("cc ", 0) == 0) command = line;
  ASSERT_FALSE(command.empty()) << "no cc command in docs/com.md";
  TempFolder folder;
  stdfs::copy_file(HOLDER_SOURCE, folder.path / "myserver.c");
  // The command runs inside the folder, so the library it builds ends up there. VELMARC tells it
  // where the source tree is, and the error output goes to a file that the failure message below
  // prints.
  const std::string shell = "cd '" + folder.path.string() + "' && export VELMARC='" + VELMARC_SOURCE_DIR + "' && " + command +
                            " 2>'" + (folder.path / "err").string() + "'";
  ASSERT_EQ(std::system(shell.c_str()), 0) << command << "\n" << slurp(folder.path / "err");
  // Into a device, registered from there and used.
  auto files = platform::fs::FileSystem::open((folder.path / "device").string());
  ASSERT_TRUE(files);
  // The copy needs the device folder, so it has to come after the file system is opened.
  stdfs::copy_file(folder.path / "myserver.so", folder.path / "device" / "myserver.so");
  MemoryClassRegistry classes;
  // The list of server folders is empty, so the server can be found only through its device path.
  ComLibrary library(classes, files.get(), {});
  ASSERT_TRUE(library.registerServer(u"\\myserver.so"));
  CLSID id;
  ASSERT_EQ(library.clsidFromString(u"VelmarC.Test.Holder", &id), S_OK);
  void* out = nullptr;
  ASSERT_EQ(library.coCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &out), S_OK);
  IDispatch* holder = static_cast<IDispatch*>(out);
  OLECHAR join[] = u"Join";
  OLECHAR* names[] = {join};
  DISPID joinId;
  ASSERT_EQ(holder->lpVtbl->GetIDsOfNames(holder, &IID_NULL, names, 1, 0, &joinId), S_OK);
  VARIANT args[3], result;
  for (VARIANT& v : args) VariantInit(&v);
  VariantInit(&result);
  // Arguments are stored in reverse, so this is Join(0.5, True, 3) and the result reads
  // "0.5|True|3".
  args[0].vt = VT_I4;  // the last parameter first
  args[0].lVal = 3;
  args[1].vt = VT_BOOL;
  args[1].boolVal = VARIANT_TRUE;
  args[2].vt = VT_R8;
  args[2].dblVal = 0.5;
  DISPPARAMS p{args, nullptr, 3, 0};
  UINT argErr = 0;
  ASSERT_EQ(holder->lpVtbl->Invoke(holder, joinId, &IID_NULL, 0, DISPATCH_METHOD, &p, &result, nullptr, &argErr), S_OK);
  EXPECT_EQ(std::u16string(result.bstrVal), u"0.5|True|3");
  VariantClear(&result);
  // The object must go while library still exists, as its code lies in the server that library
  // loaded.
  holder->lpVtbl->Release(holder);
}

}  // namespace
