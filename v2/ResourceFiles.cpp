/*
 * Writes the resources of an image to temporary files, each named from the applet's path sum, the
 * resource's identifier and its extension, and can record what is needed to build the same names
 * again.
 */
#include "v2/ResourceFiles.h"

#include "applet/ResourceName.h"

namespace v2 {

std::u16string_view extensionOf(std::u16string_view name) {
  // Cutting to the last component first keeps a folder's full stop from counting: a.b\c has no
  // extension.
  const size_t component = name.find_last_of(u"\\/:");
  if (component != std::u16string_view::npos) name.remove_prefix(component + 1);
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);
}

std::u16string resourceFileName(int32_t pathSum, uint32_t identifier, std::u16string_view name) {
  // The identifier prints as signed: 4294967295 gives -1.
  const std::string stem = "\\temp\\" + std::to_string(pathSum) + "_" + std::to_string(int32_t(identifier));
  return std::u16string(stem.begin(), stem.end()) + std::u16string(extensionOf(name));
}

void extractResources(const Image& image, std::u16string_view appletPath, applet::TempResources& files,
                      ResourceNames* names) {
  const int32_t sum = applet::pathSum(appletPath);
  if (names) names->pathSum = sum;
  for (const Resource& r : image.resources) {
    if (names) names->byIdentifier[r.identifier] = r.name;
    files.writeNamed(resourceFileName(sum, r.identifier, r.name), r.data);
  }
}

}  // namespace v2
