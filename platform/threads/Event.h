// Events: manual- or auto-reset signals, optionally named. Events with the same name
// are one event within the process, as long as any holder keeps it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/threads/Waitable.h"

namespace platform::threads {

class Event : public Waitable {
 public:
  // An existing event of the same name is returned as it is (its reset mode and state
  // are kept); `existed` tells which happened.
  static std::shared_ptr<Event> create(bool manualReset, bool initiallySet, std::u16string_view name = {},
                                       bool* existed = nullptr);

  Event(bool manualReset, bool initiallySet) : manualReset_(manualReset), set_(initiallySet) {}
  ~Event() override;

  void set();
  void reset();
  bool isSet() const;
  const std::u16string& name() const { return name_; }

 protected:
  bool signaledLocked() const override { return set_; }
  void consumeLocked() override {
    if (!manualReset_) set_ = false;
  }

 private:
  bool manualReset_;
  bool set_;
  std::u16string name_;
};

// A recursive lock, entered and left by the same thread.
class CriticalSection {
 public:
  void enter();
  bool tryEnter();
  void leave();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_ = makeImpl();
  static std::shared_ptr<Impl> makeImpl();
};

class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection& cs) : cs_(cs) { cs_.enter(); }
  ~CriticalSectionLock() { cs_.leave(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection& cs_;
};

}  // namespace platform::threads
