// The entry point of the window module (see WindowModule.h).
#include "platform/display/SdlDisplay.h"
#include "platform/display/WindowModule.h"

#include <type_traits>

// C linkage keeps the name plain for dlsym, and the static_assert holds the signature to the type
// the loader casts to. The caller takes ownership of the returned display.
extern "C" __attribute__((visibility("default"))) platform::display::Display* velmarcOpenWindowDisplay(
    const platform::display::DisplayOptions& options, std::string& error) {
  static_assert(std::is_same_v<decltype(&velmarcOpenWindowDisplay), platform::display::OpenWindowDisplay>);
  return platform::display::SdlDisplay::open(options, error).release();
}
