#include "platform/ui/Modal.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/threads/Thread.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"

namespace platform::ui {

namespace {

std::atomic<ModalHooks*> installedHooks{nullptr};

// The hooks' answer, which may come from any thread and after the loop has ended.
struct HookAnswer {
  std::mutex mutex;
  std::optional<ModalAnswer> answer;
  bool loopEnded = false;
  DWORD thread = 0;
};

}  // namespace

ModalHooks* modalHooks() { return installedHooks.load(); }
void setModalHooks(ModalHooks* hooks) { installedHooks.store(hooks); }

void runModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& filter) {
  MSG msg;
  while (!done()) {
    BOOL got = GetMessageW(&msg, 0, 0, 0);
    if (got == 0) {
      PostQuitMessage(int(msg.wParam));
      return;
    }
    if (got < 0) return;
    if (filter && filter(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

ModalAnswer runModal(ModalRequest request, const ModalLoop& loop) {
  ModalHooks* hooks = modalHooks();
  if (!hooks) {
    runModalLoop(loop.done, loop.filter);
    return loop.answer();
  }
  auto shared = std::make_shared<HookAnswer>();
  shared->thread = threads::GetCurrentThreadId();
  request.finish = [shared](const ModalAnswer& a) {
    std::lock_guard<std::mutex> guard(shared->mutex);
    if (shared->answer || shared->loopEnded) return;
    shared->answer = a;
    PostThreadMessageW(shared->thread, WM_NULL, 0, 0);  // wakes the loop
  };
  auto answered = [&] {
    std::lock_guard<std::mutex> guard(shared->mutex);
    return shared->answer.has_value();
  };
  // The answer may come from another thread at once, and its wake-up post needs a
  // queue to land in: a thread gets its queue on its first message call, and one
  // that first meets messages here would otherwise lose a post made before it.
  MSG probe;
  PeekMessageW(&probe, 0, 0, 0, PM_NOREMOVE);
  ModalTicket ticket = hooks->opened(std::move(request));
  ModalAnswer answer;
  if (ticket.answer) {
    answer = *ticket.answer;
  } else {
    runModalLoop([&] { return answered() || loop.done(); }, loop.filter);
    std::lock_guard<std::mutex> guard(shared->mutex);
    shared->loopEnded = true;
    answer = shared->answer ? *shared->answer : loop.answer();
  }
  hooks->closed(ticket.id, answer);
  return answer;
}

}  // namespace platform::ui
