// The two input-panel operations of the host: show or hide the panel, and read its
// flags, through the shell's input-panel information function.
#pragma once

#include <cstdint>

namespace host {

// True when the panel was switched.
bool setInputPanel(bool on);
// The panel's flags word, -1 when the shell cannot tell.
int32_t inputPanelFlags();

}  // namespace host
