// The device registry: keys under four roots, each holding subkeys and typed values,
// kept in an SQLite file of the device's system folder (kFileName), shared safely by
// every runtime process of the device; each call is one transaction, so a crash
// loses no call that returned and leaves none half-done.
//
// The reg* calls have the device's results (ERROR_SUCCESS or an error code; they do
// not set the thread's last error). Key and value names match without regard to case
// and keep the case they were created with. A path is key names joined by '\'; empty
// names in it (a leading, doubled or trailing '\') are skipped. Opened keys are
// 32-bit handles of a table (never 0 and never a root's value); a closed handle, or
// one whose key was deleted meanwhile (here or by another process), fails cleanly
// with ERROR_INVALID_HANDLE or ERROR_KEY_DELETED. Deleting a key deletes its
// subkeys. Access masks are accepted and not enforced, as on the device.
//
// Thread-safe. New-device keys: see NewDeviceKeys.h.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handles/HandleTable.h"
#include "platform/handles/HandleTags.h"
#include "platform/registry/RegistryTypes.h"

namespace platform::sqlstore {
class SqlDatabase;
}

namespace platform::registry {

struct RegistryKeyKind {
  static constexpr handles::HandleLayout layout{16, 32 - handles::kTagBits - 16, handles::kRegistryKeyTag, 4096};
};

class Registry {
 public:
  static constexpr char kFileName[] = "registry.db";

  // Opens the registry of the device whose system folder is systemFolder, creating
  // it when missing, and writes the new-device keys of every registered provider that
  // has not yet run on this device. Null, with a reason in *error, when the file
  // cannot be opened or is not a registry.
  static std::unique_ptr<Registry> open(const std::string& systemFolder, std::string* error = nullptr);
  ~Registry();

  // The device calls. `key` is a root or an opened key.
  LONG regOpenKeyEx(HKEY key, std::u16string_view subKey, DWORD options, REGSAM sam, HKEY* result);
  // Creates every missing key of the path; *disposition (may be null) tells whether
  // the last one was new.
  LONG regCreateKeyEx(HKEY key, std::u16string_view subKey, HKEY* result, DWORD* disposition = nullptr);
  // `type` and `data` may be null. data null: only the size (*cbData) and type. A
  // buffer too small: ERROR_MORE_DATA with the size needed in *cbData. data without
  // cbData: ERROR_INVALID_PARAMETER. The empty name is the key's default value.
  LONG regQueryValueEx(HKEY key, std::u16string_view valueName, DWORD* type, BYTE* data, DWORD* cbData);
  // Replaces or adds the value. DWORD types take exactly 4 bytes and REG_QWORD 8;
  // other types take any bytes up to kMaxValueSize (ERROR_INVALID_PARAMETER otherwise).
  LONG regSetValueEx(HKEY key, std::u16string_view valueName, DWORD type, const BYTE* data, DWORD cbData);
  // Deletes the subkey and everything under it. The empty subkey deletes `key`
  // itself; roots cannot be deleted (ERROR_ACCESS_DENIED).
  LONG regDeleteKey(HKEY key, std::u16string_view subKey);
  LONG regDeleteValue(HKEY key, std::u16string_view valueName);
  // Roots close as a no-op.
  LONG regCloseKey(HKEY key);
  // The index-th subkey, in order of the names without regard to case.
  // *cchName: in, the buffer's size in characters with room for the terminator; out,
  // the name's length. ERROR_MORE_DATA when it does not fit; ERROR_NO_MORE_ITEMS
  // past the last.
  LONG regEnumKeyEx(HKEY key, DWORD index, WCHAR* name, DWORD* cchName);
  // The index-th value, in the order they were first written; name as regEnumKeyEx,
  // type and data as regQueryValueEx (each may be null).
  LONG regEnumValue(HKEY key, DWORD index, WCHAR* name, DWORD* cchName, DWORD* type, BYTE* data, DWORD* cbData);
  // Counts and longest lengths (names in characters, values in bytes); each may be null.
  LONG regQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* values, DWORD* maxValueNameLength,
                       DWORD* maxValueLength);

  // Conveniences for the runtime's own parts: whole values by root and path, with no
  // handle to close.
  struct Value {
    DWORD type = REG_NONE;
    std::vector<uint8_t> data;
  };
  std::optional<Value> getValue(HKEY root, std::u16string_view path, std::u16string_view name);
  // A REG_DWORD value.
  std::optional<DWORD> getDword(HKEY root, std::u16string_view path, std::u16string_view name);
  // A REG_SZ or REG_EXPAND_SZ value, up to its first zero character.
  std::optional<std::u16string> getString(HKEY root, std::u16string_view path, std::u16string_view name);
  // Creates the key path as needed and writes the value.
  LONG setValue(HKEY root, std::u16string_view path, std::u16string_view name, DWORD type,
                std::span<const uint8_t> data);
  LONG setDword(HKEY root, std::u16string_view path, std::u16string_view name, DWORD value);
  // REG_SZ, stored with its terminating zero as the device stores strings.
  LONG setString(HKEY root, std::u16string_view path, std::u16string_view name, std::u16string_view text);
  // Names of the subkeys and values of a key (empty when it does not exist).
  std::vector<std::u16string> subKeyNames(HKEY root, std::u16string_view path);
  std::vector<std::u16string> valueNames(HKEY root, std::u16string_view path);

  // Runs `writeKeys` inside one transaction unless a provider of this name has run on
  // this device before; records the name when it succeeds. True when it ran now.
  // See NewDeviceKeys.h.
  bool applyNewDeviceKeys(std::string_view name, void (*writeKeys)(Registry&));

  const std::string& path() const;

 private:
  struct Impl;
  explicit Registry(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::registry
