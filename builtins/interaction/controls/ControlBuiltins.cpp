/*
 * Lets applets create, find, change and destroy controls by numeric id, and talk to them with
 * window messages. Most builtins resolve the id in argument 0 to a window through target and then
 * call the window functions directly. Creation, destruction and focus belong to the thread that
 * owns the windows, so those builtins send a private message to the main window, and the handlers
 * registered at the end do the work there. Each send is synchronous, which is why requests and
 * texts can live on the caller's stack.
 */
#include "builtins/interaction/controls/ControlBuiltins.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "builtins/HostMessages.h"
#include "builtins/Runtime.h"
#include "builtins/interaction/Dialect.h"
#include "builtins/interaction/HostServices.h"
#include "builtins/interaction/controls/ControlRequest.h"
#include "builtins/interaction/controls/WindowLookup.h"
#include "platform/ui/ControlConstants.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageParams.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/controls/MessageBox.h"
#include "vm/Value.h"

namespace interaction {
namespace {

using builtins::Call;
using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;
namespace ui = platform::ui;

// An item text longer than this is not fetched whole (a list answers any length it likes).
constexpr LRESULT kMaxItemText = 1 << 20;

HostServices* host(Call& c) { return c.runtime().host; }

HWND mainWindow(Call& c) { return host(c) ? HWND(host(c)->mainWindow()) : 0; }

// The window of the control id in argument 0.
HWND target(Call& c) {
  // The dialect decides whether id 1 means the main window, so the same applet call can reach
  // different windows under the two runtimes. Without a host the answer is 0.
  return host(c) ? windowOfId(mainWindow(c), c.argInt(0), c.runtime().state<Dialect>().idOneIsMainWindow) : 0;
}

// A text for a pointer parameter: the characters and their terminator, for the
// length of the call.
struct TextParam {
  explicit TextParam(std::u16string_view text) : copy(text), param(std::u16string_view(copy.c_str(), copy.size() + 1)) {}
  // Must stay declared before param: members are initialised in this order, and param is built
  // from this string's buffer.
  std::u16string copy;
  ui::PointerParam param;
};

// The copy lives until SendMessageW returns, so this must not become a posted message, whose
// pointer would outlive it.
LRESULT sendText(HWND w, platform::UINT msg, WPARAM wParam, std::u16string_view text) {
  TextParam t(text);
  return ui::SendMessageW(w, msg, wParam, t.param.value());
}

// --- creating and destroying -------------------------------------------------------

void create(Call& c, int32_t parentId) {
  // Set first so that every early return below reports failure; the last line replaces it with the
  // handler's answer.
  c.resultInt(-1);
  HostServices* h = host(c);
  if (!h) return;
  HWND main = mainWindow(c);
  int32_t id = c.argInt(8);
  if (id == 0 || id == 1) {
    // Brings pending console text out before the box appears.
    h->consoleFlush();
    ui::controls::MessageBoxW(main, u"Window ID 0 and 1 are reserved for MainWindow and Console WIndow",
                              u"Error CreateCtrl", ui::MB_OK);
    return;
  }
  // An id already in use leaves the result at -1 and the existing window untouched.
  if (windowOfId(main, id)) return;
  ControlRequest r;
  ControlRequest::copy(c.argString(0), r.className, std::size(r.className));
  ControlRequest::copy(c.argString(1), r.text, std::size(r.text));
  r.style = uint32_t(c.argInt(2));
  r.exStyle = uint32_t(c.argInt(3));
  r.x = c.argInt(4);
  r.y = c.argInt(5);
  r.width = c.argInt(6);
  r.height = c.argInt(7);
  r.parentId = parentId;
  // The request is a local of this thread. It stays valid because the send returns only after
  // createControl has finished with it.
  ui::PointerParam param(&r);
  c.resultInt(int32_t(ui::SendMessageW(main, builtins::HM_CREATE_CONTROL, WPARAM(id), param.value())));
}

// ctlcreate fixes the parent to id 1, while ctlcreatein takes it from a tenth argument, after the
// id in argument 8.
void ctlcreate(Call& c) { create(c, 1); }
void ctlcreatein(Call& c) { create(c, c.argInt(9)); }

// HM_CREATE_CONTROL, on the host thread.
LRESULT createControl(HWND main, WPARAM wParam, LPARAM lParam) {
  const ControlRequest* r = ui::paramPointer<const ControlRequest>(uint32_t(lParam));
  if (!r) return -1;
  int32_t id = int32_t(wParam);
  HWND parent = windowOfId(main, r->parentId);
  HWND w = ui::CreateWindowExW(r->exStyle, r->className, r->text, r->style, r->x, r->y, r->width, r->height, parent,
                               platform::HMENU(id), 0, 0);
  // The menu argument of CreateWindowExW is an id for child windows only. Writing GWL_ID makes a
  // window of any style findable by its id.
  if (w) ui::SetWindowLongW(w, ui::GWL_ID, id);
  // A handle alone is not enough: the window may already have been destroyed again by the time the
  // call returns.
  if (!w || !ui::IsWindow(w)) {
    ui::controls::MessageBoxW(main, u"Failed to Create Control", u"Error", ui::MB_OK);
    return -1;
  }
  // Comes last, once the window exists and carries its id.
  ui::SendMessageW(main, builtins::HM_SUBCLASS_CONTROL, WPARAM(w), 0);
  return id;
}

LRESULT destroyControl(HWND main, WPARAM wParam, LPARAM) {
  HWND w = windowOfId(main, int32_t(wParam));
  // A missing window counts as done and gives 1, so destroying an id twice does no harm; otherwise
  // the result is DestroyWindow's own.
  if (!w || !ui::IsWindow(w)) return 1;
  return ui::DestroyWindow(w);
}

// Every id from first to last, both included, that names a window: the ids in use are
// gathered first, so that a wide range costs no more than the windows there are.
LRESULT destroyControls(HWND main, WPARAM first, LPARAM last) {
  int32_t from = int32_t(first), to = int32_t(last);
  if (from > to) return 0;
  // The set drops ids met twice and fixes an ascending order. Collecting before destroying matters
  // because each DestroyWindow changes the lists being walked, and takes the window's children
  // with it; their ids then find no window and are passed over.
  std::set<int32_t> ids;
  auto consider = [&](HWND w) {
    int32_t id = idOfWindow(w);
    if (id >= from && id <= to) ids.insert(id);
  };
  for (HWND child : ui::childWindows(main)) consider(child);
  for (HWND top : ui::topLevelWindows()) consider(top);
  // Id 1 joins whenever the range covers it, whatever the scan found: 1 to 10 includes it, 2 to 10
  // does not.
  if (1 >= from && 1 <= to) ids.insert(1);
  for (int32_t id : ids) destroyControl(main, WPARAM(id), 0);
  return 0;
}

void ctldestroy(Call& c) {
  // Windows can be destroyed only by the thread that created them, hence the message instead of a
  // direct call.
  c.resultInt(host(c) ? int32_t(ui::SendMessageW(mainWindow(c), builtins::HM_DESTROY_CONTROL, WPARAM(c.argInt(0)), 0)) : 0);
}

void ctldestroyrange(Call& c) {
  if (host(c)) ui::SendMessageW(mainWindow(c), builtins::HM_DESTROY_CONTROLS, WPARAM(c.argInt(0)), LPARAM(c.argInt(1)));
  c.resultInt(0);
}

// --- focus ---------------------------------------------------------------------------

LRESULT setFocus(WPARAM window, LPARAM) { return LRESULT(ui::SetFocus(HWND(window))); }
// The system keeps focus per thread, so asking on the applet thread would not see the host's
// focused control.
LRESULT getFocus(WPARAM, LPARAM) { return LRESULT(ui::GetFocus()); }

// Gives the id of the window that had the focus before, or -1 when the id names no window.
void ctlsetfocus(Call& c) {
  HWND w = target(c);
  if (!w) return c.resultInt(-1);
  c.resultInt(idOfWindow(HWND(ui::SendMessageW(mainWindow(c), builtins::HM_SET_FOCUS, WPARAM(w), 0))));
}

void ctlgetfocus(Call& c) {
  c.resultInt(host(c) ? idOfWindow(HWND(ui::SendMessageW(mainWindow(c), builtins::HM_GET_FOCUS, 0, 0))) : 0);
}

// --- the window's text, check, placement -----------------------------------------------

void ctlhandle(Call& c) { c.resultInt(int32_t(target(c))); }

void ctlgettext(Call& c) {
  HWND w = target(c);
  if (!w) return c.resultString(u"");
  // Bounds a control's answer to 0 to 1048576 characters before it sizes a buffer.
  int n = std::clamp(ui::GetWindowTextLengthW(w), 0, int(kMaxItemText));
  std::u16string text(size_t(n) + 1, u'\0');
  // The size passed counts the terminator and the result does not: for a length of 5, 6 is passed
  // and 5 comes back.
  int got = ui::GetWindowTextW(w, text.data(), n + 1);
  // The text may have become shorter since its length was asked, so the count actually copied
  // decides.
  text.resize(size_t(std::clamp(got, 0, n)));
  c.resultString(text);
}

void ctlsettext(Call& c) { c.resultInt(int32_t(sendText(target(c), ui::WM_SETTEXT, 0, c.argString(1)))); }
void ctlsetcheck(Call& c) { c.resultInt(int32_t(ui::SendMessageW(target(c), ui::BM_SETCHECK, WPARAM(c.argInt(1)), 0))); }
void ctlgetcheck(Call& c) { c.resultInt(int32_t(ui::SendMessageW(target(c), ui::BM_GETCHECK, 0, 0))); }
void ctlshow(Call& c) { c.resultInt(ui::ShowWindow(target(c), c.argInt(1))); }
void ctlmove(Call& c) {
  // The closing 0 asks for no repaint as part of the move.
  c.resultInt(ui::MoveWindow(target(c), c.argInt(1), c.argInt(2), c.argInt(3), c.argInt(4), 0));
}

// --- any message ---------------------------------------------------------------------------

// One parameter of ctlsend: an int as its value, a char as its code, a string as a
// pointer to a copy of its characters (a control that writes there writes into the
// copy: the applet's strings are shared and must not change under it). False for
// any other type.
struct AnyParam {
  bool set(const vm::Value& v) {
    switch (v.type()) {
      case vm::vtInt: value = uint32_t(v.asInt()); return true;
      case vm::vtChar: value = v.asChar(); return true;
      case vm::vtString:
        text.assign(v.text());
        // The terminator goes in before param is made, because push_back can move the buffer that
        // param points into. For the same reason text must not change until the send is over.
        text.push_back(u'\0');
        param.emplace(text.data(), text.size());
        value = uint32_t(param->value());
        return true;
      default: return false;
    }
  }
  uint32_t value = 0;
  std::u16string text;
  std::optional<ui::PointerParam> param;
};

void ctlsend(Call& c) {
  AnyParam wParam, lParam;
  // Arguments are id, message, wParam and lParam. If either parameter has an unsupported type,
  // nothing is sent and the result is 0.
  if (!wParam.set(c.arg(2)) || !lParam.set(c.arg(3))) return c.resultInt(0);
  c.resultInt(int32_t(ui::SendMessageW(target(c), uint32_t(c.argInt(1)), WPARAM(wParam.value), LPARAM(lParam.value))));
}

// --- list boxes and combo boxes ---------------------------------------------------------

enum class Args { none, index, item, indexItem };

// One row per builtin: its name, the message it sends and the arguments it reads. The table in
// addControlBuiltins expands the rows, so X(lbinsert, LB_INSERTSTRING, indexItem) becomes
// Slot::lbinsert with listCall<LB_INSERTSTRING, Args::indexItem>. A new list call needs a row here
// and a slot of that name.
#define VELMARC_LIST_CALLS(X)                                                                             \
  X(lbadd, LB_ADDSTRING, item) X(lbcount, LB_GETCOUNT, none) X(lbdelete, LB_DELETESTRING, index)           \
  X(lbinsert, LB_INSERTSTRING, indexItem) X(lbclear, LB_RESETCONTENT, none) X(lbgetsel, LB_GETCURSEL, none) \
  X(lbsetsel, LB_SETCURSEL, index) X(lbfind, LB_FINDSTRING, indexItem) X(cbadd, CB_ADDSTRING, item)        \
  X(cbcount, CB_GETCOUNT, none) X(cbdelete, CB_DELETESTRING, index) X(cbinsert, CB_INSERTSTRING, indexItem) \
  X(cbclear, CB_RESETCONTENT, none) X(cbgetsel, CB_GETCURSEL, none) X(cbsetsel, CB_SETCURSEL, index)        \
  X(cbfind, CB_FINDSTRING, indexItem) X(cbselect, CB_SELECTSTRING, indexItem)

// Message and shape are template parameters because a table entry is a bare function, with no room
// for data of its own. An index always travels in wParam; the item text is argument 1, or argument
// 2 when an index comes before it. The control's answer goes back unchanged, including its
// negative error values.
template <uint32_t Message, Args Kind>
void listCall(Call& c) {
  HWND w = target(c);
  LRESULT r = 0;
  switch (Kind) {
    case Args::none: r = ui::SendMessageW(w, Message, 0, 0); break;
    case Args::index: r = ui::SendMessageW(w, Message, WPARAM(c.argInt(1)), 0); break;
    case Args::item: r = sendText(w, Message, 0, c.argString(1)); break;
    case Args::indexItem: r = sendText(w, Message, WPARAM(c.argInt(1)), c.argString(2)); break;
  }
  c.resultInt(int32_t(r));
}

// The text of item `index`: its length first, then the text; empty for no such item.
template <uint32_t LengthMessage, uint32_t TextMessage>
void itemText(Call& c) {
  HWND w = target(c);
  WPARAM index = WPARAM(c.argInt(1));
  LRESULT n = ui::SendMessageW(w, LengthMessage, index, 0);
  // A list answers -1 for an index it does not have, and that must not reach the size calculation
  // below.
  if (n < 0 || n > kMaxItemText) return c.resultString(u"");
  std::u16string text(size_t(n) + 1, u'\0');
  ui::PointerParam param(text.data(), text.size());
  ui::SendMessageW(w, TextMessage, index, param.value());
  // Cut at the first terminator rather than at n, since a list may report a length larger than the
  // text it then copies.
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  c.resultString(text);
}

}  // namespace

void addControlBuiltins(builtins::BuiltinTable& table) {
  using builtins::Slot;
  using namespace platform::ui;
  static constexpr struct {
    Slot slot;
    builtins::BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::ctlcreate, ctlcreate},     {Slot::ctlcreatein, ctlcreatein},
      {Slot::ctldestroy, ctldestroy},   {Slot::ctldestroyrange, ctldestroyrange},
      {Slot::ctlhandle, ctlhandle},     {Slot::ctlgettext, ctlgettext},
      {Slot::ctlsettext, ctlsettext},   {Slot::ctlsetcheck, ctlsetcheck},
      {Slot::ctlgetcheck, ctlgetcheck}, {Slot::ctlshow, ctlshow},
      {Slot::ctlmove, ctlmove},         {Slot::ctlsetfocus, ctlsetfocus},
      {Slot::ctlgetfocus, ctlgetfocus}, {Slot::ctlsend, ctlsend},
      {Slot::lbgettext, itemText<LB_GETTEXTLEN, LB_GETTEXT>},
      {Slot::cbgettext, itemText<CB_GETLBTEXTLEN, CB_GETLBTEXT>},
#define VELMARC_LIST_ENTRY(name, message, kind) {Slot::name, listCall<message, Args::kind>},
      VELMARC_LIST_CALLS(VELMARC_LIST_ENTRY)
#undef VELMARC_LIST_ENTRY
  };
  // These run on the applet thread; the handlers added next are the host-thread halves that they
  // reach by message.
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
  builtins::HostHandlers& h = table.hostHandlers();
  // The first three handlers need the main window to look up ids and so are added with it; the
  // focus pair works on handles alone.
  h.addWithWindow(builtins::HM_CREATE_CONTROL, createControl);
  h.addWithWindow(builtins::HM_DESTROY_CONTROL, destroyControl);
  h.addWithWindow(builtins::HM_DESTROY_CONTROLS, destroyControls);
  h.add(builtins::HM_SET_FOCUS, setFocus);
  h.add(builtins::HM_GET_FOCUS, getFocus);
}

}  // namespace interaction
