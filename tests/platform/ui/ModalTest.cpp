// runModal's hand-over with the hooks: an answer from another thread must end the
// loop however the two threads interleave.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/ui/Modal.h"

namespace {

using namespace platform::ui;

struct LateHooks : ModalHooks {
  ModalTicket opened(ModalRequest request) override {
    finish = request.finish;
    return {1, std::nullopt};
  }
  void closed(int, const ModalAnswer& a) override { closedWith = a.button; }
  std::function<void(const ModalAnswer&)> finish;
  int closedWith = 0;
};

// The answer arrives after the loop has looked for one and before it first waits:
// on a thread that has never had a message queue, its wake-up must not be lost.
TEST(Modal, AnAnswerBetweenTheCheckAndTheFirstWaitEndsTheLoop) {
  LateHooks hooks;
  setModalHooks(&hooks);
  std::promise<int> done;
  auto result = done.get_future();
  // Detached, so that a lost wake-up fails the test instead of hanging it.
  std::thread([&hooks, &done] {
    bool answeredOnce = false;
    ModalLoop loop;
    loop.done = [&] {
      if (!answeredOnce) {
        answeredOnce = true;
        std::thread([&] { hooks.finish({7, u"", false}); }).join();
      }
      return false;
    };
    loop.answer = [] { return ModalAnswer{}; };
    done.set_value(runModal({}, loop).button);
  }).detach();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(result.get(), 7);
  EXPECT_EQ(hooks.closedWith, 7);
  setModalHooks(nullptr);
}

}  // namespace
