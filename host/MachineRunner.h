// The applet's machine as the applet thread and the close protocol use it: load
// and run the applet file, the stop flag and the close-after-run flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "applet/LibraryLoader.h"
#include "applet/ResourceWriter.h"
#include "host/AppletThread.h"
#include "vm/Machine.h"

namespace host {

class MachineRunner : public AppletRunner {
 public:
  // `file` holds the applet's bytes when start-up has read them already; empty, the
  // run reads `hostPath`.
  MachineRunner(vm::Machine& machine, std::string hostPath, std::vector<uint8_t> file, std::u16string devicePath,
                applet::ResourceWriter* resources, applet::LibraryLoader* libraries = nullptr)
      : machine_(machine),
        hostPath_(std::move(hostPath)),
        file_(std::move(file)),
        devicePath_(std::move(devicePath)),
        resources_(resources),
        libraries_(libraries) {}

  void run() override;
  bool stopRequested() override { return !machine_.isRunning(); }
  void requestStop() override {
    machine_.requestStop();
    if (onStopRequested) onStopRequested();
  }
  bool closeAfterRun() override { return machine_.closeAfterRun().load(); }
  void setCloseAfterRun() override;
  // Told after the host has asked the machine to stop: builtins blocked in a wait
  // of their own (a port's) are ended, so the stop is seen.
  std::function<void()> onStopRequested;
  // Whether a runtime error (or an internal failure) ended the run.
  bool failed() const { return failed_.load(); }

 private:
  vm::Machine& machine_;
  std::string hostPath_;
  std::vector<uint8_t> file_;
  std::u16string devicePath_;
  applet::ResourceWriter* resources_;
  applet::LibraryLoader* libraries_;
  std::atomic<bool> failed_{false};
};

}  // namespace host
