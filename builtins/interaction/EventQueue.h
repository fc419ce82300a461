// The event queue between the host thread (producer of input records) and the
// applet thread (their only consumer): a fixed ring of nine records, the applet
// thread's wait for input with its three auto-reset signals, and the last event
// record that the event builtins read field by field.
//
// One lock guards the ring, the wait in progress and the signals. A wait is raised
// and announced under it, and a producer tests and lowers it under it, so no input
// slips between a waiter's last look and its sleep, and each wait for a character
// or a pen-up takes exactly one: the next one is queued.
//
// It sits below the host so that the builtins that consume it and the window
// procedures that fill it share one type without an upward arrow.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace interaction {

// One queued message, laid out like the device's message record (28 bytes).
struct EventRecord {
  uint32_t window = 0;
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
  uint32_t time = 0;  // never read; producers leave 0
  int32_t pointX = 0;
  int32_t pointY = 0;
};
static_assert(sizeof(EventRecord) == 28);

// Private message numbers of queued records.
inline constexpr uint32_t kCloseMessage = 4;
inline constexpr uint32_t kSerialMessage = 12;

// Details of the last event. Written by the host thread and read (and cleared) by
// the applet thread one field at a time, without a lock.
struct LastEvent {
  std::atomic<int32_t> penX{0};
  std::atomic<int32_t> penY{0};
  std::atomic<uint16_t> item{0};
  std::atomic<uint16_t> control{0};
  std::atomic<uint16_t> notify{0};
  std::atomic<uint16_t> key{0};

  // Read a field and clear it, as the read-and-clear builtins do.
  static uint16_t take(std::atomic<uint16_t>& field) { return field.exchange(0); }
};

// What the applet thread waits for: any queued record (nextevent), a character
// handed to it (waitkey) or a pen-up handed to it (waitpen).
enum class WaitKind { none, message, character, pen };

// Told, under the queue's lock, when the applet thread blocks in a wait (and leaves
// it) and when input arrives that ends that wait, so that "the applet is idle" can
// be judged without a race (the automation's `idle`). Input that does not end the
// wait in progress (a repaint queued while the applet waits for a key) is not told.
class EventObserver {
 public:
  virtual ~EventObserver() = default;
  virtual void waiting(WaitKind kind) = 0;  // none: the wait has ended
  virtual void inputQueued() = 0;
};

class EventQueue {
 public:
  // Set before the applet thread starts.
  void setObserver(EventObserver* observer) { observer_ = observer; }
  // A test seam: called on the applet thread once a wait has been raised and
  // announced and before it blocks, without the lock, so a test can hold the
  // thread there while producers run.
  void setWaitHook(std::function<void(WaitKind)> hook) { waitHook_ = std::move(hook); }

  static constexpr int kLastIndex = 8;  // nine slots
  static constexpr int kSlots = kLastIndex + 1;

  // Copy the record in; a full queue drops it silently. Wakes nobody.
  void push(const EventRecord& record);
  // Take the oldest record; false (and out.message = -1) when empty.
  bool pop(EventRecord& out);
  int count() const;
  void reset();

  // Producer side: push, then wake a consumer that waits for a message.
  void queue(const EventRecord& record);
  // WM_CHAR: the focus window's id goes to the item field; a waiting waitkey gets
  // the character directly and it is not queued.
  void character(const EventRecord& record, uint16_t focusId);
  // WM_LBUTTONUP: a waiting waitpen gets the position directly and it is not queued.
  void penUp(const EventRecord& record);

  // Consumer side (applet thread): block until the wait is ended by a producer or a
  // wake. waitForMessage returns at once while a record is queued.
  void waitForMessage() { waitFor(WaitKind::message); }
  void waitForCharacter() { waitFor(WaitKind::character); }
  void waitForPen() { waitFor(WaitKind::pen); }

  // Sets the signal of that kind: it ends the wait in progress, or the next wait
  // of that kind at once.
  void wakeMessage() { wake(WaitKind::message); }
  void wakeCharacter() { wake(WaitKind::character); }
  void wakePen() { wake(WaitKind::pen); }

  WaitKind waiting() const;
  bool waitingForMessage() const { return waiting() == WaitKind::message; }
  bool waitingForCharacter() const { return waiting() == WaitKind::character; }
  bool waitingForPen() const { return waiting() == WaitKind::pen; }

  LastEvent& last() { return last_; }

 private:
  static int advance(int index) { return index >= kLastIndex ? 0 : index + 1; }
  void pushLocked(const EventRecord& record);
  // Signals `kind`; a wait of that kind in progress is lowered and told to go on.
  void wakeLocked(WaitKind kind);
  void wake(WaitKind kind);
  void waitFor(WaitKind kind);

  mutable std::mutex lock_;
  std::condition_variable woken_;
  EventRecord ring_[kSlots];
  int writeIndex_ = 0;
  int readIndex_ = 0;
  int count_ = 0;

  WaitKind waiting_ = WaitKind::none;  // one consumer: at most one wait at a time
  bool signalled_[4] = {};             // auto-reset, by WaitKind
  LastEvent last_;
  EventObserver* observer_ = nullptr;
  std::function<void(WaitKind)> waitHook_;
};

}  // namespace interaction
