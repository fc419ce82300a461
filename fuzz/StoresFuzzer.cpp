// The registry and the object store driven by arbitrary bytes: a script of calls
// with made-up names (lone surrogates and case variants included), values, handles
// and seeks. Registry values are checked against a plain map of what was written;
// nothing may crash, and both files must pass SQLite's integrity check after.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/DevicePath.h"
#include "platform/objectstore/ObjectStore.h"
#include "platform/registry/Registry.h"

namespace {

using namespace platform;

// Reads the script from the front. Past the end byte() gives 0 and the position stays put, so a
// step that has begun can finish with zeros, and more() then ends the loop of steps.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool more() const { return p_ < end_; }
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
  uint32_t word() { return uint32_t(byte()) | uint32_t(byte()) << 8 | uint32_t(byte()) << 16 | uint32_t(byte()) << 24; }
  // Short texts from a small alphabet, so names meet again in another case.
  std::u16string text() {
    // The backslash is in it twice, so separators come up more often. D800 and DC00 may land
    // apart, as lone surrogates, or side by side as a pair.
    static const char16_t kAlphabet[] = u"aAbB\\\\\xe4\xc4\xdf\xd800\xdc00\x0130z";
    std::u16string s(byte() % 6, u'a');
    for (char16_t& c : s) c = kAlphabet[byte() % (sizeof kAlphabet / 2 - 1)];
    return s;
  }
  std::vector<uint8_t> bytes() {
    std::vector<uint8_t> out(byte() % 9);
    for (uint8_t& b : out) b = byte();
    return out;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// The model's key of a value: root, folded path names and folded value name.
std::u16string modelKey(registry::HKEY root, std::u16string_view path, std::u16string_view name) {
  // The low four bits tell the five root values of the script apart, since these follow one
  // another.
  std::u16string key(1, char16_t(root & 0xF));
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = std::min(path.find(u'\\', start), path.size());
    if (end > start) key += u"\\" + fs::foldName(path.substr(start, end - start));
    start = end + 1;
  }
  // The bar closes the path. text() can't make one, so a backslash in the value name isn't taken
  // for a further part of the path.
  return key + u"|" + fs::foldName(name);
}

bool integrityOk(const std::string& file) {
  sqlite3* db = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
         sqlite3_step(s) == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
  }
  // Outside the if, because a failed open can still leave a handle to close.
  sqlite3_close(db);
  return ok;
}

