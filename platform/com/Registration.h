// The library whose DllRegisterServer runs on this thread, for VcRegisterClass:
// the classes it enters name that library as their server.
#pragma once

#include <string>
#include <string_view>

#include <velmarc/com.h>

#include "platform/com/ClassRegistry.h"

namespace platform::com {

class Registration {
 public:
  Registration(ClassRegistry& classes, std::u16string_view server);
  ~Registration();
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

  // VcRegisterClass: E_UNEXPECTED when no registration runs on this thread.
  static HRESULT enterClass(REFCLSID clsid, const OLECHAR* progId, const OLECHAR* description);

 private:
  ClassRegistry& classes_;
  std::u16string server_;
  Registration* outer_;
};

}  // namespace platform::com
