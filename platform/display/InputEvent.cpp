#include "platform/display/InputEvent.h"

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
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (p && *p) {
    char32_t c = 0xFFFD;
    int extra = *p < 0x80 ? 0 : (*p >> 5) == 6 ? 1 : (*p >> 4) == 14 ? 2 : (*p >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      ++p;
    } else {
      char32_t v = extra == 0 ? *p : (*p & (0x3F >> extra));
      int i = 1;
      for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i) v = (v << 6) | (p[i] & 0x3F);
      bool complete = i == extra + 1;
      static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
      if (complete && v >= minimum[extra] && v <= 0x10FFFF && !(v >= 0xD800 && v < 0xE000)) c = v;
      p += i;  // the lead byte and the continuation bytes that belonged to it
    }
    if (c >= 0x10000) {
      out.push_back(InputEvent::charEvent(char16_t(0xD800 + ((c - 0x10000) >> 10))));
      out.push_back(InputEvent::charEvent(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))));
    } else {
      out.push_back(InputEvent::charEvent(char16_t(c)));
    }
  }
  return out;
}

}  // namespace platform::display
