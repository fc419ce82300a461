// The event queue between the host thread (producer of input records) and the
// applet thread (their only consumer): a fixed ring of nine records under one lock,
// three auto-reset wake-up signals with a waiting flag each, and the last event
// record that the event builtins read field by field.
//
// It sits below the host so that the builtins that consume it and the window
// procedures that fill it share one type without an upward arrow.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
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

// An auto-reset signal: a set with nobody waiting ends the next wait at once.
class AutoResetEvent {
 public:
  void set();
  void wait();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
};

// Told, under the queue's lock, when the applet thread starts or ends a wait for
// input and when input arrives for it, so that "the applet is idle" can be judged
// without a race (the automation's `idle`).
class EventObserver {
 public:
  virtual ~EventObserver() = default;
  virtual void waiting(bool on) = 0;
  virtual void inputQueued() = 0;
};

class EventQueue {
 public:
  // Set before the applet thread starts.
  void setObserver(EventObserver* observer) { observer_ = observer; }

  static constexpr int kLastIndex = 8;  // nine slots
  static constexpr int kSlots = kLastIndex + 1;

  // Copy the record in; a full queue drops it silently.
  void push(const EventRecord& record) { pushRecord(record, false); }
  // Take the oldest record; false (and out.message = -1) when empty.
  bool pop(EventRecord& out);
  int count() const;
  void reset();

  // Producer side: push, then wake a consumer that waits for a message.
  void queue(const EventRecord& record);
  void wakeMessageIfWaiting() {
    if (waitingForMessage_.load()) messageSignal_.set();
  }
  // WM_CHAR: the focus window's id goes to the item field; a waiting waitkey gets
  // the character directly and it is not queued.
  void character(const EventRecord& record, uint16_t focusId);
  // WM_LBUTTONUP: a waiting waitpen gets the position directly and it is not queued.
  void penUp(const EventRecord& record);

  // Consumer side (applet thread). Each raises its flag for the duration of the
  // wait. waitForMessage looks at the count once more after raising the flag, so a
  // record pushed just before cannot be missed.
  void waitForMessage();
  void waitForCharacter();
  void waitForPen();

  void wakeMessage() { messageSignal_.set(); }
  void wakeCharacter() { charSignal_.set(); }
  void wakePen() { penSignal_.set(); }

  bool waitingForMessage() const { return waitingForMessage_.load(); }
  bool waitingForCharacter() const { return waitingForChar_.load(); }
  bool waitingForPen() const { return waitingForPen_.load(); }

  LastEvent& last() { return last_; }

 private:
  static int advance(int index) { return index >= kLastIndex ? 0 : index + 1; }
  void pushRecord(const EventRecord& record, bool input);
  void noteInput();
  void noteWaiting(bool on);

  mutable std::mutex lock_;
  EventRecord ring_[kSlots];
  int writeIndex_ = 0;
  int readIndex_ = 0;
  int count_ = 0;

  AutoResetEvent messageSignal_, charSignal_, penSignal_;
  std::atomic<bool> waitingForMessage_{false}, waitingForChar_{false}, waitingForPen_{false};
  LastEvent last_;
  EventObserver* observer_ = nullptr;
};

}  // namespace interaction
