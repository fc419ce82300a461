#include "builtins/data/registry/RegistryBuiltins.h"

#include <cstring>
#include <optional>
#include <vector>

#include "builtins/Runtime.h"
#include "platform/registry/Registry.h"

namespace builtins::data {

namespace {

using namespace platform;
using namespace platform::registry;

// Strings read are taken from a buffer of this many bytes.
constexpr DWORD kStringBuffer = 2048;

// A name argument as the platform sees it: a wide C string ends at its first zero.
std::u16string_view nameArg(Call& call, unsigned n) {
  std::u16string_view s = call.argString(n);
  return s.substr(0, s.find(u'\0'));
}

// The root key of root number 0 to 3; nullopt for any other, for which every
// builtin returns at once without setting a result.
std::optional<HKEY> rootArg(Call& call) {
  uint32_t root = uint32_t(call.argInt(0));
  if (root >= 4) return std::nullopt;
  return HKEY_CLASSES_ROOT + root;
}

// An open key, closed when it goes out of scope.
class OpenKey {
 public:
  OpenKey(Registry& registry, HKEY key) : registry_(registry), key_(key) {}
  ~OpenKey() { registry_.regCloseKey(key_); }
  HKEY get() const { return key_; }

 private:
  Registry& registry_;
  HKEY key_;
};

// Opens root\key of the call and runs read(registry, key), after setting the
// result that a failed read gives; nothing more when the key cannot be opened.
template <class Read>
void readValue(Call& call, Read read) {
  std::optional<HKEY> root = rootArg(call);
  if (!root) return;
  call.resultInt(0);
  Registry* registry = call.runtime().registry;
  HKEY key = 0;
  if (!registry || registry->regOpenKeyEx(*root, nameArg(call, 1), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  OpenKey open(*registry, key);
  read(*registry, key);
}

// Creates or opens root\key of the call and writes one value; the result is the
// write's status. No result when the key cannot be created.
void writeValue(Call& call, DWORD type, const void* data, size_t size) {
  std::optional<HKEY> root = rootArg(call);
  Registry* registry = call.runtime().registry;
  HKEY key = 0;
  if (!root || !registry || registry->regCreateKeyEx(*root, nameArg(call, 1), &key) != ERROR_SUCCESS) return;
  OpenKey open(*registry, key);
  // Sizes past a DWORD are refused by the registry as too large.
  DWORD cb = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(size);
  call.resultInt(registry->regSetValueEx(key, nameArg(call, 2), type, static_cast<const BYTE*>(data), cb));
}

void regreadintBuiltin(Call& call) {
  readValue(call, [&](Registry& registry, HKEY key) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (registry.regQueryValueEx(key, nameArg(call, 2), &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD)
      call.resultInt(int32_t(value));
  });
}

// A stored string carries its terminating zero, so a text of 1023 characters fills
// the 2048-byte buffer exactly and still reads back whole; the text ends at its
// first zero or at the end of the data.
void regreadstrBuiltin(Call& call) {
  readValue(call, [&](Registry& registry, HKEY key) {
    std::vector<char16_t> buffer(kStringBuffer / 2, u'\0');
    DWORD type = 0, size = kStringBuffer;
    if (registry.regQueryValueEx(key, nameArg(call, 2), &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
      return;
    std::u16string_view text(buffer.data(), size / 2);
    call.resultString(text.substr(0, text.find(u'\0')));
  });
}

void regreadbinBuiltin(Call& call) {
  readValue(call, [&](Registry& registry, HKEY key) {
    std::u16string_view name = nameArg(call, 2);
    DWORD size = 0;
    if (registry.regQueryValueEx(key, name, nullptr, nullptr, &size) != ERROR_SUCCESS) return;
    std::vector<uint8_t> bytes(size);
    DWORD type = 0, read = size;
    if (registry.regQueryValueEx(key, name, &type, bytes.data(), &read) != ERROR_SUCCESS || type != REG_BINARY ||
        read != size)
      return;
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string hex;
    hex.reserve(size_t(size) * 2);
    for (uint8_t b : bytes) {
      hex.push_back(kDigits[b >> 4]);
      hex.push_back(kDigits[b & 15]);
    }
    call.store(uint32_t(call.argInt(3)), vm::Value::ofString(hex));
    call.resultInt(1);
  });
}

void regwriteintBuiltin(Call& call) {
  DWORD value = DWORD(call.argInt(3));
  writeValue(call, REG_DWORD, &value, sizeof value);
}

void regwritestrBuiltin(Call& call) {
  std::u16string text(call.argString(3));  // the whole text, then its terminator
  text.push_back(u'\0');
  writeValue(call, REG_SZ, text.data(), text.size() * sizeof(char16_t));
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A pair read as a hexadecimal number that stops at the first character that is not
// a digit: "3z" is 3, "z3" is 0.
uint8_t hexPair(char16_t high, char16_t low) {
  int h = hexDigit(high);
  if (h < 0) return 0;
  int l = hexDigit(low);
  return uint8_t(l < 0 ? h : h * 16 + l);
}

void regwritebinBuiltin(Call& call) {
  std::u16string_view hex = call.argString(3);
  std::vector<uint8_t> bytes(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = hexPair(hex[2 * i], hex[2 * i + 1]);
  writeValue(call, REG_BINARY, bytes.data(), bytes.size());
}

void regdelkeyBuiltin(Call& call) {
  std::optional<HKEY> root = rootArg(call);
  if (Registry* registry = call.runtime().registry; root && registry) registry->regDeleteKey(*root, nameArg(call, 1));
}

void regdelvalBuiltin(Call& call) {
  std::optional<HKEY> root = rootArg(call);
  if (Registry* registry = call.runtime().registry; root && registry) registry->regDeleteValue(*root, nameArg(call, 1));
}

}  // namespace

void addRegistryBuiltins(BuiltinTable& table) {
  static constexpr struct {
    Slot slot;
    BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::regreadint, regreadintBuiltin},   {Slot::regreadstr, regreadstrBuiltin},
      {Slot::regreadbin, regreadbinBuiltin},   {Slot::regwriteint, regwriteintBuiltin},
      {Slot::regwritestr, regwritestrBuiltin}, {Slot::regwritebin, regwritebinBuiltin},
      {Slot::regdelkey, regdelkeyBuiltin},     {Slot::regdelval, regdelvalBuiltin},
  };
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
}

}  // namespace builtins::data
