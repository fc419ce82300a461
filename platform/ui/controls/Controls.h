// The built-in window classes of the device. The host registers them once at
// start-up (tests after resetForTests too); registering again does nothing.
#pragma once

namespace platform::ui::controls {

void registerControlClasses();

}  // namespace platform::ui::controls
