/*
 * Exercises the registry through its handle-based calls, which return status codes, and through
 * path-based shortcuts, whose getters return a value or nullopt. Each test has a registry in its
 * own temporary folder, so no keys are shared between tests. What is written one way is read back
 * another: through a second registry on the same file, after a reopen, in other letter case or by
 * enumeration. Further tests pin down which code is returned for wrong sizes, names, handles and
 * files.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/registry/TempSystemFolder.h"

namespace {

using namespace platform;
using namespace platform::registry;

class RegistryTest : public store_test::TempSystemFolder {
 protected:
  void SetUp() override {
    TempSystemFolder::SetUp();
    std::string error;
    reg = Registry::open(folder, &error);
    ASSERT_TRUE(reg) << error;
  }
  void TearDown() override {
    // The registry lets go of its file before the base class removes the folder.
    reg.reset();
    TempSystemFolder::TearDown();
  }

  // A key that already exists is opened instead, and each call returns a handle of its own. A
  // failure is recorded without ending the test.
  HKEY create(HKEY root, std::u16string_view path) {
    HKEY k = 0;
    EXPECT_EQ(reg->regCreateKeyEx(root, path, &k), ERROR_SUCCESS);
    return k;
  }
  LONG openKey(HKEY root, std::u16string_view path, HKEY* k) { return reg->regOpenKeyEx(root, path, 0, KEY_READ, k); }
  LONG set(HKEY k, std::u16string_view name, DWORD type, const std::vector<uint8_t>& data) {
    // For an empty vector data() may be null. That is accepted with size 0, while null with a size
    // above 0 is refused.
    return reg->regSetValueEx(k, name, type, data.data(), DWORD(data.size()));
  }
  // Reads a whole value: its size first, then the bytes.
  LONG get(HKEY k, std::u16string_view name, DWORD* type, std::vector<uint8_t>* data) {
    DWORD size = 0;
    LONG rc = reg->regQueryValueEx(k, name, type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return rc;
    // The filler differs from the zeros that a plain resize would leave, so bytes that the second
    // query did not write would show.
    data->assign(size, 0xEE);
    return reg->regQueryValueEx(k, name, type, data->data(), &size);
  }

  std::unique_ptr<Registry> reg;
};

std::vector<uint8_t> bytesOf(const void* p, size_t n) {
  auto b = static_cast<const uint8_t*>(p);
  return {b, b + n};
}

TEST_F(RegistryTest, EveryValueTypeRoundTripsAtItsLimits) {
  DWORD zero = 0, ones = 0xFFFFFFFF;
  uint64_t big = 0x0123456789ABCDEFull;
  char16_t text[] = u"hello";
  // The literal's own terminator supplies the second closing zero: a, 0, b, c, 0, 0 makes six
  // units, so sizeof gives 12 bytes.
  char16_t multi[] = u"a\0bc\0";
  std::vector<uint8_t> largest(kMaxValueSize);
  // The pattern changes from byte to byte and wraps at 256 (index 37 gives 259, stored as 3), so
  // shifted or lost bytes are noticed.
  for (size_t i = 0; i < largest.size(); ++i) largest[i] = uint8_t(i * 7);
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<uint8_t> data;
  } cases[] = {
      {u"dword0", REG_DWORD, bytesOf(&zero, 4)},
      {u"dwordMax", REG_DWORD, bytesOf(&ones, 4)},
      {u"bigEndian", REG_DWORD_BIG_ENDIAN, bytesOf(&ones, 4)},
      {u"qword", REG_QWORD, bytesOf(&big, 8)},
      {u"sz", REG_SZ, bytesOf(text, sizeof text)},
      {u"emptySz", REG_SZ, {}},
      {u"expand", REG_EXPAND_SZ, bytesOf(text, sizeof text)},
      {u"multi", REG_MULTI_SZ, bytesOf(multi, sizeof multi)},
      {u"emptyBinary", REG_BINARY, {}},
      {u"zeros", REG_BINARY, {0, 0, 0}},
      {u"largest", REG_BINARY, largest},
      {u"none", REG_NONE, {1, 2}},
      {u"ownType", 0x12345, {9}},
      {u"", REG_SZ, bytesOf(text, sizeof text)},  // the key's default value
  };
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Types");
  for (auto& c : cases) ASSERT_EQ(set(k, c.name, c.type, c.data), ERROR_SUCCESS) << (int)c.type;
  reg->regCloseKey(k);
  // Read back through a second store on the same file, as another process would.
  auto other = Registry::open(folder);
  // From here on k is a handle of the second registry, not of reg, which is still open on the same
  // file.
  ASSERT_EQ(other->regOpenKeyEx(HKEY_LOCAL_MACHINE, u"software\\types", 0, 0, &k), ERROR_SUCCESS);
  for (auto& c : cases) {
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(other->regQueryValueEx(k, c.name, &type, nullptr, &size), ERROR_SUCCESS);
    std::vector<uint8_t> data(size);
    ASSERT_EQ(other->regQueryValueEx(k, c.name, &type, data.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(data, c.data) << (int)c.type;
  }
}

TEST_F(RegistryTest, ValuesOutsideTheirSizesAreRefused) {
  HKEY k = create(HKEY_CURRENT_USER, u"Sizes");
  std::vector<uint8_t> tooLarge(kMaxValueSize + 1);
  EXPECT_EQ(set(k, u"big", REG_BINARY, tooLarge), ERROR_INVALID_PARAMETER);
  // A REG_DWORD has to be exactly 4 bytes, so one byte less and one byte more both fail; a
  // REG_QWORD of 4 bytes fails likewise.
  EXPECT_EQ(set(k, u"d", REG_DWORD, {1, 2, 3}), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(set(k, u"d", REG_DWORD, {1, 2, 3, 4, 5}), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(set(k, u"q", REG_QWORD, {1, 2, 3, 4}), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(reg->regSetValueEx(k, u"p", REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(set(k, std::u16string(kMaxValueNameLength + 1, u'v'), REG_BINARY, {}), ERROR_INVALID_PARAMETER);
  // The limit itself is allowed and only one character more is refused. This is the single value
  // that the count at the end finds.
  EXPECT_EQ(set(k, std::u16string(kMaxValueNameLength, u'v'), REG_BINARY, {}), ERROR_SUCCESS);
  HKEY sub = 0;
  EXPECT_EQ(reg->regCreateKeyEx(k, std::u16string(kMaxKeyNameLength + 1, u'k'), &sub), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(reg->valueNames(HKEY_CURRENT_USER, u"Sizes").size(), 1u);  // nothing of the refused writes
}

TEST_F(RegistryTest, QueryBuffersFollowTheSizeRules) {
  HKEY k = create(HKEY_CURRENT_USER, u"Buffers");
  ASSERT_EQ(set(k, u"v", REG_BINARY, {1, 2, 3, 4, 5}), ERROR_SUCCESS);
  uint8_t small[4] = {};
  DWORD size = sizeof small, type = 0;
  // Five bytes do not fit into four, yet the call still reports the needed size and the type, so a
  // caller can allocate and ask again.
  EXPECT_EQ(reg->regQueryValueEx(k, u"v", &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(type, REG_BINARY);
  // A buffer without a size pointer is refused, since its room is unknown. With neither of them
  // the call only tests whether the value exists.
  EXPECT_EQ(reg->regQueryValueEx(k, u"v", nullptr, small, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(reg->regQueryValueEx(k, u"v", nullptr, nullptr, nullptr), ERROR_SUCCESS);  // it exists
  EXPECT_EQ(reg->regQueryValueEx(k, u"missing", nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, NamesMatchWithoutRegardToCaseAndKeepTheirCase) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"Software\\Ärger");
  // Simple folding maps one character to one character: ö matches Ö, but ß does not become SS. The
  // third write therefore lands on the first value, replaces its data with 3 and leaves its
  // spelling "Größe" and its place in the list.
  ASSERT_EQ(set(k, u"Größe", REG_BINARY, {1}), ERROR_SUCCESS);
  ASSERT_EQ(set(k, u"GRÖSSE", REG_BINARY, {2}), ERROR_SUCCESS);  // another name: folding is simple
  ASSERT_EQ(set(k, u"GRÖßE", REG_BINARY, {3}), ERROR_SUCCESS);   // the same name: replaces
  reg->regCloseKey(k);

  DWORD disposition = 0;
  ASSERT_EQ(reg->regCreateKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\äRGER", &k, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  std::vector<uint8_t> data;
  ASSERT_EQ(get(k, u"größe", nullptr, &data), ERROR_SUCCESS);
  EXPECT_EQ(data, std::vector<uint8_t>{3});
  EXPECT_EQ(reg->valueNames(HKEY_LOCAL_MACHINE, u"software\\ärger"), (std::vector<std::u16string>{u"Größe", u"GRÖSSE"}));
  EXPECT_EQ(reg->subKeyNames(HKEY_LOCAL_MACHINE, u"software"), std::vector<std::u16string>{u"Ärger"});
  EXPECT_EQ(reg->regDeleteValue(k, u"GRÖSSE"), ERROR_SUCCESS);
  // With "GRÖSSE" gone, this name must not fall back to "Größe", which still exists.
  EXPECT_EQ(reg->regDeleteValue(k, u"grösse"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, RootsAreSeparateAndPathsSkipEmptyNames) {
  ASSERT_EQ(reg->setDword(HKEY_CLASSES_ROOT, u"K", u"n", 1), ERROR_SUCCESS);
  // Leading, doubled and trailing backslashes make empty names, which are skipped; the value ends
  // up in plain K, where it is read below.
  ASSERT_EQ(reg->setDword(HKEY_USERS, u"\\K\\\\", u"n", 4), ERROR_SUCCESS);
  EXPECT_EQ(reg->getDword(HKEY_CLASSES_ROOT, u"k", u"N"), 1u);
  EXPECT_EQ(reg->getDword(HKEY_USERS, u"K", u"n"), 4u);
  EXPECT_EQ(reg->getDword(HKEY_CURRENT_USER, u"K", u"n"), std::nullopt);
  HKEY k;
  // A value that is neither a root nor an issued handle gives ERROR_INVALID_HANDLE; a good root
  // with no such path gives ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(openKey(HKEY_USERS + 1, u"K", &k), ERROR_INVALID_HANDLE);  // not a root
  EXPECT_EQ(openKey(0, u"K", &k), ERROR_INVALID_HANDLE);
  EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, u"K", &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(openKey(HKEY_CLASSES_ROOT, u"K\\Deeper", &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DeletingAKeyDeletesItsSubkeysAndStalesTheirHandles) {
  HKEY top = create(HKEY_LOCAL_MACHINE, u"Software\\App");
  // The levels A and B do not exist yet and are created on the way to C.
  HKEY deep = create(top, u"A\\B\\C");
  ASSERT_EQ(reg->setDword(HKEY_LOCAL_MACHINE, u"Software\\App\\A\\B", u"x", 1), ERROR_SUCCESS);
  // A sibling of the deleted key, there to show that the deletion stays within its own subtree.
  ASSERT_EQ(reg->setDword(HKEY_LOCAL_MACHINE, u"Software\\Other", u"y", 2), ERROR_SUCCESS);

  EXPECT_EQ(reg->regDeleteKey(HKEY_LOCAL_MACHINE, u"software\\app"), ERROR_SUCCESS);
  HKEY k;
  EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, u"Software\\App\\A", &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg->subKeyNames(HKEY_LOCAL_MACHINE, u"Software"), std::vector<std::u16string>{u"Other"});
  EXPECT_EQ(reg->getDword(HKEY_LOCAL_MACHINE, u"Software\\Other", u"y"), 2u);
  // Handles into the deleted tree fail, even once the same path exists again.
  create(HKEY_LOCAL_MACHINE, u"Software\\App\\A\\B\\C");
  DWORD v = 5;
  EXPECT_EQ(reg->regSetValueEx(deep, u"z", REG_DWORD, (BYTE*)&v, 4), ERROR_KEY_DELETED);
  EXPECT_EQ(reg->regQueryValueEx(top, u"x", nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  // A handle to a deleted key still has to be closed. The first close succeeds; after it the
  // handle is no longer known, so the code changes from ERROR_KEY_DELETED to ERROR_INVALID_HANDLE.
  EXPECT_EQ(reg->regCloseKey(deep), ERROR_SUCCESS);
  EXPECT_EQ(reg->regCloseKey(deep), ERROR_INVALID_HANDLE);
  EXPECT_EQ(reg->regQueryValueEx(deep, u"x", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);

  EXPECT_EQ(reg->regDeleteKey(HKEY_LOCAL_MACHINE, u"Software\\Missing"), ERROR_FILE_NOT_FOUND);
  // An empty path means the key of the handle itself. A root refuses to be deleted this way, while
  // an ordinary key, as below, allows it.
  EXPECT_EQ(reg->regDeleteKey(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);
  HKEY other;
  ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, u"Software\\Other", &other), ERROR_SUCCESS);
  EXPECT_EQ(reg->regDeleteKey(other, u""), ERROR_SUCCESS);  // the key itself
  EXPECT_EQ(reg->getDword(HKEY_LOCAL_MACHINE, u"Software\\Other", u"y"), std::nullopt);
}

TEST_F(RegistryTest, EnumerationListsKeysByNameAndValuesInWriteOrder) {
  HKEY k = create(HKEY_CURRENT_USER, u"Enum");
  // Keys and values are both written in an order that differs from their order by name, so the two
  // listing rules can be told apart.
  for (auto name : {u"beta", u"Alpha", u"gamma"}) reg->regCloseKey(create(k, name));
  for (auto name : {u"z", u"a", u"m"}) ASSERT_EQ(set(k, name, REG_BINARY, {uint8_t(name[0])}), ERROR_SUCCESS);
  ASSERT_EQ(set(k, u"Z", REG_BINARY, {1}), ERROR_SUCCESS);  // a rewrite keeps its place

  std::vector<std::u16string> keys;
  WCHAR name[16];
  DWORD n;
  for (DWORD i = 0;; ++i) {
    // The call takes the room in n and returns the length in it, so n is set anew each time.
    // Without that, "beta" would just fit in the 5 left by "Alpha", but would leave 4, too little
    // for "gamma".
    n = 16;
    LONG rc = reg->regEnumKeyEx(k, i, name, &n);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    keys.emplace_back(name, n);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
  n = 5;  // "Alpha" and no room for the terminator
  EXPECT_EQ(reg->regEnumKeyEx(k, 0, name, &n), ERROR_MORE_DATA);

  std::vector<std::u16string> values;
  for (DWORD i = 0;; ++i) {
    n = 16;
    DWORD type = 0;
    uint8_t data[4];
    DWORD size = sizeof data;
    LONG rc = reg->regEnumValue(k, i, name, &n, &type, data, &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(size, 1u);
    values.emplace_back(name, n);
  }
  EXPECT_EQ(values, (std::vector<std::u16string>{u"z", u"a", u"m"}));

  DWORD subKeys, maxKey, count, maxName, maxData;
  ASSERT_EQ(reg->regQueryInfoKey(k, &subKeys, &maxKey, &count, &maxName, &maxData), ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  // Name lengths leave out the terminator: "Alpha" and "gamma" have 5 characters. The count below
  // is 3 because writing "Z" replaced "z".
  EXPECT_EQ(maxKey, 5u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(maxName, 1u);
  EXPECT_EQ(maxData, 1u);
}

TEST_F(RegistryTest, HandlesAreTaggedValuesThatFailCleanlyWhenWrong) {
  HKEY a = create(HKEY_CURRENT_USER, u"H");
  HKEY b = create(HKEY_CURRENT_USER, u"H");
  EXPECT_NE(a, b);
  EXPECT_NE(a, 0u);
  // The top four bits of a handle hold the tag that marks it as a registry key.
  EXPECT_EQ(a >> 28, uint32_t(handles::kRegistryKeyTag));
  EXPECT_EQ(reg->regCloseKey(a), ERROR_SUCCESS);
  HKEY c = create(HKEY_CURRENT_USER, u"H");  // takes a's slot with a new generation
  EXPECT_NE(c, a);
  // The closed handle a shares its slot with the open c, so only the generation shows that it is
  // stale.
  for (HKEY wrong : {a, HKEY(0), HKEY(0xFFFFFFFF), HKEY(12345), HKEY(0x80000004)}) {
    EXPECT_EQ(reg->regQueryValueEx(wrong, u"x", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE) << wrong;
    HKEY k;
    EXPECT_EQ(reg->regCreateKeyEx(wrong, u"x", &k), ERROR_INVALID_HANDLE);
  }
  // Closing a root reports success but has no effect, as the write through it afterwards shows.
  EXPECT_EQ(reg->regCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(reg->setDword(HKEY_LOCAL_MACHINE, u"Still", u"open", 1), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ConveniencesCheckTypes) {
  ASSERT_EQ(reg->setString(HKEY_LOCAL_MACHINE, u"Conv", u"s", u"text"), ERROR_SUCCESS);
  ASSERT_EQ(reg->setDword(HKEY_LOCAL_MACHINE, u"Conv", u"d", 42), ERROR_SUCCESS);
  EXPECT_EQ(reg->getString(HKEY_LOCAL_MACHINE, u"Conv", u"s"), u"text");
  // Four characters and the terminator, at two bytes each, make 10 bytes.
  EXPECT_EQ(reg->getValue(HKEY_LOCAL_MACHINE, u"Conv", u"s")->data.size(), 10u);  // with its terminator
  // A value of the wrong type gives nullopt just as a missing one does, so a caller cannot tell
  // the two apart with these getters.
  EXPECT_EQ(reg->getString(HKEY_LOCAL_MACHINE, u"Conv", u"d"), std::nullopt);
  EXPECT_EQ(reg->getDword(HKEY_LOCAL_MACHINE, u"Conv", u"s"), std::nullopt);
  EXPECT_EQ(reg->getDword(HKEY_LOCAL_MACHINE, u"Conv", u"d"), 42u);
  EXPECT_EQ(reg->getDword(HKEY_LOCAL_MACHINE, u"Nowhere", u"d"), std::nullopt);
  EXPECT_TRUE(reg->subKeyNames(HKEY_LOCAL_MACHINE, u"Nowhere").empty());
}

TEST_F(RegistryTest, ChangesPersistAcrossOpens) {
  ASSERT_EQ(reg->setString(HKEY_CURRENT_USER, u"Persist\\Deep", u"Name", u"kept"), ERROR_SUCCESS);
  // The first registry is closed before the next is opened, so the value can only come from the
  // file.
  reg.reset();
  reg = Registry::open(folder);
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->getString(HKEY_CURRENT_USER, u"PERSIST\\deep", u"name"), u"kept");
  EXPECT_EQ(reg->subKeyNames(HKEY_CURRENT_USER, u"persist"), std::vector<std::u16string>{u"Deep"});
}

TEST_F(RegistryTest, AFileThatIsNotARegistryIsRefused) {
  // The file is replaced only once the registry has closed it. The files with the suffixes that
  // SQLite uses for its write-ahead log go too, so nothing of the old database remains beside the
  // text.
  reg.reset();
  std::string file = folder + "/" + Registry::kFileName;
  std::filesystem::remove(file);
  std::filesystem::remove(file + "-wal");
  std::filesystem::remove(file + "-shm");
  FILE* f = fopen(file.c_str(), "wb");
  fputs("this is no database, just some text that is long enough to have a header....................", f);
  fclose(f);
  std::string error;
  EXPECT_FALSE(Registry::open(folder, &error));
  EXPECT_FALSE(error.empty());
  // A missing folder makes the open fail; it is not created.
  EXPECT_FALSE(Registry::open(folder + "/missing-folder", &error));
}

}  // namespace