const std::string& folder() {
  static std::string f = [] {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/velmarc-fuzz-stores-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    return tmpl;
  }();
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The files of the previous input must go before the stores open: a registry value left from it
  // would be missing in the empty model and abort the check at the end.
  std::filesystem::remove_all(folder());
  std::filesystem::create_directories(folder());
  auto reg = registry::Registry::open(folder());
  auto store = objectstore::ObjectStore::open(folder());
  if (!reg || !store) std::abort();
  std::map<std::u16string, registry::Registry::Value> model;
  // Handles of registry keys and databases share this list, so both stores also get handles of the
  // other kind. Closed ones stay in it and may be used again. The two starting values keep the
  // remainder by size() from dividing by zero.
  std::vector<uint32_t> handles{0, 0xFFFFFFFF};
  std::vector<objectstore::CEOID> ids{0};
  Input in(data, size);
  for (int steps = 0; in.more() && steps < 64; ++steps) {
    registry::HKEY root = registry::HKEY_CLASSES_ROOT + in.byte() % 5;  // one of them no root
    switch (in.byte() % 10) {
      case 0: {
        std::u16string path = in.text(), name = in.text();
        DWORD type = in.byte() % 12;
        std::vector<uint8_t> bytes = in.bytes();
        // A write that is refused must leave the model as it was; one that succeeds replaces the
        // entry of a name that differs only in case.
        if (reg->setValue(root, path, name, type, bytes) == ERROR_SUCCESS) model[modelKey(root, path, name)] = {type, bytes};
        break;
      }
      case 1: {
        std::u16string path = in.text();
        if (reg->regDeleteKey(root, path) == ERROR_SUCCESS) {
          std::u16string prefix = modelKey(root, path, u"");
          prefix.pop_back();  // the '|': every value of the key and of its subkeys
          // The unit after the prefix must end a name. With \a as the path, the keys \a|x and
          // \a\b|x go, but \ab|x stays, as its next unit is b. erase() returns the next entry, so
          // the walk goes on after a removal.
          for (auto it = model.begin(); it != model.end();)
            it = it->first.compare(0, prefix.size(), prefix) == 0 &&
                         (it->first.size() == prefix.size() || it->first[prefix.size()] == u'\\' ||
                          it->first[prefix.size()] == u'|')
                     ? model.erase(it)
                     : std::next(it);
        }
        break;
      }
      case 2: {
        registry::HKEY k = 0;
        if (reg->regCreateKeyEx(root, in.text(), &k) == ERROR_SUCCESS) handles.push_back(k);
        break;
      }
      case 3: {
        uint32_t h = handles[in.byte() % handles.size()];
        // The lengths passed below are at most 8, the size of both buffers, and can be 0 or too
        // short for the name or the data.
        WCHAR name[8];
        DWORD n = in.byte() % 9;
        reg->regEnumKeyEx(h, in.byte() % 4, name, &n);
        n = in.byte() % 9;
        BYTE bytes[8];
        DWORD size = in.byte() % 9;
        reg->regEnumValue(h, in.byte() % 4, name, &n, nullptr, bytes, &size);
        if (in.byte() & 1) reg->regCloseKey(h);
        break;
      }
      case 4: {
        std::u16string name = in.text();
        objectstore::CEOID id = store->ceCreateDatabase(name, in.byte() % 3);
        if (id) ids.push_back(id);
        objectstore::CEOID open = ids[in.byte() % ids.size()];
        HANDLE h = store->ceOpenDatabase(&open, name, 0, in.byte() & 1);
        if (h != objectstore::INVALID_HANDLE_VALUE) handles.push_back(h);
        break;
      }
      case 5: {
        objectstore::CEPROPVAL p;
        p.propid = objectstore::makePropId(in.byte() % 4, WORD(in.byte() % 70));
        p.wFlags = in.byte() & 1 ? objectstore::CEDB_PROPDELETE : 0;
        p.val.lVal = int32_t(in.word());
        p.val.lpwstr = in.text();
        p.val.blob = in.bytes();
        objectstore::CEOID id =
            store->ceWriteRecordProps(handles[in.byte() % handles.size()], ids[in.byte() % ids.size()], {&p, 1});
        if (id) ids.push_back(id);
        break;
      }
      case 6: {
        static const DWORD kSeeks[] = {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80, 0x100, 0};
        HANDLE h = handles[in.byte() % handles.size()];
        store->ceSeekDatabase(h, kSeeks[in.byte() % 10], in.byte() % 2 ? ids[in.byte() % ids.size()] : in.word());
        std::vector<objectstore::CEPROPVAL> props;
        store->ceReadRecordProps(h, nullptr, 0, &props);
        break;
      }
      case 7: store->ceDeleteRecord(handles[in.byte() % handles.size()], ids[in.byte() % ids.size()]); break;
      case 8: {
        objectstore::CEOIDINFO info;
        store->ceOidGetInfo(ids[in.byte() % ids.size()], &info);
        if (in.byte() & 1) store->ceDeleteDatabase(ids[in.byte() % ids.size()]);
        if (in.byte() & 1) store->closeHandle(handles[in.byte() % handles.size()]);
        break;
      }
      default: {
        HANDLE f = store->ceFindFirstDatabase(in.byte() % 3);
        while (store->ceFindNextDatabase(f)) {
        }
        store->closeHandle(f);
      }
    }
  }
  // The registry holds exactly the values of the model, as written; the files are sound.
  size_t held = 0;
  // The walk covers the four real roots. A value accepted under the fifth number would raise
  // model.size() without being held, and so abort below.
  for (registry::HKEY r = registry::HKEY_CLASSES_ROOT; r < registry::HKEY_CLASSES_ROOT + 4; ++r) {
    std::vector<std::u16string> stack{u""};
    while (!stack.empty()) {
      std::u16string path = stack.back();
      stack.pop_back();
      for (const std::u16string& name : reg->valueNames(r, path)) {
        auto it = model.find(modelKey(r, path, name));
        std::optional<registry::Registry::Value> v = reg->getValue(r, path, name);
        // This finds values that are foreign, changed or unreadable; comparing the counts after
        // the walk finds those that were lost.
        if (it == model.end() || !v || v->type != it->second.type || v->data != it->second.data) std::abort();
        ++held;
      }
      for (const std::u16string& sub : reg->subKeyNames(r, path)) stack.push_back(path.empty() ? sub : path + u"\\" + sub);
    }
  }
  if (held != model.size()) std::abort();
  // Both stores are closed first, so that the check reads the files as they are left behind.
  reg.reset();
  store.reset();
  if (!integrityOk(folder() + "/" + registry::Registry::kFileName) ||
      !integrityOk(folder() + "/" + objectstore::ObjectStore::kFileName))
    std::abort();
  return 0;
}
