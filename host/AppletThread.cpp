/*
 * Runs the machine once and turns whatever the run throws into exit value -1, so a failed run
 * still closes the main window.
 */
#include "host/AppletThread.h"

#include <cstdio>
#include <exception>

namespace host {

AppletThread::~AppletThread() = default;

int AppletThread::run() {
  bool failed = false;
  try {
    runner_.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vcshell: the applet run failed: %s\n", e.what());
    failed = true;
  } catch (...) {
    failed = true;
  }
  if (failed || runner_.closeAfterRun()) closeMainWindow_();
  return failed ? -1 : 0;
}

}  // namespace host
