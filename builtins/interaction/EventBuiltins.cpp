/*
 * Turns queued window messages into the small event codes that applets compare, and keeps the
 * details of the latest one for separate builtins to read. takeEvent pops one record, stores its
 * pen position, key or ids in the queue's LastEvent and returns the code; nextevent and
 * eventdetail both go through it. An applet therefore takes an event first and reads its details
 * before taking the next, which may overwrite them. waitpen and waitkey go round the ring: the
 * producer hands them their input directly. Without a host the builtins answer 0 or do nothing.
 */
#include "builtins/interaction/EventBuiltins.h"

#include "builtins/HostMessages.h"
#include "builtins/Runtime.h"
#include "builtins/interaction/EventCodes.h"
#include "builtins/interaction/HostServices.h"
#include "platform/threads/Thread.h"
#include "platform/ui/ControlConstants.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace interaction {
namespace {

using builtins::Call;

namespace ui = platform::ui;
// Window messages that become event codes.
using ui::WM_CHAR;
using ui::WM_COMMAND;
using ui::WM_HIBERNATE;
using ui::WM_KEYDOWN;
using ui::WM_KEYUP;
using ui::WM_LBUTTONDBLCLK;
using ui::WM_LBUTTONDOWN;
using ui::WM_LBUTTONUP;
using ui::WM_MOUSEMOVE;
using ui::WM_PAINT;
using ui::WM_TIMER;

// Message parameters pack two 16-bit values: 0x00050003 has 3 in the low half and 5 in the high
// half.
uint16_t low(uint32_t v) { return uint16_t(v & 0xFFFF); }

// GWL_ID of a window, 0 for none.
int32_t windowId(platform::HWND w) { return w ? ui::GetWindowLongW(w, ui::GWL_ID) : 0; }

// WM_HIBERNATE: the system is short of memory. The device's notice, then the quit
// message on this (the applet) thread's own queue.
void outOfMemory(HostServices& h) {
  // The box returns only once the user has closed it, so the quit message follows the notice.
  ui::controls::MessageBoxW(h.mainWindow(), u"Program memory is low. Close programs to free memory.",
                            u"Out of Memory", ui::MB_OK);
  ui::PostQuitMessage(0);
}
uint16_t high(uint32_t v) { return uint16_t(v >> 16); }
constexpr int32_t code(EventCode c) { return int32_t(c); }
// The close record and port events are queued under their own codes.
static_assert(kCloseMessage == code(EventCode::penDown) && kSerialMessage == code(EventCode::serial));

// The int16_t casts keep the sign of positions left of or above the window: 0xFFFE0005 gives x = 5
// and y = -2.
void setPen(LastEvent& last, int32_t lParam) {
  last.penX.store(int16_t(low(uint32_t(lParam))));
  last.penY.store(int16_t(high(uint32_t(lParam))));
}

// Takes the next record (waiting for one when wait is exactly 1) and translates it
// into an event code, updating the last event record. 0 when there is none.
int32_t takeEvent(HostServices& h, int32_t wait, EventRecord& record) {
  EventQueue& q = h.events();
  // Any wait value but 1 only polls. A record that arrives between this count and the wait is not
  // slept through, because waitForMessage looks again under the lock.
  if (wait == 1 && q.count() == 0) q.waitForMessage();
  // Still tested after a wait, since a bare wakeMessage ends one without queuing a record.
  if (!q.pop(record)) return 0;
  LastEvent& last = q.last();
  // Stored for every record, so evcontrol names the window an event came from; WM_COMMAND replaces
  // it below. Just 16 bits are kept: id 70000 would read as 4464.
  last.control.store(low(uint32_t(windowId(record.window))));
  switch (record.message) {
    case 0: return code(EventCode::none);
    case WM_CHAR: last.key.store(low(record.wParam)); return code(EventCode::character);
    case WM_MOUSEMOVE: setPen(last, record.lParam); return code(EventCode::penMove);
    case WM_HIBERNATE: outOfMemory(h); return code(EventCode::lowMemory);
    case WM_LBUTTONDOWN: setPen(last, record.lParam); return code(EventCode::penDown);
    case WM_LBUTTONUP: setPen(last, record.lParam); return code(EventCode::penUp);
    case WM_LBUTTONDBLCLK: return code(EventCode::doubleTap);
    case WM_PAINT: return code(EventCode::paint);
    // wParam holds the id in its low half and the notification in its high half: 0x000100C8 gives
    // item and control 200 and notify 1.
    case WM_COMMAND:
      last.item.store(low(record.wParam));
      last.control.store(low(record.wParam));
      last.notify.store(high(record.wParam));
      return code(EventCode::command);
    case WM_KEYDOWN: last.key.store(low(record.wParam)); return code(EventCode::keyDown);
    case WM_KEYUP: last.key.store(low(record.wParam)); return code(EventCode::keyUp);
    case WM_TIMER: last.item.store(low(record.wParam)); return code(EventCode::timer);
    default: return int32_t(record.message);  // the close record (4), serial events (12), posted codes
  }
}

void nextevent(Call& c) {
  auto* h = c.runtime().host;
  EventRecord record;
  c.resultInt(h ? takeEvent(*h, c.argInt(0), record) : 0);
}

// Takes an event as nextevent does, and also copies the raw record into four consecutive cells
// from the address in argument 1: window id, message, wParam, lParam.
void eventdetail(Call& c) {
  auto* h = c.runtime().host;
  EventRecord record;
  int32_t code = h ? takeEvent(*h, c.argInt(0), record) : 0;
  // With code 0 the applet's four cells keep what they held.
  if (code != 0) {
    uint32_t address = uint32_t(c.argInt(1));
    const int32_t fields[4] = {windowId(record.window), int32_t(record.message),
                               int32_t(record.wParam), record.lParam};
    for (uint32_t i = 0; i < 4; ++i) c.store(address + i, vm::Value::ofInt(fields[i]));
  }
  c.resultInt(code);
}

// Null without a host; each reader below then answers 0.
LastEvent* last(Call& c) {
  auto* h = c.runtime().host;
  return h ? &h->events().last() : nullptr;
}

// Reading clears the key, so a second call gives 0 until another key is stored.
void lastkey(Call& c) {
  auto* l = last(c);
  c.resultChar(l ? LastEvent::take(l->key) : 0);
}
// Pen positions are loaded, not taken: they can be read repeatedly and stay until the next pen
// event that carries a position.
void evpenx(Call& c) {
  auto* l = last(c);
  c.resultInt(l ? l->penX.load() : 0);
}
void evpeny(Call& c) {
  auto* l = last(c);
  c.resultInt(l ? l->penY.load() : 0);
}
void evitem(Call& c) {
  auto* l = last(c);
  c.resultInt(l ? LastEvent::take(l->item) : 0);
}
void evcontrol(Call& c) {
  auto* l = last(c);
  c.resultInt(l ? LastEvent::take(l->control) : 0);
}
void evnotify(Call& c) {
  auto* l = last(c);
  c.resultInt(l ? LastEvent::take(l->notify) : 0);
}

// Pen-ups already in the ring do not end this wait. The one that does leaves its position for
// evpenx and evpeny and never becomes an event.
void waitpen(Call& c) {
  auto* h = c.runtime().host;
  if (!h) return c.resultInt(0);
  h->events().waitForPen();
  c.resultInt(LastEvent::take(h->events().last().item));
}

// The producer stores the key before it signals, so it is there when the wait returns. Characters
// queued earlier stay in the ring for nextevent.
void waitkey(Call& c) {
  auto* h = c.runtime().host;
  if (!h) return c.resultChar(0);
  h->events().waitForCharacter();
  c.resultChar(LastEvent::take(h->events().last().key));
}

// A plain push that wakes nobody is enough, because the caller is itself the queue's one consumer.
// wParam and lParam stay 0, and a full ring drops the record.
void postevent(Call& c) {
  if (auto* h = c.runtime().host) {
    EventRecord record;
    record.window = h->mainWindow();
    record.message = uint32_t(c.argInt(0));
    h->events().push(record);
  }
}

// Empties the ring alone; the last event's details and any signal already set remain.
void clearevents(Call& c) {
  if (auto* h = c.runtime().host) h->events().reset();
}

// Argument 0 is the timer id that evitem later reports, argument 1 the period in milliseconds. A
// failed call gives 0.
void timerset(Call& c) {
  auto* h = c.runtime().host;
  c.resultInt(h ? int32_t(ui::SetTimer(h->mainWindow(), uint32_t(c.argInt(0)), uint32_t(c.argInt(1)))) : 0);
}

void timerkill(Call& c) {
  auto* h = c.runtime().host;
  c.resultInt(h && ui::KillTimer(h->mainWindow(), uint32_t(c.argInt(0))) ? 1 : 0);
}

// Holds up the applet thread alone; input keeps arriving meanwhile and is dropped once nine
// records are queued. The cast makes -1 into 4294967295.
void sleepms(Call& c) {
  if (c.runtime().host) platform::threads::Sleep(uint32_t(c.argInt(0)));
}

// SendMessageW returns after setWaitCursor has run, so the cursor has changed before the applet
// goes on.
void waitcursor(Call& c) {
  if (auto* h = c.runtime().host) ui::SendMessageW(h->mainWindow(), builtins::HM_WAIT_CURSOR, c.argInt(0) != 0, 0);
}

// The cursor belongs to the host thread (HM_WAIT_CURSOR).
platform::LRESULT setWaitCursor(platform::WPARAM on, platform::LPARAM) {
  ui::SetCursor(on ? ui::LoadCursorW(0, ui::IDC_WAIT) : 0);
  return 0;
}

}  // namespace

void addEventBuiltins(builtins::BuiltinTable& table) {
  using builtins::Slot;
  static constexpr struct {
    builtins::Slot slot;
    builtins::BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::nextevent, nextevent},     {Slot::eventdetail, eventdetail}, {Slot::lastkey, lastkey},
      {Slot::evpenx, evpenx},           {Slot::evpenxalt, evpenx},        {Slot::evpeny, evpeny},
      {Slot::evpenyalt, evpeny},        {Slot::evitem, evitem},           {Slot::evitemalt, evitem},
      {Slot::evcontrol, evcontrol},     {Slot::evnotify, evnotify},       {Slot::waitpen, waitpen},
      {Slot::waitkey, waitkey},         {Slot::postevent, postevent},     {Slot::clearevents, clearevents},
      {Slot::timerset, timerset},       {Slot::timerkill, timerkill},     {Slot::sleepms, sleepms},
      {Slot::waitcursor, waitcursor},
  };
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
  // waitcursor relies on this entry: it is what ties its message to setWaitCursor.
  table.hostHandlers().add(builtins::HM_WAIT_CURSOR, setWaitCursor);
}

}  // namespace interaction
