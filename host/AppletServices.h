// The host as the console, dialog and event builtins see it (applet thread).
#pragma once

#include <functional>
#include <string_view>

#include "builtins/interaction/HostServices.h"
#include "host/AppletThread.h"
#include "host/HostApp.h"

namespace host {

// Joins the builtins' HostServices interface to the running app. It keeps no state of its own: the
// short methods forward directly, and the longer ones add the console flush or the registry
// lookup.
class AppletServices : public interaction::HostServices {
 public:
  // Both references are kept and not owned, so the app and the runner must outlive this object.
  AppletServices(HostApp& app, AppletRunner& runner) : app_(app), runner_(runner) {}

  void consoleAppend(std::u16string_view text) override;
  void consoleClear() override;
  void consoleFlush() override { app_.consoleFlush(); }
  bool consoleVisible() override;
  bool raiseOtherWindow(std::u16string_view title) override;
  void setTitle(std::u16string_view title) override;
  void setAboutText(std::u16string_view text) override;
  void closeAfterRun() override;
  void debugOut(std::u16string_view text) override;
  interaction::EventQueue& events() override { return app_.events(); }
  uint32_t mainWindow() override { return app_.mainWindow(); }

 private:
  HostApp& app_;
  AppletRunner& runner_;
};

}  // namespace host
