#include "host/MachineRunner.h"

#include <atomic>

#include "applet/Loader.h"
#include "platform/automation/Activity.h"

namespace host {

void MachineRunner::run() {
  // Start-up has refused files the loader would refuse, so a false result is a run
  // that a runtime error ended; an internal failure (an exception) counts alike.
  bool ended = false;
  try {
    ended = file_.empty() ? applet::loadAndRunFile(machine_, hostPath_, devicePath_, resources_, libraries_)
                          : applet::loadAndRun(machine_, file_, devicePath_, resources_, libraries_);
  } catch (...) {
    failed_.store(true);
    throw;
  }
  failed_.store(!ended);
  // The loop saw the stop flag with a plain read; the close protocol wrote
  // close-after-run before that flag, and the applet thread reads it next.
  std::atomic_thread_fence(std::memory_order_acquire);
}

}  // namespace host

namespace host {

void MachineRunner::setCloseAfterRun() {
  machine_.closeAfterRun().store(true);
  // The automation's end of a headless run tells a close it completes from one of
  // an applet that waited in vain.
  platform::automation::activity().endRequested();
}

}  // namespace host
