/*
 * Translates a settings string, position by position, into fields of a DCB that already holds the
 * port's current state, changing it in place; nothing is sent to the port here.
 */
#include "builtins/data/ports/LineSettings.h"

namespace builtins::data {

using namespace platform::serial;
using platform::BYTE;

void applyLineSettings(std::u16string_view s, DCB& dcb) {
  // Positions past the end read as zero, so a short string is valid: "7E" sets seven data bits,
  // even parity and one stop bit, and keeps the flow control.
  auto at = [&](size_t i) -> char16_t { return i < s.size() ? s[i] : u'\0'; };
  if (char16_t c = at(0); c >= u'6' && c <= u'8') dcb.ByteSize = BYTE(c - u'0');

  switch (at(1)) {
    case u'N': case u'n': dcb.Parity = NOPARITY; dcb.fParity = false; break;
    case u'E': case u'e': dcb.Parity = EVENPARITY; dcb.fParity = true; break;
    case u'O': case u'o': dcb.Parity = ODDPARITY; dcb.fParity = true; break;
    default: break;
  }

  switch (at(2)) {
    case u'2': dcb.StopBits = TWOSTOPBITS; break;
    case u'3': dcb.StopBits = ONE5STOPBITS; break;
    default: dcb.StopBits = ONESTOPBIT; break;
  }

  // Sets all four fields together, so that choosing one kind of flow control switches the others
  // off.
  auto flow = [&](bool xonXoff, bool cts, BYTE rts) {
    dcb.fOutX = dcb.fInX = xonXoff;
    dcb.fOutxCtsFlow = cts;
    dcb.fRtsControl = rts;
  };
  switch (at(3)) {
    case u'X': case u'x': flow(true, false, RTS_CONTROL_DISABLE); break;
    case u'C': case u'c': flow(false, true, RTS_CONTROL_DISABLE); break;
    case u'R': case u'r': flow(false, false, RTS_CONTROL_ENABLE); break;
    case u'N': case u'n': flow(false, false, RTS_CONTROL_DISABLE); break;
    default: break;
  }

  // Only the capitals count here.
  if (at(4) == u'T') dcb.fAbortOnError = true;
  if (at(4) == u'F') dcb.fAbortOnError = false;
}

}  // namespace builtins::data
