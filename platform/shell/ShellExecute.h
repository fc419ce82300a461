// Starting programs and documents through the shell, on device paths only. An
// applet (.app) starts in a new runtime process of the device; a shortcut is
// followed to its target; another document goes to the program that the device's
// associations name for its extension: extension, then class, then the class's
// Shell\VERB\Command key. The device programs are this runtime's own
// (NewDevice.h): host programs are never started. A document without an association reaches the host's opener
// only when that is allowed, and never when it is an executable host file.
#pragma once

#include <string>
#include <string_view>

#include "platform/DeviceTypes.h"

namespace platform::fs {
class FileSystem;
}
namespace platform::sys {
class DeviceSettings;
}

namespace platform::shell {

class ProgramStarter;

inline constexpr DWORD kShellExecuteInfoSize = 60;  // the record's size on the device
inline constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

struct SHELLEXECUTEINFO {
  DWORD cbSize = 0;
  DWORD fMask = 0;
  HWND hwnd = 0;
  const WCHAR* lpVerb = nullptr;
  const WCHAR* lpFile = nullptr;
  const WCHAR* lpParameters = nullptr;
  const WCHAR* lpDirectory = nullptr;
  int nShow = 0;
  HINSTANCE hInstApp = 0;
};

struct ShellServices {
  fs::FileSystem* files = nullptr;
  sys::DeviceSettings* settings = nullptr;  // associations; none without it
  ProgramStarter* starter = nullptr;        // nothing starts without it
  bool hostOpen = false;                    // documents without association may go to the host
};

class ShellExecutor {
 public:
  explicit ShellExecutor(ShellServices services) : s_(services) {}

  // TRUE when a program was started. The last error tells why not: an unknown
  // record size (ERROR_INVALID_PARAMETER), a missing file (ERROR_FILE_NOT_FOUND),
  // no program for the document (ERROR_NO_ASSOCIATION), a program that cannot run
  // here (ERROR_ACCESS_DENIED).
  BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);
  // Starts a device program with its command line; only the runtime's own programs
  // and applets start.
  BOOL CreateProcessW(std::u16string_view program, std::u16string_view commandLine);

 private:
  BOOL execute(std::u16string_view verb, std::u16string_view file, std::u16string_view parameters, int depth);
  BOOL openDocument(std::u16string_view verb, std::u16string_view file);
  BOOL fail(DWORD error);

  ShellServices s_;
};

// The open command an association gives a file's extension for a verb; empty for none.
std::u16string associatedCommand(sys::DeviceSettings& settings, std::u16string_view file, std::u16string_view verb);

}  // namespace platform::shell
