// The event codes that nextevent and eventdetail return, with what each means to
// an applet and which builtins read its details. Applets compare against these
// numbers, so they are part of the applet interface; the reference lists them
// from here.
//
//   X(code, name, event, details)
#pragma once

#include <cstdint>

#define VELMARC_EVENT_CODES(X) \
  X(0, none, "no event: the queue is empty (a wait argument of exactly 1 first waits for one)", "-") \
  X(1, character, "a character was typed", "`lastkey`: the character; `evitem`: id of the window with the focus") \
  X(2, penMove, "the pen moved", "`evpenx`, `evpeny`") \
  X(3, lowMemory, "the system is short of memory: the runtime shows its notice and the applet should end", "-") \
  X(4, penDown, "the pen went down; also the close request when the user closes the window", "`evpenx`, `evpeny` (not for the close request)") \
  X(5, penUp, "the pen went up", "`evpenx`, `evpeny`") \
  X(6, doubleTap, "a double tap", "-") \
  X(7, paint, "the main window was repainted", "-") \
  X(8, command, "a menu command or a control's notification", "`evitem` and `evcontrol`: the command or control id; `evnotify`: the notification code") \
  X(9, keyDown, "a key went down", "`lastkey`: the virtual key code") \
  X(10, keyUp, "a key went up", "`lastkey`: the virtual key code") \
  X(11, timer, "a timer of `timerset` ticked", "`evitem`: the timer id") \
  X(12, serial, "a port event that `serwait` waited for in the background", "-")

namespace interaction {

enum class EventCode : int32_t {
#define VELMARC_EVENT_ENUM(code, name, event, details) name = code,
  VELMARC_EVENT_CODES(VELMARC_EVENT_ENUM)
#undef VELMARC_EVENT_ENUM
};

}  // namespace interaction
