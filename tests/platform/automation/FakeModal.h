// A modal UI stand-in that follows the ModalHooks protocol on a thread of its own:
// it opens, takes an immediate answer or waits for `finish`, then reports closed.
#pragma once

#include <future>
#include <memory>

#include "platform/automation/ModalAnswers.h"

namespace platform::automation::testing {

inline std::future<ModalAnswer> runModal(ModalHooks& hooks, ModalRequest request) {
  return std::async(std::launch::async, [&hooks, request = std::move(request)]() mutable {
    auto finished = std::make_shared<std::promise<ModalAnswer>>();
    auto once = std::make_shared<std::once_flag>();
    request.finish = [finished, once](const ModalAnswer& a) {
      std::call_once(*once, [&] { finished->set_value(a); });
    };
    ModalTicket ticket = hooks.opened(std::move(request));
    ModalAnswer answer = ticket.answer ? *ticket.answer : finished->get_future().get();
    hooks.closed(ticket.id, answer);
    return answer;
  });
}

inline ModalRequest messageBox(std::u16string caption, std::u16string text, UINT style) {
  ModalRequest r;
  r.kind = ModalKind::messageBox;
  r.caption = std::move(caption);
  r.text = std::move(text);
  r.style = style;
  return r;
}

inline ModalRequest request(ModalKind kind, std::u16string caption = {}) {
  ModalRequest r;
  r.kind = kind;
  r.caption = std::move(caption);
  return r;
}

}  // namespace platform::automation::testing
