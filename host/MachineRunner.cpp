#include "host/MachineRunner.h"

#include <atomic>
#include <cstdio>

#include "applet/Loader.h"

namespace host {

void MachineRunner::run() {
  // A file that the loader refuses ends the run like a program that returned:
  // the window stays open.
  if (!applet::loadAndRunFile(machine_, hostPath_, devicePath_, resources_) && machine_.instructionIndex() == 0)
    std::fprintf(stderr, "vcshell: %s is not an applet that can be loaded\n", hostPath_.c_str());
  // The loop saw the stop flag with a plain read; the close protocol wrote
  // close-after-run before that flag, and the applet thread reads it next.
  std::atomic_thread_fence(std::memory_order_acquire);
}

}  // namespace host
