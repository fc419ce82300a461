/*
 * Unpacks an event into the one InputSink call for its type, and turns host text into character
 * events.
 */
#include "platform/display/InputEvent.h"

#include "platform/text/Utf8.h"

namespace platform::display {

void deliver(const InputEvent& e, InputSink& sink) {
  switch (e.type) {
    case InputEvent::Type::Pen: sink.pen(e.pen, e.x, e.y, e.doubleTap); break;
    case InputEvent::Type::Key: sink.key(e.vk, e.down, e.repeat); break;
    case InputEvent::Type::Char: sink.character(e.ch); break;
    case InputEvent::Type::Close: sink.close(); break;
  }
}

std::vector<InputEvent> charEvents(const char* utf8) {
  std::vector<InputEvent> out;
  if (!utf8) return out;
  // A character beyond U+FFFF becomes two events, high surrogate first.
  for (char16_t c : text::utf8ToUtf16(utf8)) out.push_back(InputEvent::charEvent(c));
  return out;
}

}  // namespace platform::display
