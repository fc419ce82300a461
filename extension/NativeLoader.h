// The runtime's loader of extension libraries: finds the library an applet's
// library table names (see LibrarySearch.h), looks up its entry points, tells the
// user with the runtime's boxes when it is missing or unfit, and calls LibraryInit.
// Loading goes on whatever happens; the applet runs with what was found.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "applet/LibraryLoader.h"

namespace extension {

inline constexpr char16_t kMissingCaption[] = u"Missing component";
inline constexpr char16_t kIncompatibleCaption[] = u"Incompatible Library";

// "This program requires NAME dynamic link library (DLL)\n" and the box's second line.
std::u16string missingLibraryText(std::u16string_view name);
std::u16string incompatibleLibraryText(std::u16string_view name);

class NativeLoader : public applet::LibraryLoader {
 public:
  // Shows a message box without owner and OK only, and returns when it is closed.
  using ShowBox = std::function<void(std::u16string_view text, std::u16string_view caption)>;

  NativeLoader(std::vector<std::string> folders, ShowBox box) : folders_(std::move(folders)), box_(std::move(box)) {}

  void load(vm::NativeLibrary& library, vm::MachineAccess& machine) override;

 private:
  std::vector<std::string> folders_;
  ShowBox box_;
};

}  // namespace extension
