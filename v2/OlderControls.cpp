/*
 * Creates a control for the applet by handing the work to the main window. ctlcreate fills a
 * request from its arguments and sends it with HM_CREATE_CONTROL; createControl reads it, makes
 * the window and answers with the id, which becomes the builtin's result. The two share only the
 * request's layout and the message's parameters.
 */
#include "v2/OlderControls.h"

#include <cstddef>
#include <iterator>

#include "builtins/HostMessages.h"
#include "builtins/Runtime.h"
#include "builtins/interaction/HostServices.h"
#include "builtins/interaction/controls/ControlRequest.h"
#include "builtins/interaction/controls/WindowLookup.h"
#include "platform/ui/MessageParams.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"

namespace v2 {
namespace {

using platform::HWND;
namespace ui = platform::ui;

// Six 4-byte fields give 24, and 256 two-byte characters after them give 536.
static_assert(offsetof(OlderControlRequest, className) == 24);
static_assert(offsetof(OlderControlRequest, text) == 536);

void ctlcreate(builtins::Call& c) {
  // Set first, so that the early returns leave -1: no host, or an id already in use.
  c.resultInt(-1);
  interaction::HostServices* h = c.runtime().host;
  if (!h) return;
  const HWND main = HWND(h->mainWindow());
  const int32_t id = c.argInt(8);
  if (interaction::windowOfId(main, id, false)) return;
  OlderControlRequest r;
  interaction::ControlRequest::copy(c.argString(0), r.className, std::size(r.className));
  interaction::ControlRequest::copy(c.argString(1), r.text, std::size(r.text));
  r.style = uint32_t(c.argInt(2));
  r.exStyle = uint32_t(c.argInt(3));
  r.x = c.argInt(4);
  r.y = c.argInt(5);
  r.width = c.argInt(6);
  r.height = c.argInt(7);
  // r lives in this frame, which is enough because SendMessageW returns only once the handler has
  // answered.
  ui::PointerParam param(&r);
  c.resultInt(int32_t(ui::SendMessageW(main, builtins::HM_CREATE_CONTROL, platform::WPARAM(id), param.value())));
}

// On the host thread. A control that could not be made is not reported: the
// applet gets its id either way.
platform::LRESULT createControl(HWND main, platform::WPARAM wParam, platform::LPARAM lParam) {
  const auto* r = ui::paramPointer<const OlderControlRequest>(uint32_t(lParam));
  if (!r) return -1;
  const int32_t id = int32_t(wParam);
  HWND w = ui::CreateWindowExW(r->exStyle, r->className, r->text, r->style, r->x, r->y, r->width, r->height, main,
                               platform::HMENU(id), 0, 0);
  if (w) {
    // The menu argument above counts as an id only for child windows, and the style is whatever
    // the applet passed.
    ui::SetWindowLongW(w, ui::GWL_ID, id);
    ui::SendMessageW(main, builtins::HM_SUBCLASS_CONTROL, platform::WPARAM(w), 0);
  }
  return id;
}

}  // namespace

void addOlderControls(builtins::BuiltinTable& table) {
  table.set(builtins::Slot::ctlcreate, ctlcreate);
  table.hostHandlers().addWithWindow(builtins::HM_CREATE_CONTROL, createControl);
}

}  // namespace v2
