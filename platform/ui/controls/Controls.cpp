#include "platform/ui/controls/Controls.h"

#include "platform/ui/controls/EditControl.h"

namespace platform::ui::controls {

void registerControlClasses() { registerEditClass(); }

}  // namespace platform::ui::controls
