/*
 * Builds host terminal settings from a device control block by editing a copy of the terminal's
 * current settings, and collects a note for each request it can only approximate. The speed comes
 * from a nearest-match search of a fixed table. lineConfigFor does not call validLine, so a caller
 * that must refuse bad records checks first, as Port::setState does.
 */
#include "platform/serial/LineConfig.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace platform::serial {

namespace {

struct Speed {
  DWORD rate;
  speed_t code;
};

// Pairs each rate with its termios code, since the code need not equal the rate. Keep the rates
// ascending: nearestSpeed settles ties by position.
constexpr Speed kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

}  // namespace

// Only a strictly smaller distance replaces the best entry, so a tie goes to the lower rate: 14400
// is 4800 from both 9600 and 19200 and gives 9600. The 64-bit differences keep unsigned rates from
// wrapping below zero.
speed_t nearestSpeed(DWORD baud, DWORD* actual) {
  const Speed* best = &kSpeeds[0];
  for (const Speed& s : kSpeeds)
    if (std::llabs(int64_t(s.rate) - int64_t(baud)) < std::llabs(int64_t(best->rate) - int64_t(baud))) best = &s;
  if (actual) *actual = best->rate;
  return best->code;
}

bool validLine(const DCB& dcb) {
  return dcb.BaudRate != 0 && dcb.ByteSize >= 5 && dcb.ByteSize <= 8 && dcb.Parity <= SPACEPARITY &&
         dcb.StopBits <= TWOSTOPBITS;
}

LineConfig lineConfigFor(const DCB& dcb, const termios& base) {
  LineConfig out;
  termios& t = out.settings;
  t = base;
  // Raw bytes both ways: no line editing, echo, signals or translations.
  t.c_iflag &= ~tcflag_t(IGNPAR | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY | IMAXBEL | BRKINT);
  t.c_iflag |= IGNBRK;  // a break is an event and an error flag, not a zero byte
  t.c_oflag &= ~tcflag_t(OPOST);
  t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CREAD | CLOCAL;  // the device does not hang up when the carrier drops
  // With both at zero a read returns at once, even with no bytes; Port does the waiting and the
  // time-outs with poll.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;

  DWORD actual = 0;
  speed_t speed = nearestSpeed(dcb.BaudRate, &actual);
  if (actual != dcb.BaudRate)
    out.notes.push_back("speed " + std::to_string(dcb.BaudRate) + " runs at " + std::to_string(actual));
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);

  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // The steps below only set bits, so whatever base carried has to be cleared first.
  t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // The clamp keeps the index within 0 to 3 even for an unchecked record; 7 data bits give index
  // 2, CS7.
  t.c_cflag |= kSizes[std::clamp<int>(dcb.ByteSize, 5, 8) - 5];
  switch (dcb.Parity) {
    case ODDPARITY: t.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: t.c_cflag |= PARENB; break;
    // CMSPAR makes the parity bit constant: mark with PARODD, space without it.
    case MARKPARITY: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case SPACEPARITY: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  // Checking is a setting of its own: parity may be sent and not checked.
  if (dcb.fParity && dcb.Parity != NOPARITY) t.c_iflag |= INPCK;
  else t.c_iflag &= ~tcflag_t(INPCK);
  if (dcb.StopBits == TWOSTOPBITS) t.c_cflag |= CSTOPB;
  if (dcb.StopBits == ONE5STOPBITS) {
    t.c_cflag |= CSTOPB;
    if (dcb.ByteSize != 5) out.notes.push_back("one and a half stop bits are sent as two");
  }

  // IXON lets received XOFF and XON characters pause and resume output; IXOFF sends them to hold
  // back the peer.
  t.c_iflag &= ~tcflag_t(IXON | IXOFF);
  if (dcb.fOutX) t.c_iflag |= IXON;
  if (dcb.fInX) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = cc_t(dcb.XonChar);
  t.c_cc[VSTOP] = cc_t(dcb.XoffChar);

  // One host flag covers both directions, so either request turns it on.
  if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  if (dcb.fOutxCtsFlow && dcb.fRtsControl != RTS_CONTROL_HANDSHAKE)
    out.notes.push_back("output waiting for CTS also drives RTS by the input queue");
  if (dcb.fRtsControl == RTS_CONTROL_TOGGLE) out.notes.push_back("RTS toggle leaves RTS as it is");
  if (dcb.fDtrControl == DTR_CONTROL_HANDSHAKE) out.notes.push_back("DTR handshake leaves DTR as it is");
  return out;
}

}  // namespace platform::serial
