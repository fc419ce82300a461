// The device's four system sounds, made here as short tones: which one a
// MessageBeep type asks for, its name, and its WAV file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::sound {

enum class SystemSound { standard, information, exclamation, stop };

// MB_ICONASTERISK, MB_ICONEXCLAMATION and MB_ICONHAND have their sounds; every
// other type plays the standard one.
SystemSound soundForBeep(UINT type);
// "default", "information", "exclamation", "stop".
std::string_view soundName(SystemSound sound);
const std::vector<uint8_t>& soundWav(SystemSound sound);

}  // namespace platform::sound
