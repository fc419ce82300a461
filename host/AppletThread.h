// The applet thread: runs the machine on the applet and, when the applet asked to
// end the runtime (or the run failed inside), closes the main window.
#pragma once

#include <functional>

#include "host/WorkerThread.h"

namespace host {

// The machine as the host sees it.
class AppletRunner {
 public:
  virtual ~AppletRunner() = default;
  // Load and run the applet; returns when the run has ended. May throw on an
  // internal failure.
  virtual void run() = 0;
  // The machine's stop flag: set by requestStop, cleared when a run starts.
  virtual bool stopRequested() = 0;
  virtual void requestStop() = 0;
  virtual bool closeAfterRun() = 0;
  virtual void setCloseAfterRun() = 0;
};

class AppletThread : public WorkerThread {
 public:
  // `closeMainWindow` posts WM_CLOSE to the main window.
  AppletThread(AppletRunner& runner, std::function<void()> closeMainWindow)
      : WorkerThread(-1), runner_(runner), closeMainWindow_(std::move(closeMainWindow)) {}
  ~AppletThread() override;

 protected:
  int run() override;

 private:
  AppletRunner& runner_;
  std::function<void()> closeMainWindow_;
};

}  // namespace host
