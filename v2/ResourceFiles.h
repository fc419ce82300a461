// The older runtime's temporary resource files: "\temp\<path sum>_<identifier>"
// followed by the extension of the resource's name, written at load and deleted
// at shut-down with the newer runtime's TempResources.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "applet/TempResources.h"
#include "v2/Image.h"

namespace v2 {

// The extension of a resource name: from its last full stop on, the full stop
// included; nothing when there is none. Only the name's last path component
// counts, so that a name cannot lead the file out of \temp.
std::u16string_view extensionOf(std::u16string_view name);
std::u16string resourceFileName(int32_t pathSum, uint32_t identifier, std::u16string_view name);

// The names of the running applet's resources by identifier, for restempname.
struct ResourceNames {
  std::map<uint32_t, std::u16string> byIdentifier;
  int32_t pathSum = 0;
};

// Writes every resource of the image; failures are silent.
// The names go to `names` when given.
void extractResources(const Image& image, std::u16string_view appletPath, applet::TempResources& files,
                      ResourceNames* names = nullptr);

}  // namespace v2
