// The device's sound calls, by their device names and flag bits.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::sound {

// MessageBeep types.
inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_ICONHAND = 0x10;  // stop
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;  // information

// sndPlaySoundW flags.
inline constexpr UINT SND_SYNC = 0x00;
inline constexpr UINT SND_ASYNC = 0x01;
inline constexpr UINT SND_NODEFAULT = 0x02;
inline constexpr UINT SND_MEMORY = 0x04;
inline constexpr UINT SND_LOOP = 0x08;
inline constexpr UINT SND_NOSTOP = 0x10;

}  // namespace platform::sound
