// The serial and infrared port builtins: opening a port with a line-settings
// string, a baud rate and a read time-out; the event mask, waits (on the applet
// thread or the serial-wait thread), modem functions, break and line errors; and
// reads and writes of bytes, characters, ints and strings on any file or port
// handle. Ports come from PortBuiltinState::ports (none: every open fails).
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addPortBuiltins(BuiltinTable& table);

}  // namespace builtins::data
