// Device paths as applets write them: "\My Documents\notes.txt". Backslashes (a
// forward slash counts as one) separate names; a path without the leading
// backslash starts at the root too, since the device has no current directory.
// Names are compared without regard to case (simple Unicode case folding).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::fs {

struct ParsedPath {
  std::vector<std::u16string> names;  // from the root down; empty for the root
  // The path ends in a separator after its last name ("\temp\"): it names a
  // directory, so the file calls and find refuse it while the directory calls
  // take it as the directory itself.
  bool trailingSeparator = false;
  // 0, ERROR_INVALID_NAME, ERROR_PATH_NOT_FOUND (empty path) or
  // ERROR_FILENAME_EXCED_RANGE (longer than MAX_PATH - 1 code units)
  DWORD error = 0;
};

// Splits and checks a path. Empty names (doubled separators) are skipped. With
// `wildcardLast`, the last name may hold '*' and '?'.
ParsedPath parseDevicePath(std::u16string_view path, bool wildcardLast = false);

// A name the device allows: not empty, not "." or "..", no control characters and
// none of \ / : * ? " < > | (the two wildcards allowed when asked).
bool isValidName(std::u16string_view name, bool allowWildcards = false);

// Case-folded form for comparisons.
std::u16string foldName(std::u16string_view name);
bool sameName(std::u16string_view a, std::u16string_view b);

// Whether `name` matches a find pattern: '*' any run of characters, '?' exactly
// one, case ignored; a pattern ending in ".*" also matches names without that dot
// (so "*.*" matches every name).
bool matchPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace platform::fs
