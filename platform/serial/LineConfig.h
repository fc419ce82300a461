// The device control block as a host terminal's settings: the line (speed, data
// bits, parity, stop bits), software and hardware flow control, raw input and
// output. What the host cannot express is mapped to the nearest form and said in
// `notes`, once per setting:
//  - one and a half stop bits become two (a receiver that wants one and a half
//    accepts two; with five data bits the host's two is one and a half anyway);
//  - a speed the host does not name becomes the nearest one it does;
//  - CTS output flow becomes the host's hardware flow control, which also drives
//    RTS from the input queue (there is no output-only form);
//  - RTS toggle and DTR handshake have no host form and leave the line as it is.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

#include "platform/serial/CommTypes.h"

namespace platform::serial {

struct LineConfig {
  termios settings{};
  std::vector<std::string> notes;
};

// False for a record the device refuses too (no speed, data bits outside 5 to 8,
// an unknown parity or stop-bit code).
bool validLine(const DCB& dcb);
// `base` is the terminal's current settings: fields the device block does not
// cover keep their values.
LineConfig lineConfigFor(const DCB& dcb, const termios& base);
// The host speed code nearest to a rate, and the rate it stands for.
speed_t nearestSpeed(DWORD baud, DWORD* actual = nullptr);

}  // namespace platform::serial
