// Names of the temporary files that hold an applet's embedded resources:
// "\temp\<path sum>_<identifier>.tmp", both signed decimal. The path sum adds the
// UTF-16 code units of the applet path as 32-bit integers, so two applets whose
// paths have the same sum share their names, as on the device.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace applet {

inline int32_t pathSum(std::u16string_view appletPath) {
  uint32_t sum = 0;
  for (char16_t c : appletPath) sum += c;
  return int32_t(sum);
}

inline std::u16string resourceTempName(int32_t sum, int32_t identifier) {
  std::string narrow = "\\temp\\" + std::to_string(sum) + "_" + std::to_string(identifier) + ".tmp";
  return std::u16string(narrow.begin(), narrow.end());
}

inline std::u16string resourceTempName(std::u16string_view appletPath, int32_t identifier) {
  return resourceTempName(pathSum(appletPath), identifier);
}

}  // namespace applet
