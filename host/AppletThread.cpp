#include "host/AppletThread.h"

#include <cstdio>
#include <exception>

namespace host {

AppletThread::~AppletThread() = default;

int AppletThread::run() {
  try {
    runner_.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vcshell: the applet run failed: %s\n", e.what());
    closeMainWindow_();
    return -1;
  } catch (...) {
    closeMainWindow_();
    return -1;
  }
  if (runner_.closeAfterRun()) closeMainWindow_();
  return 0;
}

}  // namespace host
